/*
 * Shows and edits the fader level or the gain of one channel, painted here in 2D or handed out as
 * a vertex strip for OpenGL. The levels live in the session and are read and set there as tapered
 * values; TakeLevel copies the current one, and GetCapStrip works from that copy alone, so a
 * change shows in the strip only after the next TakeLevel. A press starts either a plain drag of
 * this channel or a reset that sweeps over neighbouring channels, with startLevels holding the
 * levels from before the gesture.
 */
#include "Rack_Fader.h"

#include "rack/client/Rack_Session.h"
#include "rack/views/bridges/Rack_GLDraw.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

#include <cmath>

namespace
{
constexpr float third = 0.33333334f, twoThirds = 0.6666666f;
constexpr int defaultOperation = 7; // the overview's "DEFAULT" operation
} // namespace

Rack_Fader::Rack_Fader (Rack_Document& documentToUse, bool openGL)
    : Rack_Path_Listener (*documentToUse.client)
    , document (documentToUse)
    , drawnByOpenGL (openGL)
{
    if (document.session != nullptr)
        document.session->AddListener (this);
}

Rack_Fader::~Rack_Fader()
{
    startLevels.clear();

    if (document.session != nullptr)
        document.session->RemoveListener (this);
}

void Rack_Fader::SetChannel (int newChannel, bool gain)
{
    if (newChannel == channel && gain == isGain)
        return;

    channel = newChannel;
    isGain = gain;
    TakeLevel();
    Refresh();
}

void Rack_Fader::TakeLevel()
{
    takenLevel = GetLevel();
    takenCanAct = CanAct();
}

void Rack_Fader::Refresh()
{
    // A fader drawn by its bridge is drawn again by the bridge when its value changes.
    if (! drawnByOpenGL)
        repaint();
}

void Rack_Fader::SetOpenGLGeometry (float left, float right, float height, float edge, float fader)
{
    capLeft = left;
    capRight = right;
    capHeight = height;
    edgeWidth = edge;
    faderHeight = fader;
}

float Rack_Fader::GetLevelOf (int channelIndex) const
{
    if (document.session == nullptr || channelIndex < 0)
        return 0.0f;

    return isGain ? document.session->GetGainTapered (channelIndex)
                  : document.session->GetFaderLevelTapered (channelIndex);
}

float Rack_Fader::GetLevel() const
{
    return GetLevelOf (channel);
}

bool Rack_Fader::GetDefaultLevel (int channelIndex, float& level) const
{
    // Each channel's own: a line input's gain default differs from a preamp's, and a channel without one is
    // left alone rather than sent to the bottom.
    return document.session != nullptr && document.session->GetTaperedDefault (channelIndex, isGain, level);
}

void Rack_Fader::SetLevel (int channelIndex, float level)
{
    if (document.session == nullptr || channelIndex < 0)
        return;

    if (isGain)
        document.session->SetGainTapered (channelIndex, level);
    else
        document.session->SetFaderLevelTapered (channelIndex, level);
}

bool Rack_Fader::CanAct() const
{
    // A fader level needs only a valid channel, a gain also a session that reports one for it.
    return channel >= 0 && (! isGain || (document.session != nullptr && document.session->HasGain (channel)));
}

bool Rack_Fader::GetCapStrip (Rack_GLStrip& strip) const
{
    if (! takenCanAct || faderHeight <= 0.0f)
        return false;

    const float level = takenLevel, h = faderHeight, c = capHeight;
    // The cap's top edge in pixels from the bottom, then both edges scaled to -1..1. With h 200, c
    // 20 and level 0.5, m is 110 and the cap runs from -0.1 to 0.1.
    const float m = (h - c) * level + c;
    const float bottom = (m - c) / h * 2.0f - 1.0f, top = m / h * 2.0f - 1.0f;
    // Three columns, each with a third of the texture: the outer two keep the edge width and only
    // the middle one stretches with the cap.
    const float xs[] = { capLeft, capLeft + edgeWidth, capRight - edgeWidth, capRight };
    const float us[] = { 0.0f, third, twoThirds, 1.0f };

    strip.numVertices = 8;

    for (int i = 0; i < 4; ++i)
    {
        strip.Set (i * 2, xs[i], bottom, us[i], 1.0f);
        strip.Set (i * 2 + 1, xs[i], top, us[i], 0.0f);
    }

    return true;
}

void Rack_Fader::paint (juce::Graphics& g)
{
    if (drawnByOpenGL || ! CanAct())
        return;

    const float travel = (float) (getHeight() - travelMargin);
    const juce::Rectangle<float> cap (5.0f, 5.0f + (1.0f - GetLevel()) * travel, (float) getWidth() - 10.0f,
                                      (float) capHeight2D);
    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::faderCap));
    g.fillRoundedRectangle (cap, 3.0f);
    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::faderCapEdge));
    g.drawRoundedRectangle (cap, 3.0f, 2.0f);
}

void Rack_Fader::mouseDown (const juce::MouseEvent& event)
{
    resetting = false;
    dragging = false;
    startLevels.clear();

    if (! CanAct())
        return;

    if (document.selection.GetOverviewOperation() == defaultOperation || event.mods.isAltDown()
        || event.mods.isPopupMenu())
    {
        resetting = true;
        dragging = true;

        // Without a default this channel keeps its level, but the reset goes on and can still
        // sweep others.
        if (float level = 0.0f; GetDefaultLevel (channel, level))
        {
            startLevels[channel] = GetLevel();
            SetLevel (channel, level);
        }

        return;
    }

    // The cap's upper edge, measured down from the top: with 200 pixels of travel and level 0.75
    // it is 50. A press off the cap starts no drag.
    const float t = (float) (getHeight() - travelMargin) * (1.0f - GetLevel());

    if ((float) event.y < t || (float) event.y > t + (float) capHeight2D)
    {
        dragging = false;
        return;
    }

    startLevels.emplace (channel, GetLevel());
    dragging = true;
}

int Rack_Fader::GetSweepTarget (int mouseX) const
{
    const int w = getWidth();

    if (w <= 0 || getParentComponent() == nullptr || document.session == nullptr)
        return -1;

    // The mouse position is relative to this fader, so the limits are shifted by getX(): the sweep
    // stays between the middle of the parent's first column and its right edge.
    const float x =
        juce::jlimit ((float) w / 2.0f - (float) getX(), (float) (getParentWidth() - getX()), (float) mouseX);
    // Columns are taken to be as wide as this one. At width 40, x 90 gives 2 and x -10 gives -1; a
    // plain cast would make the latter 0.
    const int n = (int) std::floor (x / (float) w);
    const int step = n > 0 ? 1 : -1;
    int target = channel;

    for (int i = 0; i < std::abs (n); ++i)
    {
        target += step;

        // A stereo pair counts as one column, so its right half is stepped over in both
        // directions.
        if (document.session->IsStereoRight (target))
            target += step;
    }

    return juce::jmax (0, target);
}

void Rack_Fader::mouseDrag (const juce::MouseEvent& event)
{
    if (! dragging || channel < 0)
        return;

    if (! resetting)
    {
        const int travel = getHeight() - travelMargin;

        if (travel <= 0)
            return;

        const float start = startLevels.count (channel) != 0 ? startLevels[channel] : GetLevel();
        // Worked out from the level at the press, so rounding does not add up over a drag: 50
        // pixels up from 0.5 on a travel of 200 gives 0.75.
        SetLevel (channel,
                  juce::jlimit (0.0f, 1.0f, start - (float) event.getDistanceFromDragStartY() / (float) travel));
        Refresh();
        return;
    }

    const int target = GetSweepTarget (event.x);

    if (target < 0)
        return;

    const int from = juce::jmin (channel, target), to = juce::jmax (channel, target);

    for (int c = from; c <= to; ++c)
    {
        float defaultLevel = 0.0f;

        if (document.session->IsStereoRight (c) || (isGain && ! document.session->HasGain (c))
            || ! GetDefaultLevel (c, defaultLevel))
            continue;

        // emplace keeps the first level stored, so later drag events do not overwrite it with the
        // default set below.
        startLevels.emplace (c, GetLevelOf (c));

        if (GetLevelOf (c) != defaultLevel)
            SetLevel (c, defaultLevel);
    }

    // Channels the sweep has left again get their old level back: going from 2 to 5 and back to 3
    // restores 4 and 5. Their entries stay, so they can be swept again.
    for (const auto& [c, level] : startLevels)
        if ((c < from || c > to) && GetLevelOf (c) != level)
            SetLevel (c, level);
}

void Rack_Fader::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    Refresh();
}

void Rack_Fader::taperedLevelChanged (int changedChannel, bool gain)
{
    if (changedChannel == channel && gain == isGain)
        Refresh();
}
