#pragma once

#include "rack/client/Rack_Session_Listener.h"
#include "rack/views/framework/Rack_Section.h"

/** A small map of every insert slot of the whole mixer, shown on the snapshots page: one column per strip (a
    stereo pair is one column), one row per slot, each used slot filled by the state of its plug-in (off, on, on
    with a fault while a unit is online). A click opens the clicked slot on the plug-in editor page. Bursts of
    changes repaint once, 20 ms after the last, and nothing is repainted while hidden. Message thread only.
*/
class Rack_SmallOverview : public Rack_Section, public Rack_Session_Listener, public juce::Timer
{
public:
    explicit Rack_SmallOverview (Rack_Document& document);
    ~Rack_SmallOverview() override;

    /** Repaints 20 ms after the last of a burst of calls; nothing while hidden. */
    void RepaintSoon();

    /** The channel of the column under x, walking the strips from channel 0 (the channel after the last column
        when x lies beyond them). */
    int ChannelAt (float x) const;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;

    void effectNameChanged (int, int) override { RepaintSoon(); }
    void effectPowerChanged (int, int) override { RepaintSoon(); }
    void effectStatusChanged (int, int) override { RepaintSoon(); }

    void timerCallback() override;

private:
    float ColumnWidth() const;
    float RowHeight() const;

    JUCE_DECLARE_NON_COPYABLE (Rack_SmallOverview)
};
