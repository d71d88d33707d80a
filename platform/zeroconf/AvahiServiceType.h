#pragma once

#include <juce_core/juce_core.h>

#include <string>

/** DNS-SD service types are written "_name._tcp." in the program and without the final dot for Avahi. */
inline std::string avahiType (const juce::String& type)
{
    return (type.endsWithChar ('.') ? type.dropLastCharacters (1) : type).toStdString();
}
