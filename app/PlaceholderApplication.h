#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Placeholder of the application object: starts, honours "-quit" and exits cleanly.

    It stands in until the real application object exists, so that the program can be built, started and
    stopped from the first day.
*/
class PlaceholderApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Korvala"; }
    const juce::String getApplicationVersion() override { return "0.1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

    /** True when the command line asks the program to end at once ("-quit", any case). */
    static bool asksToQuit (const juce::StringArray& arguments);
};
