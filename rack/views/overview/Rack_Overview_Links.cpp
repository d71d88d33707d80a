/*
 * Draws one box per fixed channel pair and turns a click into a change of that pair's stereo
 * state. Painting and clicking both read the state from the session, so no copy of it is kept
 * here.
 */
#include "Rack_Overview_Links.h"

#include "rack/client/Rack_Session.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

Rack_Overview_Links::Rack_Overview_Links (Rack_Document& documentToUse)
    : Rack_Overview_Background (documentToUse)
{
}

void Rack_Overview_Links::paint (juce::Graphics& g)
{
    auto& session = *GetDocument().session;
    const int n = GetNumColumns();
    const float w = GetColumnWidth();

    if (n <= 0)
        return;

    int pair = GetDocument().selection.GetBankStart();
    float x = 0.0f;

    // A bank starting on a pair's right half shows that pair one column left of the layer.
    if (pair % 2 != 0)
    {
        --pair;
        x = -w;
    }

    for (int i = 0; i < n && pair < session.GetNumChannels(); ++i, pair += 2)
    {
        const bool linked = session.IsStereo (pair);
        // With columns 50 wide, an unlinked pair spans 100 and its box of 80 starts 10 in; a
        // linked pair spans 50, which the box fills.
        const float pairWidth = linked ? w : 2.0f * w;
        const float boxWidth = juce::jmin (80.0f, pairWidth);
        int y = 0;
        DrawLabelledFrame (g, y, linked ? "UNLINK" : "LINK", false, true, (int) (x + (pairWidth - boxWidth) / 2.0f),
                           (int) boxWidth, getHeight(), 1, 1);
        x += pairWidth;
    }
}

void Rack_Overview_Links::mouseDown (const juce::MouseEvent& event)
{
    auto& session = *GetDocument().session;
    const int channel = GetChannelAtX ((float) event.x);

    if (channel < 0)
        return;

    // Clearing the lowest bit finds the pair from either half: 4 and 5 both give 4 and 5.
    const int even = channel & ~1, odd = even + 1;

    // A last channel without a partner cannot be linked.
    if (odd >= session.GetNumChannels())
        return;

    const bool link = ! session.IsStereo (even);
    session.SetStereo (even, link, true);
    session.SetStereo (odd, link, true);
}
