/*
 * Draws the mixer's insert slots as a grid and turns a click into a channel and slot selection.
 * Painting and hit testing share ColumnWidth and RowHeight and walk the strips in the same way, so
 * a change to one walk has to be made in the other, or clicks land on the wrong channel. Change
 * callbacks go through RepaintSoon, whose timer fires once and then repaints.
 */
#include "Rack_SmallOverview.h"

#include "rack/client/Rack_Session.h"
#include "rack/views/framework/Rack_CommandID.h"
#include "rack/views/framework/Rack_CommandManager.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

Rack_SmallOverview::Rack_SmallOverview (Rack_Document& documentToUse)
    : Rack_Section (documentToUse)
{
    if (documentToUse.session != nullptr)
        documentToUse.session->AddListener (static_cast<Rack_Session_Listener*> (this));
}

Rack_SmallOverview::~Rack_SmallOverview()
{
    if (GetDocument().session != nullptr)
        GetDocument().session->RemoveListener (static_cast<Rack_Session_Listener*> (this));
}

void Rack_SmallOverview::RepaintSoon()
{
    if (! isVisible())
        return;

    // Each call starts the 20 ms wait afresh, so changes that follow each other faster than that
    // keep putting the repaint off.
    stopTimer();
    startTimer (20);
}

void Rack_SmallOverview::timerCallback()
{
    stopTimer();
    repaint();
}

// Kept as a fraction, so rounding does not add up across the columns; 0 without a session or
// strips, which callers must allow for.
float Rack_SmallOverview::ColumnWidth() const
{
    const auto* session = GetDocument().session;
    const int strips = session != nullptr ? session->GetNumStrips() : 0;
    return strips > 0 ? (float) getWidth() / (float) strips : 0.0f;
}

float Rack_SmallOverview::RowHeight() const
{
    const auto* session = GetDocument().session;
    const int slots = session != nullptr ? session->GetNumInsertSlots() : 0;
    return slots > 0 ? (float) getHeight() / (float) slots : 0.0f;
}

void Rack_SmallOverview::paint (juce::Graphics& g)
{
    g.fillAll (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::overviewBackground));
    const auto* session = GetDocument().session;

    if (session == nullptr)
        return;

    const int strips = session->GetNumStrips(), slots = session->GetNumInsertSlots();
    const float w = ColumnWidth(), r = RowHeight();
    const bool online = session->IsAnyDeviceOnline();
    const auto lines = Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::overviewLines);
    int channel = 0;
    float x = 0.0f;

    for (int column = 0; column < strips; ++column)
    {
        for (int slot = 0; slot < slots; ++slot)
        {
            if (! session->HasEffect (channel, slot))
                continue;

            // Power is checked first, so a plug-in that is off shows as off even if it has a
            // status text. A status counts as a fault only while a device is online.
            auto colour = Rack_LookAndFeel::Palette::effectOn;

            if (! session->IsEffectPowered (channel, slot))
                colour = Rack_LookAndFeel::Palette::effectOff;
            else if (online && session->GetEffectStatus (channel, slot).isNotEmpty())
                colour = Rack_LookAndFeel::Palette::effectFailed;

            g.setColour (Rack_LookAndFeel::GetColour (colour));
            g.fillRect (juce::Rectangle<float> (x, (float) slot * r, w, r));
        }

        g.setColour (lines);

        if (column == 0)
        {
            float y = 0.0f;

            // These lines span the full width, so they are drawn once, with the first column; 10
            // slots need 9 of them.
            for (int slot = 0; slot < slots - 1; ++slot)
            {
                y += r;
                g.fillRect (0, (int) y, getWidth(), 2);
            }
        }
        else
        {
            g.fillRect ((int) x, 0, 2, getHeight());
        }

        // Columns and channels drift apart after a stereo pair: if channels 0 and 1 are a pair,
        // column 1 starts at channel 2.
        channel += session->IsStereo (channel) ? 2 : 1;
        x += w;
    }

    g.setColour (lines);
    g.fillRect (0, 1, getWidth(), 2);
}

int Rack_SmallOverview::ChannelAt (float x) const
{
    const auto* session = GetDocument().session;

    if (session == nullptr)
        return 0;

    // With columns 20 wide and channel 0 stereo, x = 25 is past the first right edge (20) but
    // before the second (40), so the result is channel 2.
    const float w = ColumnWidth();
    float right = 0.0f;
    int channel = 0;

    for (int column = 0; column < session->GetNumStrips(); ++column)
    {
        right += w;

        if (right > x)
            return channel;

        channel += session->IsStereo (channel) ? 2 : 1;
    }

    return channel;
}

void Rack_SmallOverview::mouseDown (const juce::MouseEvent& event)
{
    const float r = RowHeight();
    auto& document = GetDocument();
    document.selection.SetChannel (ChannelAt ((float) event.x));
    // Rounds down to the row: with rows 10 high, y = 37 is slot 3. Without slots the height is 0,
    // and slot 0 is taken instead of dividing by it.
    document.selection.SetInsert (r > 0.0f ? (int) ((float) event.y / r) : 0);
    Rack_CommandManager::InvokeCommand (document.commandManager, kRackCommandPlugInEdit, true);
}
