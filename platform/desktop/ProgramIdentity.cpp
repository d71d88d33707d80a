/*
 * Supplies the program's name as fixed text, and its version and desktop id from build
 * definitions.
 */
#include "ProgramIdentity.h"

juce::String ProgramIdentity::getName()
{
    return "Korvala";
}

juce::String ProgramIdentity::getVersion()
{
    return KORVALA_VERSION;
}

juce::String ProgramIdentity::getNameAndVersion()
{
    return getName() + " " + getVersion();
}

juce::String ProgramIdentity::getDesktopId()
{
    return KORVALA_DESKTOP_ID;
}
