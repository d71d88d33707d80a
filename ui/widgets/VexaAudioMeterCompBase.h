#pragma once

#include "model/CMxObject.h"
#include "ui/widgets/BackdropWatch.h"
#include "ui/widgets/VexaAudioMeterLevelWarperBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The base of the level meters: a level and a peak in dB, each mapped through a level warper to a position
    between 0 and 1, and a clip indicator. It redraws only when a position or the clip indicator changes, and a
    meter that is not showing draws nothing. It is opaque, painting what its parents show beneath it itself where
    its art does not cover it, so a moving meter repaints only its own area. A click clears the clips of the
    meter's mixer object. The owner feeds the values; the meter keeps no time behaviour of its own.

    The background, what lies beneath the meter with the meter's unchanging art over it, is painted once and kept
    as the meter's own slice of the window, so a moving meter copies it rather than painting its parents again.
    A watch on the meter's first opaque parent tells when anything but the meter repaints over the meter's area (a
    parent changing its look, a knob beneath turning); the background is then painted again at the next paint, as
    it is when the meter moves among its parents, changes size, or is painted whole without asking. Earlier
    siblings beneath the meter (a neighbouring meter) are painted over the kept parents at every paint instead, so
    their own moves cost no new background. */
class VexaAudioMeterCompBase : public juce::Component
{
public:
    /** A meter from minimumDb to maximumDb with a linear warper, showing its maximum until the first level. */
    VexaAudioMeterCompBase (const juce::String& name, float minimumDb, float maximumDb);
    ~VexaAudioMeterCompBase() override;

    /** Sets the level or the peak in dB. */
    void setLevel (float db);
    void setPeak (float db);

    /** Takes a warper (null: a linear one). Positions follow at the next level or peak. */
    void setLevelWarper (std::unique_ptr<VexaAudioMeterLevelWarperBase> warper);

    /** Lights or darkens the clip indicator. */
    void setClip (bool clip);

    float getWarpedLevel() const noexcept { return warpedLevel; }
    float getWarpedPeak() const noexcept { return warpedPeak; }
    float getLevelPosition() const noexcept { return levelPosition; }
    float getPeakPosition() const noexcept { return peakPosition; }
    bool getClip() const noexcept { return clip; }

    /** The object whose clips a click clears (kPropClearClip and kPropClearClip2); null for none. */
    DMixer::CMxObject* mixerObject = nullptr;

    /** Paints the meter's background (what lies beneath it and its unchanging art), then the meter itself. */
    void paint (juce::Graphics& g) final;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    void mouseDoubleClick (const juce::MouseEvent&) override {}

protected:
    /** Asks for a redraw after a change; a repaint of the whole meter. */
    virtual void redraw();

    /** Repaints part of the meter after a change of its own, which leaves its kept background as it is. */
    void repaintOwn (juce::Rectangle<int> part);

    /** Paints the meter's unchanging art over what lies beneath it; nothing by default. */
    virtual void paintBackground (juce::Graphics&) {}

    /** Paints what moves over the background. */
    virtual void paintMeter (juce::Graphics& g) = 0;

    /** Tells that the meter's art covers its whole area opaquely, so nothing beneath it needs painting. */
    void setArtIsOpaque (bool opaque) noexcept { artIsOpaque = opaque; }

    /** During paintMeter: the kept picture of what lies beneath the meter with its unchanging art over it, which
        this paint put down first; null when the paint did not use one. */
    const juce::Image* getKeptPicture() const noexcept { return paintedOverKept ? &keptBackground : nullptr; }

    /** Counts the times the kept picture was painted anew: a picture made from it is good while this stands. */
    int getKeptPictureVersion() const noexcept { return keptPictureVersion; }

    float minimumDb, maximumDb, rangeDb;

private:
    bool setValue (float db, float& stored, float& warped, float& position);
    bool paintKeptBackground (juce::Graphics& g);

    float level, warpedLevel, levelPosition = 0.0f;
    float peak, warpedPeak, peakPosition = 0.0f;
    bool clip = false;
    bool artIsOpaque = false;
    std::unique_ptr<VexaAudioMeterLevelWarperBase> levelWarper;

    // The background painted once and kept (with the meter's art over it unless siblings lie between), and the
    // watch of what lies beneath it.
    juce::Image keptBackground;
    bool keptWithArt = false;
    bool paintedOverKept = false;
    int keptPictureVersion = 0;
    bool wholeRepaintAsked = false;
    BackdropWatch::Watcher backdropWatcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexaAudioMeterCompBase)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    float getLevel() const noexcept { return level; }
    float getPeak() const noexcept { return peak; }
};
