#pragma once

#include "platform/timer/MessageThreadTicker.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/root/Rack_WindowConstrainer.h"
#include "ui/window/WindowFitter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class Rack_Application_Base;
class Rack_Content;

/** A full-screen, borderless "QX Rack" window on one display.

    The window manager is asked to show it full screen and undecorated. One that frames it all the same (a title
    bar) gets the window's request to fit inside the display with its frame, so every part of the rack stays on
    screen whatever the window manager does; the content lays itself out in what the window gets.

    It owns its document (selection and command manager) and its content, is the command target of the rack's
    navigation commands (pages, refresh, keyboard focus), reacts to the rack's keys, and keeps itself on its
    display. It opens on the overview page. Closing it hides the program; a change of the display configuration
    has the application base recreate every window. Keys: Command is Ctrl here. Message thread only.
*/
class Rack_Window : public juce::DocumentWindow, public juce::ApplicationCommandTarget
{
public:
    static constexpr const char* title = "QX Rack";

    /** A window on the display with this index, showing itself when the index is 0 or "Show On All Monitors" is
        on. The application base may be null (then a display change recreates nothing). */
    Rack_Window (int displayIndex, Rack_Application_Base* application, Rack_Session* session, Rack_Client* client,
                 Rack_Preferences* preferences, Rack_BlinkManager* blinkManager, juce::LookAndFeel& lookAndFeel);
    ~Rack_Window() override;

    Rack_Document& GetDocument() noexcept { return document; }

    bool keyPressed (const juce::KeyPress& key) override;
    void parentSizeChanged() override;
    void moved() override;
    void resized() override;
    void closeButtonPressed() override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

private:
    /** Follows what the window manager did: with a frame around the window (or one it is likely to get), asks for
        the display's area less the frame, until the window has that size inside the display (a few times at most). */
    void FitDisplay();

    Rack_Application_Base* application;
    bool mainDisplay = true;
    Rack_Document document;
    std::unique_ptr<Rack_Content> content;   ///< shown by the window base, which does not own it
    static constexpr int maxFitRequests = 3; ///< requests of one area before the window takes what it got

    juce::Rectangle<int> displayArea, wantedArea;
    bool fitting = false;
    int fitRequests = 0;
    std::unique_ptr<Rack_WindowConstrainer> constrainer;
    WindowFitter fitter { *this, [this] { FitDisplay(); } };
    // The program's ticks ride the display's frames while the window shows, waking the message thread once for all.
    juce::VBlankAttachment displayFrames { this, MessageThreadTicker::onDisplayFrame };

    JUCE_DECLARE_NON_COPYABLE (Rack_Window)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    bool IsOnMainDisplay() const noexcept { return mainDisplay; }
    juce::Rectangle<int> GetDisplayArea() const noexcept { return displayArea; }
    Rack_Content& GetContent() const noexcept { return *content; }
};
