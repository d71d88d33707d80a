#pragma once

#include "tests/platform/PlatformTestAccess.h"
#include "platform/prompt/ScriptedPromptService.h"

#include <memory>

/** A fresh scripted prompt service for a test's time; the one before comes back afterwards. With ownWindows, the
    rack's questions and dialogs show their windows, so the test drives them as a user does. */
class ScopedScriptedPrompts
{
public:
    explicit ScopedScriptedPrompts (bool ownWindows = false)
    {
        auto owned = std::make_unique<ScriptedPromptService>();
        script = owned.get();
        testAccess (*script).showOwnWindows (ownWindows);
        previous = PromptService::install (std::move (owned));
    }

    ~ScopedScriptedPrompts() { PromptService::install (std::move (previous)); }

    ScriptedPromptService* operator->() const noexcept { return script; }
    ScriptedPromptService& operator*() const noexcept { return *script; }

private:
    ScriptedPromptService* script;
    std::unique_ptr<PromptService> previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedScriptedPrompts)
};
