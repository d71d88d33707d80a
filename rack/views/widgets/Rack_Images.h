#pragma once

#include "rack/views/widgets/Rack_ImageResource.h"
#include "rack/views/widgets/Rack_TextureImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <vector>

/** The process-wide cache of the rack's embedded pictures.

    It turns the bytes of an embedded picture into framework objects on first use and keeps them until shutdown:
    drawables, images (optionally with every alpha scaled), frames cut from filmstrips and texture images. Entries
    are never replaced or removed, so a returned pointer stays valid for the life of the cache. Every lookup runs
    under one lock, since the OpenGL render threads use the cache as well. Every getter answers null while the
    cache does not exist, and for an address that is no rack picture.
*/
class Rack_Images : public juce::DeletedAtShutdown
{
public:
    ~Rack_Images() override;

    /** Creates the cache when there is none. */
    static void CreateInstance() { (void) getInstance(); }

    /** The picture as a drawable (SVG or bitmap); the same object on every call. A picture that does not decode
        is tried again on the next call. */
    static const juce::Drawable* GetDrawable (Rack_Image resource);

    /** The bitmap with every alpha multiplied by the factor (a copy of its own when the factor is not 1). */
    static const juce::Image* GetImageWithAlpha (Rack_Image resource, float alphaFactor);

    /** Frame k of a filmstrip cut into n frames along its longer side. The frames are cut on the first call;
        later calls use them whatever n they pass. */
    static const juce::Image* GetFilmstripFrame (Rack_Image resource, int numFrames, int frameIndex);

    /** The picture as a texture image. */
    static Rack_TextureImage* GetTexture (Rack_Image resource);

private:
    Rack_Images() = default;

    juce::CriticalSection lock;
    std::map<std::pair<Rack_Image, float>, juce::Image> images;
    std::map<Rack_Image, std::unique_ptr<juce::Drawable>> drawables;
    std::map<Rack_Image, std::vector<juce::Image>> filmstrips;
    std::map<Rack_Image, std::unique_ptr<Rack_TextureImage>> textures;

    JUCE_DECLARE_SINGLETON (Rack_Images, false)
    JUCE_DECLARE_NON_COPYABLE (Rack_Images)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The byte size of the embedded picture; 0 for an address that is no rack picture. */
    static int GetResourceSize (Rack_Image resource);
};
