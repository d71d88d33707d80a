/*
 * Divides the width equally among the bank's strips and maps between x positions, columns and
 * channels. Columns and channels count differently, since a stereo pair has one column but two
 * channels, so painting and both lookups start at the bank's first channel and step with
 * GetNextStrip. paint hands each visible column to DrawColumn and finishes with PaintOverlay, the
 * two hooks a derived layer can override.
 */
#include "Rack_Overview_Background.h"

#include "rack/client/Rack_Session.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

Rack_Overview_Background::Rack_Overview_Background (Rack_Document& documentToUse)
    : Rack_Section (documentToUse)
{
    // The layer takes mouse clicks itself; child components would get none.
    setInterceptsMouseClicks (true, false);

    if (documentToUse.session != nullptr)
        documentToUse.session->AddListener (static_cast<Rack_Session_Listener*> (this));
}

Rack_Overview_Background::~Rack_Overview_Background()
{
    Rack_Session_Listener::SetBroadcaster (nullptr);
}

int Rack_Overview_Background::GetNumColumns() const
{
    const auto* session = GetDocument().session;
    return session != nullptr ? juce::jmax (0, session->GetNumStripsInBank()) : 0;
}

float Rack_Overview_Background::GetColumnWidth() const
{
    const int n = GetNumColumns();
    return n > 0 ? (float) getWidth() / (float) n : 0.0f;
}

int Rack_Overview_Background::GetNextStrip (int channel) const
{
    const auto* session = GetDocument().session;
    // Only an even channel can begin a pair: with 4 and 5 paired, 4 leads to 6, while an unpaired
    // 4 leads to 5.
    return channel + (session != nullptr && channel % 2 == 0 && session->IsStereo (channel) ? 2 : 1);
}

int Rack_Overview_Background::GetChannelAtX (float x) const
{
    const auto& document = GetDocument();
    const int n = GetNumColumns();
    const float w = GetColumnWidth();

    if (n <= 0 || w <= 0.0f)
        return -1;

    // A position outside the layer counts as the nearest column, so a drag past the edge keeps a
    // channel. With 8 columns of 100 pixels, x 250 gives column 2, x -30 column 0 and x 900 column
    // 7. The session can be used here because without one there are no columns.
    int column = (int) (x / w);
    column = column < 0 ? 0 : juce::jmin (column, document.session->GetNumChannels() - 1);
    column = juce::jlimit (0, n - 1, column);

    int channel = document.selection.GetBankStart();

    for (int i = 0; i < column; ++i)
        channel = GetNextStrip (channel);

    return document.session->IsStereoRight (channel) ? channel - 1 : channel;
}

int Rack_Overview_Background::GetColumnOfChannel (int channel) const
{
    const auto* session = GetDocument().session;

    if (session == nullptr)
        return -1;

    // The walk steps over the right half of a pair, so a right channel is looked up through its
    // left one.
    if (session->IsStereoRight (channel))
        --channel;

    int c = GetDocument().selection.GetBankStart();

    for (int column = 0; column < GetNumColumns(); ++column, c = GetNextStrip (c))
        if (c == channel)
            return column;

    return -1;
}

void Rack_Overview_Background::DrawLabelledFrame (juce::Graphics& g, int& y, const juce::String& text, bool selected,
                                                  bool inset, int x, int width, int height, int normalFrame,
                                                  int selectedFrame) const
{
    auto box = juce::Rectangle<int> (x, y, width, height);

    // The inset shrinks the drawn box only: of a height of 60 it draws 48, while y still moves on
    // by 60, which leaves 12 between stacked boxes.
    if (inset)
        box = box.reduced (6);

    Rack_LookAndFeel::DrawFrameImage (g, selected ? selectedFrame : normalFrame, box.getX(), box.getY(), box.getWidth(),
                                      box.getHeight());
    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text));
    Rack_LookAndFeel::DrawFittedText (g, text, box.getX(), box.getY(), box.getWidth(), box.getHeight(),
                                      juce::Justification::centred, 1);
    y += height;
}

void Rack_Overview_Background::DrawColumn (juce::Graphics&, int, float, float) {}

void Rack_Overview_Background::PaintOverlay (juce::Graphics&, float) {}

void Rack_Overview_Background::paint (juce::Graphics& g)
{
    const int n = GetNumColumns();
    const float w = GetColumnWidth();

    if (n <= 0)
        return;

    const auto clip = g.getClipBounds();
    int channel = GetDocument().selection.GetBankStart();
    float x = 0.0f;

    for (int column = 0; column < n; ++column)
    {
        // Columns outside the region being repainted cost nothing.
        if ((float) clip.getRight() > x && (float) clip.getX() < x + w)
        {
            // Set again for each column, since a DrawColumn may leave another font in g.
            g.setFont (
                Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::label, Rack_LookAndFeel::TextStyle::light));
            DrawColumn (g, channel, x, w);
        }

        // Skipped columns advance too; otherwise the next column drawn would show the wrong strip
        // in the wrong place.
        channel = GetNextStrip (channel);
        x += w;
    }

    PaintOverlay (g, w);
}
