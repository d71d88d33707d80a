/*
 * Draws a row of dB boxes, with an optional label over each, above a child OpenGL bridge and keeps
 * both on the same channels. SetChannel stores the channel and goes through SetIsGain, which hands
 * channel and mode to the child and lays out again. Painting and levelChanged walk the strips
 * alike, from GetFirstChannel and two channels on after a stereo pair, so a changed level finds
 * the box that shows it. The session may be null, and then no box is drawn.
 */
#include "Rack_FaderBridge.h"

#include "rack/client/Rack_Session.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

Rack_FaderBridge::Rack_FaderBridge (Rack_Document& documentToUse, const juce::String& labelText)
    : Rack_Path_Listener (*documentToUse.client)
    , document (documentToUse)
    , label (labelText)
{
    if (document.session != nullptr)
        document.session->AddListener (this);

    openGLBridge = std::make_unique<Rack_FaderBridge_OpenGL> (document);
    addAndMakeVisible (*openGLBridge);
}

Rack_FaderBridge::~Rack_FaderBridge()
{
    // The child goes first, and with it the faders it owns, while this bridge is still registered
    // with the session.
    openGLBridge.reset();

    if (document.session != nullptr)
        document.session->RemoveListener (this);
}

void Rack_FaderBridge::SetChannel (int channel, bool gain)
{
    // Stored before SetIsGain, which passes fixedChannel on to the child.
    fixedChannel = channel;
    SetIsGain (gain);
}

void Rack_FaderBridge::SetIsGain (bool gain)
{
    isGain = gain;
    openGLBridge->SetChannel (fixedChannel, isGain);
    resized();
}

int Rack_FaderBridge::GetStripCount() const
{
    if (fixedChannel >= 0)
        return 1;

    return document.session != nullptr ? document.session->GetNumStripsInBank() : 0;
}

int Rack_FaderBridge::GetFirstChannel() const
{
    return fixedChannel >= 0 ? fixedChannel : document.selection.GetBankStart();
}

juce::String Rack_FaderBridge::FormatLevel (float decibels)
{
    return decibels < -143.9f ? juce::String ("-INF") : juce::String (decibels, 1) + " dB";
}

void Rack_FaderBridge::paint (juce::Graphics& g)
{
    const int count = GetStripCount();

    if (count <= 0 || document.session == nullptr)
        return;

    const float d = (float) getWidth() / (float) count;

    for (int i = 0, channel = GetFirstChannel(); i < count; ++i)
    {
        if (label.isNotEmpty())
        {
            g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text));
            g.setFont (
                Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::small, Rack_LookAndFeel::TextStyle::bold));
            Rack_LookAndFeel::DrawFittedText (g, label, (int) ((float) i * d), 4, (int) d, labelHeight,
                                              juce::Justification::centred, 1);
        }

        // A channel without a gain stage has no gain to show.
        const bool known = ! isGain || document.session->HasGain (channel);
        const auto box = GetValueBox (i);
        const float value = isGain ? document.session->GetGain (channel) : document.session->GetFaderLevel (channel);
        Rack_LookAndFeel::DrawFrameImage (g, 17, box.getX(), box.getY(), box.getWidth(), box.getHeight());
        g.setColour (
            Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text).withMultipliedAlpha (known ? 1.0f : 0.5f));
        g.setFont (Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::caption, Rack_LookAndFeel::TextStyle::light));
        Rack_LookAndFeel::DrawFittedText (g, known ? FormatLevel (value) : juce::String ("--"), box.getX(), box.getY(),
                                          box.getWidth(), box.getHeight(), juce::Justification::centred, 1);
        // A stereo pair takes one strip: with channel 2 stereo, a bank from 0 starts with channels
        // 0, 1, 2 and 4.
        channel += document.session->IsStereo (channel) ? 2 : 1;
    }
}

juce::Rectangle<int> Rack_FaderBridge::GetValueBox (int strip) const
{
    const int count = GetStripCount();

    if (count <= 0)
        return {};

    const float d = (float) getWidth() / (float) count;
    // The box is at most 60 pixels wide and leaves 4 free in a narrow strip. With 800 pixels and 8
    // strips, d is 100 and e is 60, so the box of strip 2 starts at 200 + 20 = 220.
    const float e = juce::jmin (60.0f, d - 4.0f);
    const float x = (float) strip * d;
    return { (int) (x + (d - e) / 2.0f), label.isNotEmpty() ? 29 : 4, (int) e, labelHeight };
}

void Rack_FaderBridge::resized()
{
    // With a label the boxes end at 29 + 25 = 54 and 4 pixels stay free; without one they end at 4
    // + 25 = 29.
    const int top = label.isNotEmpty() ? 58 : 29;
    openGLBridge->setBounds (0, top, getWidth(), juce::jmax (0, getHeight() - top));
    // setBounds calls resized only when the size changes, so the child is laid out explicitly
    // here.
    openGLBridge->resized();
    repaint();
}

void Rack_FaderBridge::levelChanged (int channel, bool gain)
{
    if (gain != isGain || document.session == nullptr)
        return;

    // Only the value box of the strip that shows the channel is painted again.
    for (int i = 0, first = GetFirstChannel(); i < GetStripCount(); ++i)
    {
        const int last = document.session->IsStereo (first) ? first + 1 : first;

        if (channel >= first && channel <= last)
        {
            repaint (GetValueBox (i));
            return;
        }

        first = last + 1;
    }
}
