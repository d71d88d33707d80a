/*
 * Turns a channel's level, peak and clip state into a picture, either painted directly or
 * described as textured strips for a bridge to draw. Values reach the OpenGL side in two steps:
 * TakeValues copies them from the session on the message thread, and GetLevelStrips later reads
 * the copies. Both ways of drawing place values through one scale, which RebuildScale sets up in
 * pixels for 2D and in fractions of the bar for OpenGL, so the bounds must be set before strips
 * are asked for.
 */
#include "Rack_Meter.h"

#include "rack/client/Rack_Session.h"
#include "rack/views/bridges/Rack_GLDraw.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

namespace
{
// The scale's points: dB and the fraction of the span below the top.
constexpr float scalePoints[][2] = { { 0.0f, 0.0f },         { -3.0f, 0.13711584f }, { -6.0f, 0.27541372f },
                                     { -10.0f, 0.4539007f }, { -16.0f, 0.6335697f }, { -22.0f, 0.77304965f },
                                     { -32.0f, 0.9030733f }, { -60.0f, 1.0f } };

constexpr float uvThird = 0.33333334f, uvTwoThirds = 0.6666666f;
} // namespace

Rack_Meter::Rack_Meter (Rack_Document& documentToUse, bool openGL)
    : document (documentToUse)
    , drawnByOpenGL (openGL)
{
    setOpaque (false);
}

void Rack_Meter::SetChannel (int newChannel, bool isRightHalf, bool pair)
{
    channel = newChannel;
    rightHalf = isRightHalf;
    meterPair = pair;
    // Taking values at once keeps the old channel's level from being drawn for the new one.
    TakeValues();
}

void Rack_Meter::ReadValues (float& level, float& peak, bool& clip) const
{
    level = peak = -120.0f;
    clip = false;

    // Without a channel or session the values stay at -120, below lowestLevel, so nothing is lit.
    if (channel >= 0 && document.session != nullptr)
        document.session->GetMeter (rightHalf ? channel + 1 : channel, meterPair, level, peak, clip);
}

void Rack_Meter::TakeValues()
{
    float level = 0, peak = 0;
    bool clip = false;
    ReadValues (level, peak, clip);
    takenLevel = level;
    takenPeak = peak;
    takenClip = clip;
}

void Rack_Meter::GetTakenValues (float& level, float& peak, bool& clip) const
{
    level = takenLevel;
    peak = takenPeak;
    clip = takenClip;
}

// Places each point at offset + fraction * span: with offset 0.08 and span 0.92, 0 dB lands at
// 0.08 and -10 dB at about 0.498. An empty span keeps the old scale.
void Rack_Meter::RebuildScale (float offset, float span)
{
    if (span <= 0.0f || (scale.GetNumPoints() > 0 && span == scale.GetYMax()))
        return;

    scale.Clear();

    for (const auto& point : scalePoints)
        scale.AddPoint (point[0], offset + point[1] * span);
}

void Rack_Meter::paint (juce::Graphics& g)
{
    if (drawnByOpenGL || channel < 0)
        return;

    float level = 0, peak = 0;
    bool clip = false;
    ReadValues (level, peak, clip);
    DrawMeter (g, getLocalBounds(), clip, level, peak);
}

void Rack_Meter::DrawMeter (juce::Graphics& g, juce::Rectangle<int> area, bool clip, float level, float peakLevel)
{
    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::meterCase));
    g.fillRoundedRectangle (area.toFloat(), 3.0f);

    const auto bar = area.reduced (2);

    // The case is still drawn when it is too low to hold a bar.
    if (bar.getHeight() <= 0)
        return;

    RebuildScale (0.0f, (float) bar.getHeight());
    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::levelTrough));
    g.fillRect (bar);
    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::level));

    if (level > lowestLevel)
    {
        // The map gives the distance down from the bar's top: in a bar 100 high, -10 dB gives
        // about 45.4, so the lower 54.6 are filled.
        const float f = scale.Map (level);
        g.fillRect ((float) bar.getX(), (float) bar.getY() + f, (float) bar.getWidth(), (float) bar.getHeight() - f);
    }

    if (peakLevel > lowestLevel)
        g.fillRect ((float) bar.getX(), (float) bar.getY() + scale.Map (peakLevel), (float) bar.getWidth(), peakHeight);

    // Drawn last so that the clip strip covers the level and peak beneath it.
    if (clip)
    {
        g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::clip));
        g.fillRect (bar.getX(), bar.getY(), bar.getWidth(), 3);
    }
}

void Rack_Meter::SetOpenGLBounds (float left, float top, float right, float bottom, float pixelHeight, float fraction)
{
    barLeft = left;
    barTop = top;
    barRight = right;
    barBottom = bottom;
    barPixelHeight = pixelHeight;
    clipFraction = fraction;
    RebuildScale (fraction, 1.0f - fraction);
}

// Device y points up, so rows step down from the top by subtraction. The edges keep the size edgeX
// by edgeY while the middle third of the texture stretches; each row is one strip of four columns
// with two vertices each.
void Rack_Meter::SetBackgroundMesh (float left, float top, float right, float bottom, float edgeX, float edgeY)
{
    const float xs[] = { left, left + edgeX, right - edgeX, right };
    const float us[] = { 0.0f, uvThird, uvTwoThirds, 1.0f };
    const float ys[] = { top, top - edgeY, bottom + edgeY, bottom };
    const float vs[] = { 0.0f, uvThird, uvTwoThirds, 1.0f };

    for (int row = 0; row < 3; ++row)
    {
        auto& strip = background[row];
        strip.numVertices = 8;

        for (int column = 0; column < 4; ++column)
        {
            strip.Set (column * 2, xs[column], ys[row + 1], us[column], vs[row + 1]);
            strip.Set (column * 2 + 1, xs[column], ys[row], us[column], vs[row]);
        }
    }
}

int Rack_Meter::GetLevelStrips (Rack_GLStrip (&strips)[3]) const
{
    if (channel < 0)
        return 0;

    float level = 0, peak = 0;
    bool clip = false;
    GetTakenValues (level, peak, clip);

    const float x0 = barLeft, x1 = barRight, top = barTop, bottom = barBottom, span = top - bottom;
    int count = 0;

    // The texture row equals the fraction of the bar, so each quad shows the slice of the bar
    // picture that lies at its own height.
    const auto quad = [&] (float lower, float upper, float vLower, float vUpper)
    {
        auto& strip = strips[count++];
        strip.numVertices = 4;
        strip.Set (0, x0, lower, 0.0f, vLower);
        strip.Set (1, x0, upper, 0.0f, vUpper);
        strip.Set (2, x1, lower, 1.0f, vLower);
        strip.Set (3, x1, upper, 1.0f, vUpper);
    };

    if (level > lowestLevel)
    {
        const float t = scale.Map (level);
        quad (bottom, top - span * t, 1.0f, t);
    }

    if (peak > lowestLevel)
    {
        const float t = scale.Map (peak);
        // The marker hangs below its level by 2 / barPixelHeight of the bar: a height of 200 gives
        // 0.01. A height of zero gives an empty marker rather than a division by zero.
        const float g = barPixelHeight > 0.0f ? 2.0f / barPixelHeight : 0.0f;
        quad (top - span * (t + g), top - span * t, t + g, t);
    }

    if (clip)
        quad (top - span * clipFraction, top, clipFraction, 0.0f);

    return count;
}

Rack_GLStrip Rack_Meter::GetBarStrip() const
{
    // A peak at the bottom of the scale reaches below the bar by its own height.
    const float span = barTop - barBottom, g = barPixelHeight > 0.0f ? 2.0f / barPixelHeight : 0.0f;
    Rack_GLStrip strip;
    strip.numVertices = 4;
    strip.Set (0, barLeft, barBottom - span * g, 0.0f, 1.0f + g);
    strip.Set (1, barLeft, barTop, 0.0f, 0.0f);
    strip.Set (2, barRight, barBottom - span * g, 1.0f, 1.0f + g);
    strip.Set (3, barRight, barTop, 1.0f, 0.0f);
    return strip;
}

void Rack_Meter::DrawBackgroundOpenGL (int positionAttribute, int texCoordAttribute) const
{
    for (const auto& strip : background)
        Rack_GLDraw::DrawStrip (strip, positionAttribute, texCoordAttribute);
}
