#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Rack_DialogLabel;

/** A posted message that opens a dialog label's editor on the message thread. It holds a safe pointer, so a
    dialog that closes before the message arrives leaves nothing to open. */
class Rack_Message_ShowEditor : public juce::MessageManager::MessageBase
{
public:
    /** A message for the label (not owned). */
    explicit Rack_Message_ShowEditor (Rack_DialogLabel* label);

    void messageCallback() override;

private:
    juce::Component::SafePointer<Rack_DialogLabel> label;
};
