#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Rack_Document;

/** The keyboard part of the channel strip (focus target 2): it holds the insert rows and draws the "CHANNEL
    STRIP" row below them. The arrow keys walk through the slots and channels, Return opens the presets or the
    assignment of the selected slot, and a click on the "CHANNEL STRIP" row switches between the plug-in and
    channel-strip editors. */
class Rack_ChannelKeyboardFocus : public juce::Component
{
public:
    explicit Rack_ChannelKeyboardFocus (Rack_Document& document);

    /** Opens the presets (or the assignment) of what is selected. */
    void Activate();

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType) override { repaint(); }
    void focusLost (FocusChangeType) override { repaint(); }

private:
    void Invoke (int commandID);

    Rack_Document& document;
};
