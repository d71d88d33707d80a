/*
 * Presents manifest bundles to JUCE as a plug-in format. A search collects paths by name,
 * findAllTypesForFile loads the manifest at each path into a description, and createInstance later
 * loads the manifest again to build the plug-in. Incoming path texts pass through bundleOf first.
 * Refused bundles are kept with their reason in skipped, which is shared under skippedLock.
 */
#include "VexaPluginFormat.h"

#include "VexaPluginInstance.h"
#include "VexaPluginManifest.h"
#include "platform/paths/Paths.h"

#include <sys/stat.h>

#include <iostream>

namespace
{
juce::File bundleOf (const juce::String& fileOrIdentifier)
{
    // A relative path names nothing here; juce::File must not be given one.
    return juce::File::isAbsolutePath (fileOrIdentifier) ? juce::File (fileOrIdentifier) : juce::File();
}

// Serves both scanning and creation, so an instance carries the same fields as a scan of the same
// manifest would give.
juce::PluginDescription makeDescription (const VexaPluginManifest& manifest, const juce::File& bundle)
{
    juce::PluginDescription description;
    description.name = manifest.name;
    description.descriptiveName = manifest.name;
    description.pluginFormatName = VexaPluginFormat::formatName;
    description.category = manifest.category;
    description.manufacturerName = manifest.manufacturer;
    description.version = manifest.version;
    description.fileOrIdentifier = bundle.getFullPathName();
    // The time is that of the manifest file, not of the bundle folder, because
    // pluginNeedsRescanning compares it with the same file.
    description.lastFileModTime = VexaPluginManifest::getManifestFile (bundle).getLastModificationTime();
    description.lastInfoUpdateTime = juce::Time::getCurrentTime();
    description.uniqueId = manifest.uniqueId;
    description.deprecatedUid = manifest.uniqueId;
    description.isInstrument = false;
    // One channel count serves both directions: a manifest with 2 channels is described as 2 in, 2
    // out.
    description.numInputChannels = manifest.numChannels;
    description.numOutputChannels = manifest.numChannels;
    return description;
}

void collectBundles (const juce::File& folder, bool recursive, juce::StringArray& found)
{
    // The listing itself is not recursive; the descent is done by hand so that the inside of a
    // bundle is not searched.
    for (const auto& child :
         folder.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false))
    {
        // Anything with this ending is collected, even a plain file, and its content is judged
        // later when it is loaded. Linked bundles are collected too, but other linked folders are
        // not entered, since a link to a parent folder would make the recursion go round in
        // circles.
        if (child.getFileName().endsWith (".vst"))
            found.add (child.getFullPathName());
        else if (recursive && child.isDirectory() && ! child.isSymbolicLink())
            collectBundles (child, true, found);
    }
}
} // namespace

const juce::String VexaPluginFormat::formatName ("VST");

VexaPluginFormat::VexaPluginFormat() = default;

VexaPluginFormat::~VexaPluginFormat() = default;

juce::Result VexaPluginFormat::describeBundle (const juce::File& bundle, juce::PluginDescription& result)
{
    VexaPluginManifest manifest;
    const auto loaded = VexaPluginManifest::loadFromBundle (bundle, manifest);

    // On failure result keeps what it held, so callers must look at the returned Result first.
    if (loaded.wasOk())
        result = makeDescription (manifest, bundle);

    return loaded;
}

std::unique_ptr<VexaPluginInstance> VexaPluginFormat::createInstance (const juce::PluginDescription& description,
                                                                      double sampleRate, int blockSize,
                                                                      juce::String& error)
{
    if (description.pluginFormatName != formatName)
    {
        error = "\"" + description.name + "\" is not a plug-in of the " + formatName + " format";
        return nullptr;
    }

    const auto bundle = bundleOf (description.fileOrIdentifier);
    VexaPluginManifest manifest;
    // Read again from disk rather than taken from the description, because the bundle may have
    // changed since it was scanned.
    const auto loaded = VexaPluginManifest::loadFromBundle (bundle, manifest);

    if (loaded.failed())
    {
        error = "\"" + description.fileOrIdentifier + "\": " + loaded.getErrorMessage();
        return nullptr;
    }

    // The path alone does not identify a plug-in: another one may have been put there since.
    // Without this test a stored description could load a different plug-in under the old one's
    // settings.
    if (manifest.uniqueId != description.uniqueId)
    {
        error = "\"" + description.fileOrIdentifier + "\" now holds the plug-in \""
                + VexaPluginManifest::uniqueIdToText (manifest.uniqueId) + "\", not \""
                + VexaPluginManifest::uniqueIdToText (description.uniqueId) + "\"";
        return nullptr;
    }

    // The instance gets a description made from the manifest just read, so a changed version or
    // channel count replaces what the caller's description says.
    auto instance = std::make_unique<VexaPluginInstance> (manifest, makeDescription (manifest, bundle));
    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    // Clears any text the caller's string held before, so an empty error goes with a valid
    // instance.
    error.clear();
    return instance;
}

juce::StringPairArray VexaPluginFormat::getSkippedBundles() const
{
    // Returns a copy made under the lock, so the caller can walk it while a scan goes on changing
    // the original.
    const juce::ScopedLock lock (skippedLock);
    return skipped;
}

//==============================================================================
juce::String VexaPluginFormat::getName() const
{
    return formatName;
}

void VexaPluginFormat::findAllTypesForFile (juce::OwnedArray<juce::PluginDescription>& results,
                                            const juce::String& fileOrIdentifier)
{
    juce::PluginDescription description;
    // The manifest is loaded before the lock is taken, so getSkippedBundles does not have to wait
    // for the disk.
    const auto described = describeBundle (bundleOf (fileOrIdentifier), description);
    const juce::ScopedLock lock (skippedLock);

    if (described.wasOk())
    {
        // The key is the text exactly as passed in. A bundle that loads now loses the refusal
        // noted for it earlier.
        skipped.remove (juce::StringRef (fileOrIdentifier));
        results.add (new juce::PluginDescription (description));
        return;
    }

    skipped.set (fileOrIdentifier, described.getErrorMessage());
    std::cout << "[VexaPluginFormat::findAllTypesForFile] skipped \"" << fileOrIdentifier
              << "\": " << described.getErrorMessage() << std::endl;
}

bool VexaPluginFormat::fileMightContainThisPluginType (const juce::String& fileOrIdentifier)
{
    return VexaPluginManifest::isBundleFolder (bundleOf (fileOrIdentifier));
}

juce::String VexaPluginFormat::getNameOfPluginFromIdentifier (const juce::String& fileOrIdentifier)
{
    const auto bundle = bundleOf (fileOrIdentifier);
    // Text that is no absolute path comes back unchanged, while "/x/Vexa EQ.vst" gives "Vexa EQ".
    return bundle == juce::File() ? fileOrIdentifier : bundle.getFileNameWithoutExtension();
}

bool VexaPluginFormat::pluginNeedsRescanning (const juce::PluginDescription& description)
{
    // The time has whole seconds: a manifest replaced within the second of the last scan would pass for the one
    // described, so anything but a regular file there is scanned again, which says why it is refused.
    const auto manifest = VexaPluginManifest::getManifestFile (bundleOf (description.fileOrIdentifier));
    // The word struct is needed here, because the function stat hides the type of the same name.
    struct stat info
    {
    };

    // The times are compared only once stat has found a regular file. stat follows links, so a
    // link to a regular file passes. Any difference counts, an older time included, as when a
    // backup is restored.
    return ::stat (manifest.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode)
           || manifest.getLastModificationTime() != description.lastFileModTime;
}

bool VexaPluginFormat::doesPluginStillExist (const juce::PluginDescription& description)
{
    const auto bundle = bundleOf (description.fileOrIdentifier);
    // Both parts are needed: a bundle folder that has lost its manifest counts as gone.
    return VexaPluginManifest::isBundleFolder (bundle) && VexaPluginManifest::getManifestFile (bundle).existsAsFile();
}

bool VexaPluginFormat::canScanForPlugins() const
{
    return true;
}

bool VexaPluginFormat::isTrivialToScan() const
{
    return true;
}

juce::StringArray VexaPluginFormat::searchPathsForPlugins (const juce::FileSearchPath& directoriesToSearch,
                                                           bool recursive, bool)
{
    juce::StringArray found;

    for (int i = 0; i < directoriesToSearch.getNumPaths(); ++i)
        collectBundles (directoriesToSearch[i], recursive, found);

    // Overlapping search folders can find one bundle twice. Case is respected, so "A.vst" and
    // "a.vst" both stay, and sorting makes the order independent of how the file system lists its
    // entries.
    found.removeDuplicates (false);
    found.sort (false);
    return found;
}

juce::FileSearchPath VexaPluginFormat::getDefaultLocationsToSearch()
{
    return juce::FileSearchPath (Paths::getPlugInsFolder().getFullPathName());
}

bool VexaPluginFormat::requiresUnblockedMessageThreadDuringCreation (const juce::PluginDescription&) const
{
    return false;
}

void VexaPluginFormat::createPluginInstance (const juce::PluginDescription& description, double initialSampleRate,
                                             int initialBufferSize, PluginCreationCallback callback)
{
    juce::String error;
    // The instance is made within this call, and the callback runs on the same thread before it
    // returns. It receives either an instance with an empty error or null with the reason.
    auto instance = createInstance (description, initialSampleRate, initialBufferSize, error);
    callback (std::move (instance), error);
}
