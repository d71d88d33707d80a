/*
 * Holds a meter's level, peak and clip state and paints the meter over a background kept as a
 * picture. A new value goes through the level warper to a position between the range's ends, and
 * redraw follows only if the warped value moved. Painting copies the kept picture when it is still
 * valid, rebuilds it when something beneath has changed, and paints everything directly when no
 * picture can be kept. Subclasses supply the drawing on top and should ask for repaints through
 * repaintOwn, which records whether the meter itself wanted a whole repaint.
 */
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
    // Must come before the setters below, which call the warper. Their redraw runs this class's
    // version, since a subclass does not exist yet during this constructor.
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

    // Different inputs may warp to the same value; the new input is stored all the same, but
    // nothing is redrawn.
    if (newWarped == warped)
        return false;

    warped = newWarped;
    // In a range of -60 to 0, a warped value of -15 gives 45/60 = 0.75.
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
    // True only while paintMeter runs over a picture that includes the art, so it is reset both
    // before and after.
    paintedOverKept = false;

    if (! paintKeptBackground (g))
    {
        if (! artIsOpaque)
            ComponentBackdrop::paint (*this, g);

        paintBackground (g);
    }

    paintMeter (g);
    paintedOverKept = false;
}

bool VexaAudioMeterCompBase::paintKeptBackground (juce::Graphics& g)
{
    // Painted whole by anything but its own repaint (the window shown again, say), the background is painted anew.
    const bool whole = g.getClipBounds().contains (getLocalBounds());
    const bool wholeByOthers = whole && ! wholeRepaintAsked;

    // A whole paint uses up the request even if the code below then declines to keep a picture, so
    // the next unasked whole paint is recognised.
    if (whole)
        wholeRepaintAsked = false;

    // A kept picture is the display's own pixels at scale 1 only.
    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
        return false;

    juce::Point<int> at;
    auto* over = ComponentBackdrop::findOpaqueParent (*this, at);

    if (over == nullptr)
        return false;

    // Earlier siblings beneath the meter are painted at every paint over the kept parents, and later ones lie
    // above it: a neighbouring meter that moves changes nothing kept.
    const auto area = getLocalBounds() + at;
    // Opaque art hides whatever lies beneath it, so siblings matter only for art that lets them
    // show through.
    const auto siblings =
        artIsOpaque ? juce::Array<juce::Component*>() : ComponentBackdrop::findSiblingsBeneath (*this);
    std::vector<const BackdropWatch::Watcher*> siblingMeters;

    // Only an overlapping sibling is asked what it is: the type test costs more than the overlap test.
    for (auto* sibling : getParentComponent()->getChildren())
        if (sibling != this && sibling->isVisible() && sibling->getBounds().intersects (getBounds()))
            if (auto* meter = dynamic_cast<VexaAudioMeterCompBase*> (sibling))
                siblingMeters.push_back (&meter->backdropWatcher);

    if (wholeByOthers || keptBackground.getBounds() != getLocalBounds() || keptWithArt != siblings.isEmpty()
        || ! backdropWatcher.isUnchanged (*over, area, siblingMeters))
    {
        // Without a watch nothing would tell when the picture goes stale: then none is kept.
        if (! backdropWatcher.start (*over, area, siblingMeters))
            return false;

        // A picture of the right size is reused, but cleared first so that nothing of the old
        // backdrop remains under art that is not opaque.
        if (keptBackground.getBounds() != getLocalBounds())
            keptBackground = juce::Image (juce::Image::RGB, getWidth(), getHeight(), true);
        else
            keptBackground.clear (keptBackground.getBounds());

        juce::Graphics kept (keptBackground);

        if (! artIsOpaque)
            ComponentBackdrop::paintParents (*this, kept);

        // With siblings in between, the art cannot go into the picture, as it belongs above them;
        // the picture then holds the parents alone.
        keptWithArt = siblings.isEmpty();

        if (keptWithArt)
            paintBackground (kept);

        ++keptPictureVersion;
    }

    ImageBlit::drawAt (g, keptBackground, 0, 0);

    // Completes the stack from the bottom up: parents from the picture, then siblings, then the
    // art, with paintMeter following in paint.
    if (! keptWithArt)
    {
        ComponentBackdrop::paintSiblings (*this, siblings, g);
        paintBackground (g);
    }

    paintedOverKept = keptWithArt;
    return true;
}

void VexaAudioMeterCompBase::mouseDown (const juce::MouseEvent&)
{
    // Without a mixer object a click does nothing; with one, both clip properties are set, and the
    // light here changes only through setClip.
    if (mixerObject == nullptr)
        return;

    (void) mixerObject->SetBoolValue (kPropClearClip, true, 0);
    (void) mixerObject->SetBoolValue (kPropClearClip2, true, 0);
}

void VexaAudioMeterCompBase::redraw()
{
    repaintOwn (getLocalBounds());
}

void VexaAudioMeterCompBase::repaintOwn (juce::Rectangle<int> part)
{
    // Kept until a whole paint arrives, so a partial repaint asked for in between does not cancel
    // it.
    wholeRepaintAsked = wholeRepaintAsked || part.contains (getLocalBounds());
    backdropWatcher.repaintOwn (*this, part);
}
