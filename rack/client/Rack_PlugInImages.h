#pragma once

#include "platform/files/RegularFileReader.h"

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <utility>

/** The process-wide cache of plug-in icons: PNG files named after the plug-ins, loaded once on first use, handed
    out by plug-in name and opacity factor.

    Icons come from the user's "Plug-In Icons" folder, and from the one that ships in the program's data folder only
    when the user's folder gave no icon at all. A file named "MissingImage.png" is the picture of plug-ins without an
    icon. Faded copies are made once per (name, factor) and kept; returned pointers stay valid until shutdown.
    Files that are not regular files, larger than maxFileSize or wider or taller than maxImageSide are skipped
    before they are decoded, and damaged files are refused by the decoder, so a stray file cannot stall, exhaust
    or crash the program. Message thread only.
*/
class Rack_PlugInImages : public juce::DeletedAtShutdown
{
public:
    /// bytes of the largest icon file read
    static constexpr juce::int64 maxFileSize = RegularFileReader::limitOf (RegularFileReader::Kind::icon);
    static constexpr int maxImageSide = 2048; ///< widest or tallest icon decoded

    /** An empty cache; GetInstance makes and loads the process-wide one. */
    Rack_PlugInImages() = default;
    ~Rack_PlugInImages() override;

    /** The process-wide cache, made and loaded from the icon folders on the first call. */
    static Rack_PlugInImages& GetInstance();

    /** The icon of a plug-in at an opacity factor: the icon under the name, else under "Vexa " + name; without
        one, the missing picture; other factors get a faded copy made once. Null when there is no picture at all. */
    const juce::Image* GetImage (const juce::String& plugInName, float factor);

    /** Loads the first folder, and the second only when the first yielded no picture. */
    void LoadFolders (const juce::File& primary, const juce::File& fallback);

    /** Loads every "*.png" file directly in the folder (the extension compared case-sensitively) under its name
        without the extension, at factor 1; answers how many decoded. A missing folder adds nothing. */
    int LoadFolder (const juce::File& folder);

    /** Stores a picture; "MissingImage" replaces the missing picture, any other name is kept only when its key is
        still free. */
    void AddImage (const juce::String& name, const juce::Image& image, float factor);

    /** Reads and decodes one icon file within the limits above; an invalid image when it does not qualify. */
    static juce::Image ReadIconFile (const juce::File& file);

private:
    using Key = std::pair<juce::String, float>;

    const juce::Image* Find (const juce::String& name, float factor) const;
    static juce::Image Faded (const juce::Image& image, float factor);

    std::map<Key, juce::Image> images;
    juce::Image missingImage;
    std::map<float, juce::Image> fadedMissingImages;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED (Rack_PlugInImages, false)
    JUCE_DECLARE_NON_COPYABLE (Rack_PlugInImages)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The number of (name, factor) entries. */
    int GetCount() const noexcept { return (int) images.size(); }
};
