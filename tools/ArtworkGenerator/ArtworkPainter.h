#pragma once

#include "tools/ArtworkGenerator/ArtworkManifest.h"

#include <juce_graphics/juce_graphics.h>

/** Draws the bitmap pictures of the manifest with juce::Graphics, in the program's own typefaces. */
class ArtworkPainter
{
public:
    /** Loads the face legends are set in, and the text face from the fonts folder of the resources. */
    ArtworkPainter (const juce::File& legendFace, const juce::File& fontsFolder);

    /** The whole picture of one bitmap entry (all its frames), or a null image for an SVG entry. */
    juce::Image paint (const ArtworkManifest::Entry& entry) const;

    /** The condensed face legends are set in, at the given height. */
    juce::Font legendFont (float height) const;
    juce::Font textFont (float height) const;

private:
    void paintFrame (juce::Graphics& g, const ArtworkManifest::Entry& entry, int frame,
                     juce::Rectangle<float> area) const;

    void paintKey (juce::Graphics& g, juce::Rectangle<float> area, float lit, bool pressed, juce::Colour lamp,
                   const juce::String& legend) const;
    void paintKnob (juce::Graphics& g, juce::Rectangle<float> area, float proportion, int style) const;
    void paintPlate (juce::Graphics& g, juce::Rectangle<float> area, bool pressed, bool arrow) const;
    void paintNeedleMeter (juce::Graphics& g, juce::Rectangle<float> area, int frame) const;
    void paintPanel (juce::Graphics& g, juce::Rectangle<float> area, int style) const;
    void paintTextButton (juce::Graphics& g, juce::Rectangle<float> area, int variant) const;
    void paintTitleButton (juce::Graphics& g, juce::Rectangle<float> area, int variant) const;
    void paintStripScroll (juce::Graphics& g, juce::Rectangle<float> area, int part) const;
    void paintRackFrames (juce::Graphics& g, juce::Rectangle<float> area, int set, int frame) const;
    void paintRackTexture (juce::Graphics& g, juce::Rectangle<float> area, int texture) const;
    void paintProgramIcon (juce::Graphics& g, juce::Rectangle<float> area) const;

    juce::Typeface::Ptr legendFace, textFace;
};
