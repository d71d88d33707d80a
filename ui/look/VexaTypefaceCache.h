#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

/** Loads each embedded typeface once and hands out fonts of it. It also answers which embedded face stands for a
    family the program names ("Arial", "TradeGothic LT", "Helvetica Neue" and the faces' own families), so that
    text looks the same on every machine whatever fonts it has installed. Only characters an embedded face lacks
    are drawn from an installed face that has them (FallbackTypeface). */
class VexaTypefaceCache : public juce::DeletedAtShutdown
{
public:
    /** A font of the typeface loaded from this embedded font data, at height 14. The data is loaded once per
        address; data that is not a font gives the fallback face. */
    static juce::Font getFont (const void* data, int size);

    /** The typeface loaded from this embedded font data (null when the data is no font). */
    static juce::Typeface::Ptr getTypeface (const void* data, int size);

    /** The embedded typeface that stands for this font's family and style. Unknown families get the face that
        stands for "Arial"; null only when the program carries no fonts at all. */
    static juce::Typeface::Ptr findTypefaceFor (const juce::Font& font);
    static juce::Typeface::Ptr findTypeface (const juce::String& family, const juce::String& style);

    /** The embedded font file with this name (under resources/fonts), as a typeface. */
    static juce::Typeface::Ptr getEmbeddedTypeface (const juce::String& fileName);

    /** Font files of the three faces of the mixer window: body text, titles, condensed labels. */
    static constexpr const char* textFaceFile = "Roboto-Regular.ttf";
    static constexpr const char* titleFaceFile = "Roboto-Medium.ttf";
    static constexpr const char* labelFaceFile = "RobotoCondensed-Medium.ttf";

    ~VexaTypefaceCache() override;

private:
    VexaTypefaceCache() = default;

    juce::CriticalSection lock;
    std::map<const void*, juce::Typeface::Ptr> typefaces;

    // Made on the message thread at start-up in practice; fonts may be resolved on other threads too.
    JUCE_DECLARE_SINGLETON (VexaTypefaceCache, false)
    JUCE_DECLARE_NON_COPYABLE (VexaTypefaceCache)
};
