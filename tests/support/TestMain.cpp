#include "MessagePump.h"
#include "TempHome.h"

#include "platform/prompt/ScriptedPromptService.h"
#include "platform/services/ScopedInstall.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <X11/Xlib.h>
#include <cstdlib>
#include <cstring>

namespace
{
/** Fails the running test when an assertion in the project's own code fires (JUCE routes every failed jassert of
    a Debug build here). Assertions inside JUCE's modules are printed as before. */
class AssertionsFailTests final : public juce::Logger
{
public:
    void logMessage (const juce::String& message) override
    {
        // A literal, not a static String: leak checks assert while the program exits, after statics have gone.
        constexpr const char* prefix = "JUCE Assertion failure in ";

        if (message.startsWith (prefix) && ! message.substring ((int) std::strlen (prefix)).startsWith ("juce_"))
            ADD_FAILURE() << message;
        else
            juce::Logger::outputDebugString (message);
    }
};
} // namespace

int main (int argc, char** argv)
{
    // Without a display of its own a test must stay without one: X would otherwise fall back to display 0, which
    // may be the server of a display test running beside it and gone before this test ends.
    if (const auto* display = std::getenv ("DISPLAY"); display == nullptr || *display == 0)
        ::setenv ("DISPLAY", ":none", 1);

    ::testing::InitGoogleTest (&argc, argv);

    // Nothing a test binary does may reach the user's real folders, even outside a TempHome fixture.
    const TempHome processHome;
    const juce::ScopedJuceInitialiser_GUI juce;

    // The program ignores X errors (JUCE installs that handler only in an application); a test binary must too,
    // or a window property that a missing window manager never defined ends the whole run.
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });

    // No prompt may block a run without a display; tests that look at prompts install their own script.
    const ScopedInstall prompts (&PromptService::install, std::make_unique<ScriptedPromptService>());

    AssertionsFailTests assertions;
    juce::Logger::setCurrentLogger (&assertions);

    const auto result = RUN_ALL_TESTS();

    juce::Logger::setCurrentLogger (nullptr);
    return result;
}
