/*
 * Binds the two references that the getters hand out by address, so neither getter answers null.
 */
#include "PlaceholderApplicationServices.h"

PlaceholderApplicationServices::PlaceholderApplicationServices (SessionFileManager& manager,
                                                                juce::PropertiesFile& settings)
    : sessionFileManager (manager)
    , settingsFile (settings)
{
}
