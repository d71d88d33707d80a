/*
 * Matches a row of meters to strips and places them. CreateMeters walks the strips from the first
 * channel, reuses or adds meters and records in assigned which are in use; resized then walks the
 * same strips in the same order to give them bounds. Both walks advance two channels for a stereo
 * strip and one for a mono strip, and they must stay in step for a meter to land on its own strip.
 */
#include "Rack_MeterBridge.h"

#include "rack/client/Rack_Session.h"
#include "rack/views/framework/Rack_Document.h"

Rack_MeterBridge::Rack_MeterBridge (Rack_Document& documentToUse, bool shouldShowAll)
    : document (documentToUse)
    , showAll (shouldShowAll)
{
    setInterceptsMouseClicks (false, true);
}

Rack_MeterBridge::~Rack_MeterBridge()
{
    const juce::ScopedLock sl (lock);
    meters.clear();
}

int Rack_MeterBridge::GetStripCount() const
{
    // A fixed channel counts as one strip even without a session.
    if (fixedChannel >= 0)
        return 1;

    if (document.session == nullptr)
        return 0;

    return showAll ? document.session->GetNumStrips() : document.session->GetNumStripsInBank();
}

int Rack_MeterBridge::GetFirstChannel() const
{
    if (fixedChannel >= 0)
        return fixedChannel;

    return showAll ? 0 : document.selection.GetBankStart();
}

float Rack_MeterBridge::GetStripWidth() const
{
    const int count = GetStripCount();
    return count > 0 ? (float) getWidth() / (float) count : 0.0f;
}

// Worked through for x 0 and w 60: the inset gives 4 to 56, wider than 30, so the margin becomes
// 15 and the area 15 to 45. Each stereo meter is then 30 / 2 - 1 = 14 wide, leaving a gap of 2.
Rack_MeterBridge::MeterBounds Rack_MeterBridge::GetMeterBounds (float x, float w)
{
    MeterBounds b;
    b.left = juce::roundToInt (x + 4.0f);
    b.right = juce::roundToInt (x + w - 4.0f);
    b.width = b.right - b.left;

    if (b.width > 30)
    {
        const float margin = (w - 30.0f) / 2.0f;
        b.left = (int) (x + margin);
        b.right = (int) (x + w - margin);
        b.width = b.right - b.left;
    }

    b.stereoMeterWidth = b.width / 2 - 1;
    return b;
}

void Rack_MeterBridge::CreateMeters (bool pair)
{
    {
        // The list may reallocate and channels change here, so the render thread is kept out until
        // assigned matches the meters again.
        const juce::ScopedLock sl (lock);
        meterPair = pair;
        const int count = GetStripCount();
        size_t used = 0;

        const auto take = [&] (int channel, bool rightHalf)
        {
            if (used == meters.size())
            {
                meters.push_back (std::make_unique<Rack_Meter> (document, IsOpenGL()));
                addAndMakeVisible (*meters.back());
            }

            meters[used++]->SetChannel (channel, rightHalf, meterPair);
        };

        for (int i = 0, channel = GetFirstChannel(); i < count; ++i)
        {
            const bool stereo = document.session != nullptr && document.session->IsStereo (channel);
            take (channel, false);

            if (stereo)
                take (channel, true);

            channel += stereo ? 2 : 1;
        }

        assigned.assign (meters.size(), false);

        for (size_t i = 0; i < meters.size(); ++i)
        {
            assigned[i] = i < used;
            meters[i]->setVisible (i < used);
            meters[i]->peakHeight = peakHeight;
        }
    }

    // Outside the locked block; an OpenGL bridge's override takes the lock for its own part.
    resized();
}

void Rack_MeterBridge::SetBankStart (int channel, bool pair)
{
    fixedChannel = channel;
    CreateMeters (pair);
    resized();
}

void Rack_MeterBridge::resized()
{
    const int count = GetStripCount();
    const float stripWidth = GetStripWidth();
    const int height = getHeight();
    size_t index = 0;

    for (int i = 0, channel = GetFirstChannel(); i < count && index < meters.size(); ++i)
    {
        const bool stereo = document.session != nullptr && document.session->IsStereo (channel);
        const auto area = GetMeterBounds ((float) i * stripWidth, stripWidth);

        // The size checks stop the walk if the session now has more channels than meters were made
        // for.
        if (stereo && index + 1 < meters.size())
        {
            meters[index++]->setBounds (area.left, 0, area.stereoMeterWidth, height);
            meters[index++]->setBounds (area.right - area.stereoMeterWidth, 0, area.stereoMeterWidth, height);
        }
        else
        {
            meters[index++]->setBounds (area.left, 0, area.width, height);
        }

        channel += stereo ? 2 : 1;
    }

    repaint();
}
