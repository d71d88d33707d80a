/*
 * Finds embedded bytes by scanning the original file names; the matching index also gives the
 * resource name that getNamedResource needs.
 */
#include "ui/look/ArtworkResources.h"

#include <KorvalaResources.h>

namespace ArtworkResources
{
Data find (const juce::String& fileName)
{
    for (int i = 0; i < KorvalaResources::namedResourceListSize; ++i)
    {
        if (fileName != KorvalaResources::originalFilenames[i])
            continue;

        Data data;
        // The call also writes the byte count into data.size.
        data.bytes = KorvalaResources::getNamedResource (KorvalaResources::namedResourceList[i], data.size);
        return data;
    }
    return {};
}
} // namespace ArtworkResources
