#pragma once

#include "tools/ArtworkGenerator/ArtworkManifest.h"

#include <juce_core/juce_core.h>

/** The text of one of the rack's vector icons: an SVG document with its XML declaration, sized by the entry. */
juce::String makeRackSvg (const ArtworkManifest::Entry& entry);
