#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

/** Reads this machine's network ID from the settings file "QX Network ID" (key "networkID"), which may be missing
    or empty. Every socket owner calls it when it is made. */
void Ntwk_LoadNetworkID();

/** This machine's network ID (32 lower-case hex digits) as last loaded; when there was none, a new one, written to
    the settings file at once. */
juce::String Ntwk_GetNetworkID();

/** This process's ID (32 lower-case hex digits), made on the first call and kept for the run. */
juce::String Ntwk_GetProcessID();

/** Opens one of the network layer's settings files: XML, case-sensitive keys, every change written at once. */
std::unique_ptr<juce::PropertiesFile> Ntwk_OpenSettingsFile (const juce::String& name);
