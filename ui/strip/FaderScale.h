#pragma once

#include "ui/strip/KorvalaFader.h"

#include <functional>
#include <vector>

/** The dB scale printed beside a channel fader: numbers from "+12" down to "70" and infinity, each on the row
    where the fader's cap line sets the level it names, with ticks dividing the travel between them. The rows come
    from the fader's own taper, so a fader that reaches +12 dB gets a scale of its own; faders with the same rows
    share one picture. Numbers below 0 dB are printed without their sign, as cuts. */
class FaderScale
{
public:
    /** A printed number: its text, the level it names in dB and the row of the fader's parent its text is
        centred on. */
    struct Mark
    {
        juce::String text;
        float level;
        int y;
    };

    /** The scale of a fader placed in its parent, whose position for a level in dB is levelToPosition. */
    FaderScale (KorvalaFader& fader, const std::function<float (float)>& levelToPosition);

    /** Draws the scale with its left edge at x of the fader's parent. */
    void draw (juce::Graphics& g, int x) const;

    /** The scale's width: the space between a fader and its meters. */
    static constexpr int width = 14;

private:
    juce::Image makePicture (const std::vector<int>& tickRows) const;

    std::vector<Mark> marks;
    juce::Image picture;
    int top = 0;

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The numbers, from the top of the fader's travel down. */
    const std::vector<Mark>& getMarks() const noexcept { return marks; }
};
