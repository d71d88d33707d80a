#pragma once

#include "remote/network/Ntwk_LogView.h"
#include "ui/blocks/ShowingWatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class Ntwk_LogText;
class Rack_MixerLog;

/** The log page of the rack's settings: the network log view, drawn with the framework's own look, showing what
    the mixer sent to this rack's log (the reasons it gave for what it refused), the newest line last.

    The page turns the network log on for as long as it exists. Its text editor is made the first time the page
    shows (or the view is asked for) and kept from then on: a text editor makes the desktop ask the window system
    where the pointer is ten times a second for as long as it lives, which a page nobody opened should not cost. */
class Rack_Settings_Logs : public juce::Component
{
public:
    /** A page over the rack's mixer log (not owned, outlives the page; null: nothing to show). */
    explicit Rack_Settings_Logs (Rack_MixerLog* mixerLog = nullptr);
    /** Deletes the log view before the look it is drawn with. */
    ~Rack_Settings_Logs() override;

    /** The log view, made now if the page has not shown yet. */
    Ntwk_LogText& GetLogView();

    /** The log view takes the page inset by 20 pixels on every side. */
    void resized() override;

private:
    /** Adds a line of the mixer log at the end of the view. */
    void Append (const juce::String& line);

    Ntwk_LogView logTurnedOn;
    Rack_MixerLog* const mixerLog;
    int mixerLogWatcher = 0;
    int shownLines = 0; ///< lines added to the view since its text was last set from the log
    std::unique_ptr<juce::LookAndFeel_V4> lookAndFeel;
    std::unique_ptr<Ntwk_LogText> logView;
    /** Makes the log view when the page first shows: it or one of its parents became visible, or its window came. */
    ShowingWatcher firstShowing;

    JUCE_DECLARE_NON_COPYABLE (Rack_Settings_Logs)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** Whether the log view has been made. */
    bool HasLogView() const noexcept { return logView != nullptr; }
};
