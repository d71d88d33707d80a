#pragma once

#include <juce_core/juce_core.h>

/** Embedded artwork, looked up by the file name it has under resources/ (for example "fader_cap.png"). */
namespace ArtworkResources
{
/** The encoded bytes of one embedded file. */
struct Data
{
    const void* bytes = nullptr;
    int size = 0;

    bool isValid() const noexcept { return bytes != nullptr && size > 0; }
};

/** The embedded file with this name, or invalid data when nothing of that name is embedded. */
Data find (const juce::String& fileName);
} // namespace ArtworkResources
