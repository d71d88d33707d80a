/*
 * Builds the framework's default face at the height asked for.
 */
#include "ui/strip/StripLookDefaults.h"

juce::Font StripLookDefaults::getArialFont (float height)
{
    return juce::Font (height);
}
