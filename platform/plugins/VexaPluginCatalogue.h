#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The default catalogue of DSP plug-ins that ships with the program, and its installer.

    The catalogue is the manifests embedded from resources/plugins (resource files named "Vexa *.json", one per
    plug-in, each named after its plug-in): the hidden channel plug-ins "Vexa Line Channel" ("QX9F") and "Vexa Mic
    Channel" ("QX9T"), the preamps "Vexa Clean Preamp" ("QXA1"), "Vexa Tube Preamp" ("QXA3") and "Vexa Transformer
    Preamp" ("QXAT"), and the insert effects "Vexa EQ", "Vexa Compressor", "Vexa Gate", "Vexa Reverb" and "Vexa
    Delay".
*/
class VexaPluginCatalogue
{
public:
    /** One embedded manifest. */
    struct Manifest
    {
        juce::String fileName; ///< the resource's file name, "<plug-in name>.json"
        juce::String json;     ///< the manifest text
    };

    /** The embedded manifests, sorted by file name. */
    static std::vector<Manifest> getDefaultManifests();

    /** Writes a bundle for every catalogue plug-in whose bundle is missing from the folder (created when
        missing). An existing entry of the bundle's name is never touched, even when it is broken, so the user's
        own bundles survive. Each bundle is assembled under a hidden temporary name and renamed into place, so an
        interrupted install leaves no half bundle. The names of the plug-ins written go to installed; a failure
        names every bundle that could not be written, the others are still installed. */
    static juce::Result installMissing (const juce::File& pluginsFolder, juce::StringArray* installed = nullptr);

    /** installMissing into the plug-ins folder. */
    static juce::Result installMissing (juce::StringArray* installed = nullptr);
};
