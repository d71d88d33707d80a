/*
 * Turns the mixer's list of held operations into one message, shown or hidden as the list fills
 * and empties. Show is the way in for new data and compares each message with the label's text, so
 * the label doubles as the record of what was last shown. A press goes through buttonClicked to
 * the giveUp callback and switches the button off; a later Show with a different text switches it
 * on again.
 */
#include "Rack_WaitingNote.h"

#include "rack/views/widgets/Rack_LookAndFeel.h"
#include "rack/views/widgets/Rack_TextButton.h"
#include "rack/views/widgets/Rack_WrappedLabel.h"

Rack_WaitingNote::Rack_WaitingNote (std::function<void()> onGiveUp)
    : giveUp (std::move (onGiveUp))
{
    const auto textColour = Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text);

    // The title strip of the rack's messages, which takes no clicks.
    titleStrip = std::make_unique<Rack_TextButton> ("WAITING FOR THE MIXER");
    titleStrip->frameNormal = titleStrip->frameOn = titleStrip->framePressed = titleStrip->framePressedOn = 24;
    titleStrip->font = Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::title, Rack_LookAndFeel::TextStyle::bold);
    titleStrip->setWantsKeyboardFocus (false);
    titleStrip->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*titleStrip);

    messageLabel = std::make_unique<Rack_WrappedLabel>();
    messageLabel->setFont (
        Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::title, Rack_LookAndFeel::TextStyle::bold));
    messageLabel->setJustificationType (juce::Justification::centred);
    messageLabel->setColour (juce::Label::textColourId, textColour);
    messageLabel->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*messageLabel);

    giveUpButton = std::make_unique<Rack_TextButton> ("GIVE UP");
    giveUpButton->font =
        Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::name, Rack_LookAndFeel::TextStyle::bold);
    giveUpButton->inset = 6;
    giveUpButton->frameNormal = 12;
    giveUpButton->frameOn = 19;
    giveUpButton->edgeMode = 2;
    giveUpButton->setWantsKeyboardFocus (false);
    giveUpButton->setMouseClickGrabsKeyboardFocus (false);
    giveUpButton->addListener (this);
    addAndMakeVisible (*giveUpButton);

    setVisible (false);
}

// Defined here because the header just forward-declares the widget classes, and the unique_ptrs
// need the complete types to delete them.
Rack_WaitingNote::~Rack_WaitingNote() = default;

void Rack_WaitingNote::Show (const std::vector<Rack_Snapshots::Waiting>& waiting)
{
    // Stays empty for an empty list. With three operations the cast size less one gives "2 more
    // operations wait behind it."
    juce::String message;

    if (! waiting.empty())
    {
        // What the first operation waits for holds up those after it too.
        message = waiting.front().operation + " waits: " + waiting.front().waitsFor + ".";

        if (waiting.size() == 2)
            message << "\nOne more operation waits behind it.";
        else if (waiting.size() > 2)
            message << "\n" << (int) waiting.size() - 1 << " more operations wait behind it.";
    }

    // Repeated calls with the same list leave a pressed button off. An emptied list also counts as
    // a change, so the same operation coming back later finds the button on.
    if (message != messageLabel->getText())
    {
        messageLabel->setText (message, juce::dontSendNotification);
        giveUpButton->setEnabled (true);
    }

    setVisible (! waiting.empty());
}

juce::String Rack_WaitingNote::GetMessage() const
{
    return messageLabel->getText();
}

void Rack_WaitingNote::buttonClicked (juce::Button* button)
{
    if (button != giveUpButton.get())
        return;

    // Pressed once: the mixer answers each operation it drops, and the note goes with the last one.
    giveUpButton->setEnabled (false);

    // Runs after the button is off, so a Show made from inside the callback can still switch it
    // on. An empty function would throw if called.
    if (giveUp)
        giveUp();
}

void Rack_WaitingNote::paint (juce::Graphics& g)
{
    g.fillAll (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::sectionBackground));
    const auto panel = getLocalBounds().reduced (margin);
    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::dialogBackground));
    g.fillRect (panel);
    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::dialogFrame));
    g.drawRect (panel, frameWidth);
}

void Rack_WaitingNote::resized()
{
    auto area = getLocalBounds().reduced (margin + frameWidth);
    titleStrip->setBounds (area.removeFromTop (titleHeight));
    area.reduce (buttonMargin, buttonMargin);
    // The button takes the whole right column out of the area but fills just its bottom. In a note
    // of 600 x 300 the area here is 528 x 178 at (36, 86): the button lands at (372, 204), and the
    // message keeps 316 x 178.
    giveUpButton->setBounds (area.removeFromRight (buttonWidth).removeFromBottom (buttonHeight));
    area.removeFromRight (buttonMargin);
    messageLabel->setBounds (area);
}
