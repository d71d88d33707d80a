#pragma once

#include "tests/ui/UiTestAccess.h"
#include "ControlTestSupport.h"

#include "model/CMxBase.h"
#include "ui/strip/FaderScale.h"

#include <gtest/gtest.h>

#include <cmath>

/** The level a printed scale number names: infinity the bottom of the travel, "+6" a boost, a bare number a cut. */
inline float namedLevel (const juce::String& text)
{
    if (text == juce::String::fromUTF8 ("\xe2\x88\x9e"))
        return -144.0f;

    return text.startsWithChar ('+') ? text.getFloatValue() : -text.getFloatValue();
}

/** Drags a fader's cap from the bottom of its travel until its line lies on a row of its parent, as a user lines
    it up with a mark; answers the level the channel (an input or an aux bus) then has. */
inline float levelWithCapLineOn (KorvalaFader& fader, CMxBase& channel, int row)
{
    EXPECT_EQ (channel.SetFloatValue (kPropFaderLevelTapered, 0.0f, 0), kMxSuccess);
    const juce::Point<float> onLine { 14.0f, (float) fader.getCapLineY (0.0) };
    EXPECT_TRUE (fader.hitTest ((int) onLine.x, (int) onLine.y)) << "the window system asks before it presses";
    pressDragRelease (fader, onLine, { onLine.withY ((float) (row - fader.getY())) });
    return channel.GetFloatValue (kPropFaderLevel);
}

/** Checks a fader's scale against the fader: the top and bottom of the travel are marked, and each number stands
    on the row a user lines the cap up with to come nearest the level it names. */
inline void expectEveryNumberWhereTheFaderSetsIt (KorvalaFader& fader, CMxBase& channel, const FaderScale* scale,
                                                  float topLevel, const juce::String& what)
{
    ASSERT_NE (scale, nullptr) << what;
    const auto& marks = testAccess (*scale).getMarks();
    ASSERT_GE (marks.size(), 7u) << what;
    EXPECT_EQ (marks.front().y, fader.getY() + fader.getCapLineY (1.0)) << what << ": the top of the travel is marked";
    EXPECT_EQ (namedLevel (marks.front().text), topLevel) << what;
    EXPECT_EQ (marks.back().y, fader.getY() + fader.getCapLineY (0.0)) << what << ": and its bottom";

    for (const auto& mark : marks)
    {
        const auto named = namedLevel (mark.text);
        const auto miss = std::abs (levelWithCapLineOn (fader, channel, mark.y) - named);

        for (const auto beside : { mark.y - 1, mark.y + 1 })
            EXPECT_LE (miss, std::abs (levelWithCapLineOn (fader, channel, beside) - named))
                << what << ", mark " << mark.text << " at row " << mark.y << ", row " << beside;
    }
}
