#pragma once

#include "rack/client/Rack_Session_Listener.h"
#include "rack/views/framework/Rack_Section.h"

/** The base of the overview's layers: the bank's strips side by side, one column of equal width per strip,
    painted column by column, with the channel hit test and the labelled boxes the layers draw. A stereo pair
    takes one column and two channels. It also keeps the mouse position where the last gesture began and the
    latest one, for the layers that handle the mouse. Message thread only.
*/
class Rack_Overview_Background : public Rack_Section, public Rack_Session_Listener
{
public:
    explicit Rack_Overview_Background (Rack_Document& document);
    ~Rack_Overview_Background() override;

    /** The number of columns: the strips of the bank. */
    int GetNumColumns() const;
    /** The width of a column (0 without columns). */
    float GetColumnWidth() const;
    /** The channel of the strip under x, limited to the bank's columns; -1 without columns. A stereo pair's
        right half answers its left channel. */
    int GetChannelAtX (float x) const;
    /** The column showing a channel (either half of a pair), or -1 when the bank does not show it. */
    int GetColumnOfChannel (int channel) const;
    /** The channel after a strip's channel: 2 on for a stereo pair, else 1. */
    int GetNextStrip (int channel) const;

    /** Draws a labelled box: the frame (the selected one when selected), inset by 6 on every side when asked,
        and the text centred on it in one line. y advances by the full height. */
    void DrawLabelledFrame (juce::Graphics& g, int& y, const juce::String& text, bool selected, bool inset, int x,
                            int width, int height, int normalFrame, int selectedFrame) const;

    /** Draws one column; nothing in the base. */
    virtual void DrawColumn (juce::Graphics& g, int channel, float x, float width);
    /** Draws over all columns; nothing in the base. */
    virtual void PaintOverlay (juce::Graphics& g, float columnWidth);

    /** Calls DrawColumn for every column the clip region reaches, then PaintOverlay. */
    void paint (juce::Graphics& g) override;

    juce::Point<int> gestureStart;   ///< where the last gesture began
    juce::Point<int> latestPosition; ///< where the mouse was last seen in a gesture
};
