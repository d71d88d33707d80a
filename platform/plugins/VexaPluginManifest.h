#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** Everything a DSP plug-in bundle declares about its plug-in, read from the bundle's manifest.

    A bundle is a folder "<name>.vst" in the plug-ins folder holding "manifest.json". No code is ever loaded from a
    bundle: the manifest alone makes the plug-in. The manifest is JSON:

        {
          "name": "Vexa Reverb",            plug-in name, 1-63 bytes, no "/", "\" or control characters
          "uniqueId": "QXRV",               four printable ASCII characters, the lowest byte first
          "category": "Reverb",             optional, comma-separated categories
          "manufacturer": "Brenmoor",       optional
          "version": "1.0.2",               optional, one to three numbers 0-99 separated by "."
          "channels": 2,                    optional, 1 or 2 (inputs and outputs)
          "latency": 0,                     optional, the initial delay in samples
          "editor": { "width": 480, "height": 300 },   optional; without it the plug-in has no editor
          "usesChunks": true,               optional; program files then carry a chunk, else a parameter list
          "vendor": { "channelQuery": 1, "delayCompExceeded": 0, "preampSupport": 2 },   optional answers
          "parameters": [
            { "id": "mix", "name": "Mix", "min": 0, "max": 100, "default": 30, "unit": "%", "decimals": 0 },
            { "id": "freq", "name": "Frequency", "min": 20, "max": 20000, "default": 1000, "unit": "Hz",
              "scale": "log" },
            { "id": "type", "name": "Type", "texts": [ "Room", "Hall" ], "default": 1 }
          ],
          "programs": [ { "name": "Small Room", "values": { "type": 0, "mix": 20 } } ]
        }

    A parameter with "texts" is stepped: its values are the indexes of its texts. Program values are given in the
    parameters' own units (indexes for stepped ones); parameters a program leaves out keep their defaults. A
    manifest without programs has one program named "Default". Unknown keys are ignored, and nothing in a manifest
    is ever used as a file path.
*/
class VexaPluginManifest
{
public:
    /** One parameter of the plug-in. */
    struct Parameter
    {
        juce::String id;           ///< stable identifier, letters, digits and "_"
        juce::String name;         ///< display name
        juce::String unit;         ///< unit appended to the value text, may be empty
        double minimum = 0.0;      ///< lowest value (0 for a stepped parameter)
        double maximum = 1.0;      ///< highest value (text count - 1 for a stepped parameter)
        double defaultValue = 0.0; ///< value at start, within the range
        int decimals = 1;          ///< decimals of the value text
        bool logarithmic = false;  ///< values spread logarithmically over the normalized range
        juce::StringArray texts;   ///< value texts of a stepped parameter, empty for a continuous one

        /** True when the parameter has value texts. */
        bool isStepped() const { return ! texts.isEmpty(); }

        /** The normalized (0..1) position of a value. */
        float toNormalized (double value) const;

        /** The value at a normalized position (a text index for a stepped parameter). */
        double fromNormalized (float normalized) const;

        /** The display text of a normalized position: the value text, or the number with its unit. */
        juce::String getText (float normalized) const;

        /** The normalized position a display text stands for: one of the value texts, a step's index, or a JSON
            number (NumberText) with or without the unit; nothing for any other text. */
        std::optional<float> parseText (const juce::String& text) const;
    };

    /** One program: a name and a normalized value per parameter. */
    struct Program
    {
        juce::String name;                   ///< the program's name
        std::vector<float> normalizedValues; ///< one per parameter, in parameter order
    };

    /** The answers the plug-in gives to the host's vendor-specific calls; an empty answer means the plug-in
        does not handle that call. */
    struct VendorAnswers
    {
        std::optional<int32_t> channelQuery;      ///< query 506 with value 0
        std::optional<int32_t> delayCompExceeded; ///< query 506 with value 1
        std::optional<int64_t> preampSupport;     ///< 'CHSP'
    };

    //==============================================================================
    /** Reads a manifest from its JSON text; on failure the result says why and the target is left unspecified. */
    static juce::Result parse (const juce::String& jsonText, VexaPluginManifest& result);

    /** Reads the manifest of a bundle folder; fails with the reason when the folder is no bundle, the manifest is
        missing, too large or invalid. */
    static juce::Result loadFromBundle (const juce::File& bundle, VexaPluginManifest& result);

    /** The manifest file inside a bundle folder. */
    static juce::File getManifestFile (const juce::File& bundle);

    /** True when the file is named like a bundle ("*.vst") and is a folder. */
    static bool isBundleFolder (const juce::File& file);

    /** The folder name of the bundle that holds a plug-in of the given name. */
    static juce::String getBundleName (const juce::String& pluginName) { return pluginName + ".vst"; }

    /** The 32-bit unique id spelled by four characters, the first character in the lowest byte. */
    static int32_t uniqueIdFromText (const juce::String& fourCharacters);

    /** The four characters of a unique id, the lowest byte first. */
    static juce::String uniqueIdToText (int32_t uniqueId);

    //==============================================================================
    /** The plug-in's version as one number: major x 10000 + minor x 100 + patch. */
    int getVersionNumber() const;

    /** True when the plug-in has an editor. */
    bool hasEditor() const { return editorWidth > 0 && editorHeight > 0; }

    /** The index of the parameter with the given id, or -1. */
    int indexOfParameter (const juce::String& id) const;

    juce::String name;                 ///< the plug-in's name
    int32_t uniqueId = 0;              ///< the 32-bit unique id
    juce::String category;             ///< comma-separated categories
    juce::String manufacturer;         ///< the maker's name
    juce::String version = "1.0";      ///< version text
    int numChannels = 2;               ///< inputs and outputs, 1 or 2
    int latencySamples = 0;            ///< initial delay in samples
    int editorWidth = 0;               ///< editor width, 0 without an editor
    int editorHeight = 0;              ///< editor height, 0 without an editor
    bool usesChunks = false;           ///< program files carry a chunk rather than a parameter list
    VendorAnswers vendor;              ///< answers to the vendor-specific calls
    std::vector<Parameter> parameters; ///< the parameters in index order
    std::vector<Program> programs;     ///< at least one program
};
