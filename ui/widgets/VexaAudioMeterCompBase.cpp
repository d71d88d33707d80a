#include "ui/widgets/VexaAudioMeterCompBase.h"

#include "model/CMxTypes.h"
#include "ui/widgets/ComponentBackdrop.h"
#include "ui/widgets/ImageBlit.h"
#include "ui/widgets/VexaAudioMeterLevelWarperNone.h"

VexaAudioMeterCompBase::VexaAudioMeterCompBase (const juce::String& name, float minimum, float maximum)
    : juce::Component (name)
    , minimumDb (minimum)
    , maximumDb (maximum)
    , rangeDb (maximum - minimum)
    , level (minimum)
    , warpedLevel (minimum)
    , peak (minimum)
    , warpedPeak (minimum)
{
    setInterceptsMouseClicks (true, true);
    setOpaque (true);
    setLevelWarper (nullptr);
    setLevel (maximumDb);
    setPeak (maximumDb);
}

VexaAudioMeterCompBase::~VexaAudioMeterCompBase() = default;

bool VexaAudioMeterCompBase::setValue (float db, float& stored, float& warped, float& position)
{
    if (db == stored)
        return false;

    stored = db;
    const auto newWarped = levelWarper->warp (db);

    if (newWarped == warped)
        return false;

    warped = newWarped;
    position = (warped - minimumDb) / rangeDb;
    return true;
}

void VexaAudioMeterCompBase::setLevel (float db)
{
    if (setValue (db, level, warpedLevel, levelPosition))
        redraw();
}

void VexaAudioMeterCompBase::setPeak (float db)
{
    if (setValue (db, peak, warpedPeak, peakPosition))
        redraw();
}

void VexaAudioMeterCompBase::setLevelWarper (std::unique_ptr<VexaAudioMeterLevelWarperBase> warper)
{
    levelWarper = warper != nullptr ? std::move (warper)
                                    : std::make_unique<VexaAudioMeterLevelWarperNone> (minimumDb, maximumDb, rangeDb);
}

void VexaAudioMeterCompBase::setClip (bool newClip)
{
    if (newClip == clip)
        return;

    clip = newClip;
    redraw();
}

void VexaAudioMeterCompBase::paint (juce::Graphics& g)
{
    if (! paintKeptBackground (g))
    {
        if (! artIsOpaque)
            ComponentBackdrop::paint (*this, g);

        paintBackground (g);
    }

    paintMeter (g);
}

bool VexaAudioMeterCompBase::paintKeptBackground (juce::Graphics& g)
{
    // A kept picture is the display's own pixels at scale 1 only.
    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f || ! ComponentBackdrop::isParentsOnly (*this))
        return false;

    juce::Point<int> at;
    const auto* over = ComponentBackdrop::findOpaqueParent (*this, at);

    if (! keptBackground.isValid() || keptBackground.getBounds() != getLocalBounds() || over != keptOver || at != keptAt
        || g.getClipBounds().contains (getLocalBounds()))
    {
        if (keptBackground.getBounds() != getLocalBounds())
            keptBackground = juce::Image (juce::Image::RGB, getWidth(), getHeight(), true);
        else
            keptBackground.clear (keptBackground.getBounds());

        juce::Graphics kept (keptBackground);

        if (! artIsOpaque)
            ComponentBackdrop::paint (*this, kept);

        paintBackground (kept);
        keptOver = over;
        keptAt = at;
    }

    ImageBlit::drawAt (g, keptBackground, 0, 0);
    return true;
}

void VexaAudioMeterCompBase::mouseDown (const juce::MouseEvent&)
{
    if (mixerObject == nullptr)
        return;

    mixerObject->SetBoolValue (kPropClearClip, true, 0);
    mixerObject->SetBoolValue (kPropClearClip2, true, 0);
}

void VexaAudioMeterCompBase::redraw()
{
    repaint();
}
