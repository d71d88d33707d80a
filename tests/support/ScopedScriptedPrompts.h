#pragma once

#include "tests/platform/PlatformTestAccess.h"
#include "platform/prompt/ScriptedPromptService.h"
#include "platform/services/ScopedInstall.h"

#include <memory>

/** A fresh scripted prompt service for a test's time; the one before comes back afterwards. With ownWindows, the
    rack's questions and dialogs show their windows, so the test drives them as a user does. */
class ScopedScriptedPrompts
{
public:
    explicit ScopedScriptedPrompts (bool ownWindows = false)
        : installed (&PromptService::install, makeScript (ownWindows))
    {
    }

    ScriptedPromptService* operator->() const noexcept { return script; }
    ScriptedPromptService& operator*() const noexcept { return *script; }

private:
    std::unique_ptr<PromptService> makeScript (bool ownWindows)
    {
        auto owned = std::make_unique<ScriptedPromptService>();
        testAccess (*owned).showOwnWindows (ownWindows);
        script = owned.get();
        return owned;
    }

    ScriptedPromptService* script = nullptr;
    ScopedInstall<std::unique_ptr<PromptService>> installed;
};
