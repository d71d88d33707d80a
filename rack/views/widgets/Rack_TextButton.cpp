/*
 * Draws a toggle button from frame images and, when it has a menu owner, opens a popup menu in
 * place of a press while it is on. Toggle state, mouse state and the blink clock's phase together
 * pick the frame, while the icon and text follow the toggle state and so hold still as the frame
 * blinks. A clock tick only asks for a repaint; paint reads the phase afresh. Mouse down decides
 * whether a gesture belongs to the menu or to the base button, and drag and up follow that
 * decision.
 */
#include "Rack_TextButton.h"

#include "rack/views/widgets/Rack_BlinkManager.h"
#include "rack/views/widgets/Rack_Images.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"
#include "rack/views/widgets/Rack_TextButtonMenuOwner.h"

Rack_TextButton::Rack_TextButton (const juce::String& text)
    : juce::TextButton (text, {})
    , font (Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::button, Rack_LookAndFeel::TextStyle::bold))
{
}

Rack_TextButton::~Rack_TextButton()
{
    // Detaches from the clock before the base classes are torn down, so that no tick reaches a
    // button being destroyed.
    SetBroadcaster (nullptr);
}

juce::Rectangle<int> Rack_TextButton::GetFrameRectangle() const
{
    const int w = getWidth(), h = getHeight(), b = inset, half = inset / 2;
    juce::Rectangle<int> area (b, b, w - 2 * b, h - 2 * b);

    switch (edgeMode)
    {
        case 1: area.setHeight (h - b); break;
        case 2: area = { b, 0, w - 2 * b, h - b }; break;
        case 3:
        case 4:
        case 5:
        case 6:
            // With a 100 x 30 button and inset 4, the frame starts as (4, 4, 92, 22) and grows
            // here to 94 x 24. Mode 3 keeps its origin, so the right and bottom margins shrink to
            // 2; mode 6 moves it to (2, 2), which halves the left and top margins instead.
            area.setSize (area.getWidth() + half, area.getHeight() + half);

            if (edgeMode == 4 || edgeMode == 6)
                area.setX (half);

            if (edgeMode == 5 || edgeMode == 6)
                area.setY (half);

            break;
        default: break;
    }

    return area;
}

void Rack_TextButton::SetBlinkClock (Rack_BlinkManager* clock)
{
    blinkClock = clock;
    SetBroadcaster (clock);
}

bool Rack_TextButton::IsDrawnOn() const
{
    // Without a clock, an on button counts as lit all the time; with one, it shows its off frame
    // while the phase is false, though its toggle state stays true.
    return getToggleState() && ! (blinkClock != nullptr && ! blinkClock->GetPhase());
}

int Rack_TextButton::GetFrameIndex() const
{
    const bool pressed = isDown(), on = IsDrawnOn();

    if (pressed)
        return on ? framePressedOn : framePressed;

    return on ? frameOn : frameNormal;
}

void Rack_TextButton::blinkTick()
{
    // An off button looks the same in both phases, so its ticks cost no repaint.
    if (blinkClock != nullptr && getToggleState())
        repaint();
}

void Rack_TextButton::paint (juce::Graphics& g)
{
    const auto area = GetFrameRectangle();
    Rack_LookAndFeel::DrawFrameImage (g, GetFrameIndex(), area.getX(), area.getY(), area.getWidth(), area.getHeight());

    if (menuOwner != nullptr && getToggleState())
        if (const auto* arrow = Rack_Images::GetDrawable (Rack_Image_ArrowDown))
            arrow->drawWithin (g, juce::Rectangle<int> (area.getX() + 4, area.getY(), 12, area.getHeight()).toFloat(),
                               juce::RectanglePlacement::centred, 1.0f);

    // A disabled button still shows its state, dimmed as its text is.
    if (const auto* icon = getToggleState() ? onIcon : offIcon)
        icon->drawWithin (g, area.reduced (iconInset).toFloat(), juce::RectanglePlacement::centred,
                          isEnabled() ? 1.0f : 0.5f);

    const bool lit = isDown() || getToggleState();
    g.setColour (findColour (lit ? TextButton::textColourOnId : TextButton::textColourOffId)
                     .withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
    g.setFont (getLookAndFeel().getTextButtonFont (*this, getHeight()));
    Rack_LookAndFeel::DrawFittedText (g, getButtonText(), area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                      juce::Justification::centred, 1);
}

void Rack_TextButton::mouseDown (const juce::MouseEvent& event)
{
    menuOpen = false;

    // The base class never sees this press, so the button neither goes down nor toggles. The flag
    // outlives the menu and is cleared by the next mouse down, which keeps the rest of this
    // gesture from the base class too.
    if (menuOwner != nullptr && getToggleState())
    {
        menuOpen = true;
        juce::PopupMenu menu;
        menu.setLookAndFeel (&getLookAndFeel());
        menuOwner->FillMenu (*this, menu);
        const auto target = localAreaToGlobal (juce::Rectangle<int> (0, 0, 200, getHeight()));

        // The menu shows without a loop of its own; the choice reaches the owner when it is made.
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (target).withMinimumWidth (200),
                            [self = juce::Component::SafePointer<Rack_TextButton> (this)] (int chosen)
                            {
                                // The button may be deleted, or lose its owner, while the menu is
                                // open, so both are tested when the answer comes.
                                if (self != nullptr && self->menuOwner != nullptr)
                                    self->menuOwner->MenuItemChosen (*self, chosen);
                            });
        return;
    }

    juce::TextButton::mouseDown (event);
}

void Rack_TextButton::mouseDrag (const juce::MouseEvent& event)
{
    if (! menuOpen)
        juce::TextButton::mouseDrag (event);
}

void Rack_TextButton::mouseUp (const juce::MouseEvent& event)
{
    if (! menuOpen)
        juce::TextButton::mouseUp (event);
}
