/*
 * Draws each column's channel label in a strip along the bottom edge, and repaints the layer when
 * a channel shown in a column is renamed.
 */
#include "Rack_Overview_Labels.h"

#include "rack/client/Rack_Session.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

Rack_Overview_Labels::Rack_Overview_Labels (Rack_Document& documentToUse)
    : Rack_Overview_Background (documentToUse)
{
    // Clicks pass through to whatever lies beneath.
    setInterceptsMouseClicks (false, false);
}

void Rack_Overview_Labels::DrawColumn (juce::Graphics& g, int channel, float x, float width)
{
    const auto* session = GetDocument().session;
    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text));
    g.setFont (Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::label, Rack_LookAndFeel::TextStyle::bold));
    Rack_LookAndFeel::DrawFittedText (g, session->GetChannelLabel (channel), (int) x, getHeight() - 20, (int) width, 16,
                                      juce::Justification::centred, 1);
}

void Rack_Overview_Labels::channelNameChanged (int channel)
{
    // A channel outside the columns gives a negative column, so renaming it costs no repaint.
    if (isShowing() && GetColumnOfChannel (channel) >= 0)
        repaint();
}
