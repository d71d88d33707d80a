/*
 * Picks the plug-in manifests out of the embedded resources and writes each as a bundle into a
 * folder. installMissing passes the entries of getDefaultManifests one by one to installBundle,
 * which returns failures as a Result and reports a new bundle through its written flag. A failed
 * entry does not stop the ones after it.
 */
#include "VexaPluginCatalogue.h"

#include "KorvalaResources.h"
#include "VexaPluginManifest.h"
#include "platform/paths/Paths.h"

#include <algorithm>

namespace
{
juce::Result installBundle (const juce::File& folder, const VexaPluginCatalogue::Manifest& entry, bool& written)
{
    written = false;
    VexaPluginManifest manifest;

    if (const auto parsed = VexaPluginManifest::parse (entry.json, manifest); parsed.failed())
        return juce::Result::fail (entry.fileName + ": " + parsed.getErrorMessage());

    // The bundle is named after the plug-in name inside the manifest, not after the resource file,
    // so the text has to parse first.
    const auto bundle = folder.getChildFile (VexaPluginManifest::getBundleName (manifest.name));

    // exists() follows links and is false for a dangling one; the second test makes such a link
    // count as an existing entry too.
    if (bundle.exists() || bundle.isSymbolicLink())
        return juce::Result::ok();

    // Lies in the same folder as the bundle, so the final move is a rename within one file system.
    // The leading dot and the ending keep bundle searches from picking it up.
    const auto partial = folder.getChildFile ("." + bundle.getFileName() + ".installing");

    // The order matters: a leftover of an interrupted install is cleared, the folder is made, the
    // manifest is written, and only then does the bundle get its real name. The first step that
    // fails ends the chain.
    if ((partial.exists() && ! partial.deleteRecursively()) || ! partial.createDirectory()
        || ! VexaPluginManifest::getManifestFile (partial).replaceWithText (entry.json, false, false, "\n")
        || ! partial.moveFileTo (bundle))
    {
        partial.deleteRecursively();
        return juce::Result::fail ("\"" + bundle.getFullPathName() + "\" could not be written");
    }

    written = true;
    return juce::Result::ok();
}
} // namespace

std::vector<VexaPluginCatalogue::Manifest> VexaPluginCatalogue::getDefaultManifests()
{
    std::vector<Manifest> manifests;

    for (int i = 0; i < KorvalaResources::namedResourceListSize; ++i)
    {
        const juce::String fileName (KorvalaResources::originalFilenames[i]);

        if (! fileName.startsWith ("Vexa ") || ! fileName.endsWith (".json"))
            continue;

        int size = 0;
        const auto* data = KorvalaResources::getNamedResource (KorvalaResources::namedResourceList[i], size);
        manifests.push_back ({ fileName, juce::String::fromUTF8 (data, size) });
    }

    std::sort (manifests.begin(), manifests.end(),
               [] (const Manifest& a, const Manifest& b) { return a.fileName < b.fileName; });
    return manifests;
}

juce::Result VexaPluginCatalogue::installMissing (const juce::File& pluginsFolder, juce::StringArray* installed)
{
    if (! pluginsFolder.createDirectory())
        return juce::Result::fail ("the plug-ins folder \"" + pluginsFolder.getFullPathName() + "\" could not be made");

    juce::StringArray problems;

    for (const auto& entry : getDefaultManifests())
    {
        bool written = false;
        const auto result = installBundle (pluginsFolder, entry, written);

        // An entry that was already there succeeds with written still false, so it is not listed.
        // "Vexa EQ.json" is listed as "Vexa EQ".
        if (result.failed())
            problems.add (result.getErrorMessage());
        else if (written && installed != nullptr)
            installed->add (entry.fileName.upToLastOccurrenceOf (".json", false, false));
    }

    return problems.isEmpty() ? juce::Result::ok() : juce::Result::fail (problems.joinIntoString ("; "));
}

juce::Result VexaPluginCatalogue::installMissing (juce::StringArray* installed)
{
    return installMissing (Paths::getPlugInsFolder(), installed);
}
