#pragma once

#include "rack/views/framework/Rack_Document.h"
#include "rack/views/root/Rack_WindowConstrainer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class Rack_Application_Base;
class Rack_Content;

/** A full-screen, borderless "QX Rack" window on one display.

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

    int GetDisplayIndex() const noexcept { return displayIndex; }
    bool IsOnMainDisplay() const noexcept { return mainDisplay; }
    juce::Rectangle<int> GetDisplayArea() const noexcept { return displayArea; }
    Rack_Document& GetDocument() noexcept { return document; }
    Rack_Content& GetContent() const noexcept { return *content; }

    bool keyPressed (const juce::KeyPress& key) override;
    void parentSizeChanged() override;
    void closeButtonPressed() override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

private:
    Rack_Application_Base* application;
    const int displayIndex;
    bool mainDisplay = true;
    Rack_Content* content = nullptr;
    Rack_Document document;
    juce::Rectangle<int> displayArea;
    std::unique_ptr<Rack_WindowConstrainer> constrainer;

    JUCE_DECLARE_NON_COPYABLE (Rack_Window)
};
