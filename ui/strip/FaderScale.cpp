#include "ui/strip/FaderScale.h"

#include "ui/widgets/Filmstrip.h"

namespace
{
struct Printed
{
    const char* text;
    float level;
};

// Every taper starts at -144 dB, printed as infinity.
const Printed numbers[] = { { "+12", 12.0f }, { "+6", 6.0f },   { "0", 0.0f },
                            { "6", -6.0f },   { "12", -12.0f }, { "18", -18.0f },
                            { "35", -35.0f }, { "70", -70.0f }, { "\xe2\x88\x9e", -144.0f } };

const juce::Colour textColour (0xffbbbbbb);

// The numbers keep clear of the cap's edge and shadow when the cap stands at them; the ticks reach in to it, and
// keep this far from the numbers' rows.
constexpr int textX = 2, minimumTickGap = 6;
constexpr float numberFontHeight = 9.0f, infinityFontHeight = 11.0f;

juce::Font fontFor (const FaderScale::Mark& mark)
{
    return juce::Font (mark.level <= numbers[std::size (numbers) - 1].level ? infinityFontHeight : numberFontHeight);
}
} // namespace

FaderScale::FaderScale (KorvalaFader& fader, const std::function<float (float)>& levelToPosition)
{
    const auto rowOf = [&] (float level) { return fader.getY() + fader.getCapLineY (levelToPosition (level)); };

    for (const auto& number : numbers)
    {
        // Numbers above the top of the travel would all sit at the top: only the lowest of them is printed.
        if (! marks.empty() && levelToPosition (number.level) >= 1.0f)
            marks.pop_back();

        marks.push_back ({ juce::String::fromUTF8 (number.text), number.level, rowOf (number.level) });
    }

    // Between two numbers, ticks divide the travel in thirds, or in halves where thirds would crowd the numbers.
    std::vector<int> tickRows;

    for (size_t i = 1; i < marks.size(); ++i)
    {
        const auto upper = marks[i - 1].y, gap = marks[i].y - upper;
        const auto parts = gap >= 3 * minimumTickGap ? 3 : (gap >= 2 * minimumTickGap ? 2 : 1);

        for (int k = 1; k < parts; ++k)
            tickRows.push_back (upper + juce::roundToInt ((float) gap * (float) k / (float) parts));
    }

    top = marks.front().y - (int) fontFor (marks.front()).getHeight() / 2 - 1;

    // Faders with the same rows share the picture.
    juce::String key ("fader scale");

    for (const auto& mark : marks)
        key << " " << mark.text << "@" << mark.y;

    for (const auto row : tickRows)
        key << " tick@" << row;

    key << " top@" << top;
    const auto hash = key.hashCode64();
    picture = juce::ImageCache::getFromHashCode (hash);

    if (! picture.isValid())
    {
        picture = makePicture (tickRows);
        juce::ImageCache::addImageToCache (picture, hash);
    }
}

juce::Image FaderScale::makePicture (const std::vector<int>& tickRows) const
{
    const auto& lowest = marks.back();
    const auto bottom = lowest.y + (int) fontFor (lowest).getHeight() / 2 + 2;
    juce::Image image (juce::Image::ARGB, width, bottom - top, true);
    juce::Graphics g (image);
    g.setColour (textColour);

    for (const auto& mark : marks)
    {
        const auto font = fontFor (mark);
        const auto height = (int) font.getHeight();
        g.setFont (font);
        g.drawFittedText (mark.text, textX, mark.y - top - height / 2, width - textX, height, juce::Justification::left,
                          1, 0.7f);
    }

    const auto tick = juce::Filmstrip::fromArtwork ("scale_tick.png", 5, 1)->getFrame (0);

    for (const auto row : tickRows)
        g.drawImageAt (tick, 0, row - top);

    return image;
}

void FaderScale::draw (juce::Graphics& g, int x) const
{
    g.drawImageAt (picture, x, top);
}
