#pragma once

#include "rack/client/Rack_ValueMap.h"
#include "rack/views/bridges/Rack_GLStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

class Rack_Document;

/** The level meter of one channel: a bar for the level, a thin peak marker and a clip indicator on a scale from
    0 dB at the top to -60 dB at the bottom. Drawn with 2D graphics it paints itself from the mirrored meter
    values; drawn by OpenGL it paints nothing and its bridge draws the geometry it describes (the background mesh
    and the level, peak and clip quads) from the values the meter last took.

    The OpenGL geometry is set on the message thread and read on the render thread, both under the bridge's lock.
    The values it draws are copies the message thread takes from the session (which only that thread reads).
*/
class Rack_Meter : public juce::Component
{
public:
    /** A meter without a channel. */
    Rack_Meter (Rack_Document& document, bool drawnByOpenGL);

    /** Shows a channel (the next one for the right half of a stereo pair) from its meters 2 and 3 (pair) or 0 and
        1, and takes its values. The bridge lays out and repaints afterwards. */
    void SetChannel (int channel, bool rightHalf, bool meterPair);
    int GetChannel() const noexcept { return channel; }

    bool hitTest (int, int) override { return false; }
    void paint (juce::Graphics& g) override;

    /** Draws one meter into a rectangle from the given values: frame, bar area, level, peak and clip. */
    void DrawMeter (juce::Graphics& g, juce::Rectangle<int> area, bool clip, float level, float peakLevel);

    /** The bar rectangle in device coordinates, its height in pixels, and the fraction of it the clip indicator
        takes; the scale is rebuilt in fractions of the bar. */
    void SetOpenGLBounds (float left, float top, float right, float bottom, float pixelHeight, float clipFraction);
    /** Fills the nine-slice background mesh for a rectangle with corners ex by ey (device units). */
    void SetBackgroundMesh (float left, float top, float right, float bottom, float edgeX, float edgeY);

    /** The three strips of the background mesh. */
    const Rack_GLStrip* GetBackgroundStrips() const noexcept { return background; }
    /** Fills the level, peak and clip quads of the values last taken, in drawing order; answers how many (any
        thread, under the bridge's lock). */
    int GetLevelStrips (Rack_GLStrip (&strips)[3]) const;
    /** The quad of the whole bar lit, reaching as far as any level, peak or clip quad can, with the same texture
        coordinates at every point: those quads show parts of it. */
    Rack_GLStrip GetBarStrip() const;

    /** Draws the background mesh with the current program and bound texture (render thread). */
    void DrawBackgroundOpenGL (int positionAttribute, int texCoordAttribute) const;

    /** Copies the channel's values from the session into those the meter draws (message thread). */
    void TakeValues();
    /** The values last taken: level, peak and clip (any thread). */
    void GetTakenValues (float& level, float& peak, bool& clip) const;

    /** The dB scale (level to distance from the top of the bar). */
    const Rack_ValueMap& GetScale() const noexcept { return scale; }

    /** Height in pixels of the peak marker drawn with 2D graphics. */
    float peakHeight = 1.0f;

    static constexpr float lowestLevel = -60.0f; ///< levels at or below this are not drawn

private:
    /** The meter's values in the session now: level, peak and clip (message thread). */
    void ReadValues (float& level, float& peak, bool& clip) const;
    void RebuildScale (float offset, float span);

    Rack_Document& document;
    const bool drawnByOpenGL;
    int channel = -1;
    bool rightHalf = false, meterPair = false;
    Rack_ValueMap scale;
    std::atomic<float> takenLevel { -120.0f }, takenPeak { -120.0f };
    std::atomic<bool> takenClip { false };

    float barLeft = 0, barTop = 0, barRight = 0, barBottom = 0, barPixelHeight = 0, clipFraction = 0;
    Rack_GLStrip background[3];

    JUCE_DECLARE_NON_COPYABLE (Rack_Meter)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    bool IsRightHalf() const noexcept { return rightHalf; }
};
