#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** What the plug-in windows use of the application: its settings file, its command manager (so application
    shortcuts work in plug-in windows) and the passing of key presses to the DAW.

    The application installs its own (PluginWindow::SetServices). Until then each service is a placeholder that
    answers nothing: no settings file (every option takes its default and positions are not remembered), no
    command manager, and no key press is passed on.
*/
struct PluginWindowServices
{
    /** The application settings file; null for none. */
    std::function<juce::PropertiesFile*()> getSettings;

    /** The application's command manager; null for none. */
    std::function<juce::ApplicationCommandManager*()> getCommandManager;

    /** Posts a key press to the DAW; true when it was posted. */
    std::function<bool (const juce::KeyPress&)> passKeystrokeToDAW;

    /** Calls visit (name, service) for every service above, in declaration order: the one list of them, which a
        test holds to the members. */
    template <typename Visitor>
    void ForEachService (Visitor&& visit) const
    {
        visit ("getSettings", getSettings);
        visit ("getCommandManager", getCommandManager);
        visit ("passKeystrokeToDAW", passKeystrokeToDAW);
    }
};
