#pragma once

#include "rack/views/widgets/Rack_TextureImage.h"

/** What Rack_TextureImage keeps for its tests. */
struct Rack_TextureImage::TestAccess
{
    const Rack_TextureImage& self;

    const std::vector<juce::uint8>& GetPixels() const noexcept { return self.GetPixels(); }
};
