#pragma once

#include "rack/client/Rack_Path_Listener.h"
#include "rack/client/Rack_Session_Listener.h"
#include "rack/views/bridges/Rack_GLStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <map>

class Rack_Document;

/** One fader cap over a strip of a fader bridge: it shows the tapered input gain or fader level of one channel
    and edits it by vertical dragging. A press with Alt or the right button, or while the window's overview
    operation is "default", puts the channel back to its default, and dragging sideways then sweeps that reset
    over the neighbouring faders (and back again, restoring them).

    Drawn by OpenGL it paints nothing itself and its bridge draws the cap from the geometry it was given and the
    value the fader last took from the session on the message thread; the geometry is set and read under the
    bridge's lock.
*/
class Rack_Fader : public juce::Component, public Rack_Path_Listener, public Rack_Session_Listener
{
public:
    Rack_Fader (Rack_Document& document, bool drawnByOpenGL);
    ~Rack_Fader() override;

    /** Shows a channel's gain (isGain) or fader level and takes its value; repaints on a change. */
    void SetChannel (int channel, bool isGain);
    int GetChannel() const noexcept { return channel; }

    /** The cap's left and right edges (device units), its height in pixels (that of the cap texture), the width
        of its edge bands (device units), and the fader's height in pixels. */
    void SetOpenGLGeometry (float left, float right, float capHeight, float edgeWidth, float faderHeight);
    /** Copies the channel's value, and whether it can act, into those the cap is drawn from (message thread). */
    void TakeLevel();
    /** The value last taken, or -1 when the fader could not act then (any thread). */
    float GetTakenLevel() const noexcept { return takenCanAct ? takenLevel.load() : -1.0f; }
    /** Fills the cap's strip for the value last taken; false without a channel or geometry, or when the fader
        could not act (any thread, under the bridge's lock). */
    bool GetCapStrip (Rack_GLStrip& strip) const;
    /** False without a channel, and for a gain fader whose channel has no gain stage: no cap, no dragging. */
    bool CanAct() const;

    /** The channel's tapered value, 0 to 1 (message thread). */
    float GetLevel() const;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    void taperedLevelChanged (int channel, bool isGain) override;

    static constexpr int capHeight2D = 60;  ///< height of the cap painted with 2D graphics
    static constexpr int travelMargin = 70; ///< fader height minus the travel

private:
    void Refresh();
    void SetLevel (int channel, float level);
    float GetLevelOf (int channel) const;
    /** The server's default of a channel's level; false while the channel has none. */
    bool GetDefaultLevel (int channel, float& level) const;
    /** The channel of the fader under an x position of this fader (a sideways sweep); -1 for none. */
    int GetSweepTarget (int x) const;

    Rack_Document& document;
    const bool drawnByOpenGL;
    int channel = -1;
    bool isGain = false;
    bool dragging = false;
    bool resetting = false;
    std::map<int, float> startLevels;

    float capLeft = 0, capRight = 0, capHeight = 0, edgeWidth = 0, faderHeight = 0;
    std::atomic<float> takenLevel { 0.0f };
    std::atomic<bool> takenCanAct { false };

    JUCE_DECLARE_NON_COPYABLE (Rack_Fader)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    bool IsGain() const noexcept { return isGain; }
};
