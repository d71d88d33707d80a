/*
 * Checks the path from a bundle folder to a description and from there to a running instance. The
 * tests write bundles into a temporary folder, let the format scan or describe them, then alter
 * the disk or the description and ask again. The format remembers skipped bundles between calls,
 * so the order of scans within a test matters. Descriptions are plain copies of what was read at
 * the time, which is why they can go stale and have to be checked again before use.
 */
#include "platform/plugins/VexaPluginFormat.h"

#include "TempHome.h"
#include "VexaPluginFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <vector>

// GoogleTest builds a new fixture for each test, so no skipped bundle carries over from one to the
// next. The member order matters: folder is initialised from temp, which therefore has to be
// declared first.
class VexaPluginFormatTest : public ::testing::Test
{
protected:
    TempHome temp;
    juce::File folder = temp.getHome().getChildFile ("plug-ins");
    VexaPluginFormat format;
};

TEST_F (VexaPluginFormatTest, ScansBundlesIntoDescriptionsAndSkipsBadOnes)
{
    const auto good = writeBundle (folder, "Vexa Test", testManifest);
    // The JSON breaks off after the first key, so the bundle exists and its manifest can be read
    // but not parsed.
    const auto broken = writeBundle (folder, "Vexa Broken", "{ \"name\": ");
    const auto empty = folder.getChildFile ("Vexa Empty.vst");
    const auto plainFile = folder.getChildFile ("Vexa File.vst");
    // Lies one level down, out of reach of the flat scan and found by the recursive search at the
    // end.
    const auto nested = writeBundle (folder.getChildFile ("Sub"), "Vexa Nested", testManifest);
    writeBundle (folder, ".Vexa Hidden", testManifest);
    ASSERT_TRUE (empty.createDirectory().wasOk());
    ASSERT_TRUE (plainFile.replaceWithText ("not a bundle"));

    juce::KnownPluginList list;
    juce::PluginDirectoryScanner scanner (list, format, juce::FileSearchPath (folder.getFullPathName()), false, {});
    juce::String name;

    while (scanner.scanNextFile (true, name))
    {
    }

    // Stops here on a wrong count, since the field checks below would otherwise compare an empty
    // description.
    ASSERT_EQ (list.getNumTypes(), 1);
    const auto description = list.getTypes().getFirst();
    EXPECT_EQ (description.name, "Vexa Test");
    EXPECT_EQ (description.pluginFormatName, "VST");
    EXPECT_EQ (description.category, "Dynamics");
    EXPECT_EQ (description.manufacturerName, "Brenmoor");
    EXPECT_EQ (description.version, "1.2.3");
    EXPECT_EQ (description.fileOrIdentifier, good.getFullPathName());
    // The id packs its four characters with the first in the lowest byte: Q is 0x51, X is 0x58, t
    // is 0x74 and s is 0x73, which gives 0x73745851.
    EXPECT_EQ ((uint32_t) description.uniqueId, 0x73745851u);
    EXPECT_EQ (description.deprecatedUid, description.uniqueId);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
    EXPECT_FALSE (description.isInstrument);

    // A scan never recurses unless asked, and never reads hidden entries.
    auto failed = scanner.getFailedFiles();
    // Sorting makes the comparison independent of the order in which the folder was listed. The
    // paths differ first at Broken, Empty and File, which is the order expected below.
    failed.sort (false);
    juce::StringArray expected;
    expected.addArray ({ broken.getFullPathName(), empty.getFullPathName(), plainFile.getFullPathName() });
    EXPECT_EQ (failed, expected);

    const auto skipped = format.getSkippedBundles();
    // The reasons are keyed by full path. The hidden and the nested bundle are missing from them
    // because the flat scan never offered them.
    EXPECT_EQ (skipped.size(), 3);
    EXPECT_TRUE (skipped[broken.getFullPathName()].contains ("not valid JSON"));
    EXPECT_TRUE (skipped[empty.getFullPathName()].contains ("holds no manifest.json"));
    EXPECT_TRUE (skipped[plainFile.getFullPathName()].contains ("not a plug-in bundle"));

    const auto recursive = format.searchPathsForPlugins (juce::FileSearchPath (folder.getFullPathName()), true);
    EXPECT_TRUE (recursive.contains (nested.getFullPathName()));
    // The good, broken, empty, plain-file and nested entries make five. Searching goes by name and
    // leaves judging the contents to the later scan, so the unusable ones count as well.
    EXPECT_EQ (recursive.size(), 5);
}

TEST_F (VexaPluginFormatTest, FollowsChangesToBundles)
{
    const auto bundle = writeBundle (folder, "Vexa Test", testManifest);
    juce::PluginDescription description;
    ASSERT_TRUE (VexaPluginFormat::describeBundle (bundle, description).wasOk());

    EXPECT_FALSE (format.pluginNeedsRescanning (description));
    EXPECT_TRUE (format.doesPluginStillExist (description));

    const auto manifest = VexaPluginManifest::getManifestFile (bundle);
    // Two seconds is enough to show even where file times are kept in whole seconds.
    ASSERT_TRUE (manifest.setLastModificationTime (manifest.getLastModificationTime() + juce::RelativeTime (2.0)));
    EXPECT_TRUE (format.pluginNeedsRescanning (description));

    // Replaced within the second of the scan by a FIFO or a folder, the manifest keeps the time described.
    for (const auto& replace :
         std::vector<std::function<bool()>> { [&]
                                              { return ::mkfifo (manifest.getFullPathName().toRawUTF8(), 0600) == 0; },
                                              [&] { return manifest.createDirectory().wasOk(); } })
    {
        // Clears what the previous round left: first the real manifest, then the FIFO.
        ASSERT_TRUE (manifest.deleteRecursively());
        ASSERT_TRUE (replace());
        // With the time put back, the time stamp cannot give the change away; the format has to
        // notice that the manifest is no longer a regular file. Opening a FIFO for reading would
        // also block until a writer turned up.
        ASSERT_TRUE (manifest.setLastModificationTime (description.lastFileModTime));
        EXPECT_TRUE (format.pluginNeedsRescanning (description));
    }

    ASSERT_TRUE (bundle.deleteRecursively());
    EXPECT_FALSE (format.doesPluginStillExist (description));

    // A failed scan of a bundle is remembered until a later scan of it succeeds.
    juce::OwnedArray<juce::PluginDescription> found;
    // The bundle is gone by now, so this scan finds nothing and records the path with a reason.
    format.findAllTypesForFile (found, bundle.getFullPathName());
    EXPECT_TRUE (found.isEmpty());
    EXPECT_TRUE (format.getSkippedBundles().containsKey (bundle.getFullPathName()));

    writeBundle (folder, "Vexa Test", testManifest);
    format.findAllTypesForFile (found, bundle.getFullPathName());
    // The array was still empty after the failed scan, so this one entry comes from the second.
    EXPECT_EQ (found.size(), 1);
    EXPECT_FALSE (format.getSkippedBundles().containsKey (bundle.getFullPathName()));
}

TEST_F (VexaPluginFormatTest, CreatesInstancesByDescription)
{
    const auto bundle = writeBundle (folder, "Vexa Test", testManifest);
    juce::PluginDescription description;
    ASSERT_TRUE (VexaPluginFormat::describeBundle (bundle, description).wasOk());

    juce::AudioPluginFormatManager manager;
    // The manager takes ownership of the format and deletes it, so it gets one of its own instead
    // of the fixture's member.
    manager.addFormat (new VexaPluginFormat());
    juce::String error;
    auto instance = manager.createPluginInstance (description, 48000.0, 256, error);

    ASSERT_NE (instance, nullptr) << error;
    EXPECT_TRUE (error.isEmpty());
    EXPECT_EQ (instance->getName(), "Vexa Test");
    EXPECT_EQ (instance->getSampleRate(), 48000.0);
    EXPECT_EQ (instance->getBlockSize(), 256);
    EXPECT_NE (VexaPluginInstance::from (instance.get()), nullptr);

    // The instance describes itself as the scan did, so it can be cloned from its own description.
    const auto own = instance->getPluginDescription();
    // Both the duplicate test and the identifier string have to match, since a host may look a
    // plug-in up by either.
    EXPECT_TRUE (own.isDuplicateOf (description));
    EXPECT_EQ (own.createIdentifierString(), description.createIdentifierString());
}

TEST_F (VexaPluginFormatTest, RefusesDescriptionsItCannotServe)
{
    const auto bundle = writeBundle (folder, "Vexa Test", testManifest);
    juce::PluginDescription description;
    ASSERT_TRUE (VexaPluginFormat::describeBundle (bundle, description).wasOk());

    // Each copy departs from the working description in one field, so each refusal can be put down
    // to that field.
    auto otherFormat = description;
    otherFormat.pluginFormatName = "AudioUnit";
    auto relativePath = description;
    relativePath.fileOrIdentifier = "Vexa Test.vst";
    auto otherPlugin = description;
    // The bundle on disk still holds QXts, as if another plug-in had been installed under the same
    // path after the scan.
    otherPlugin.uniqueId = VexaPluginManifest::uniqueIdFromText ("QXzz");
    auto missing = description;
    missing.fileOrIdentifier = folder.getChildFile ("Vexa Gone.vst").getFullPathName();

    const struct
    {
        // A reference, so the descriptions above have to outlive the table.
        const juce::PluginDescription& description;
        const char* reason;
    } cases[] = {
        { otherFormat, "is not a plug-in of the VST format" },
        { relativePath, "not a plug-in bundle" },
        { otherPlugin, "now holds the plug-in \"QXts\", not \"QXzz\"" },
        { missing, "not a plug-in bundle" },
    };

    for (const auto& c : cases)
    {
        // Fresh for each case, so a message from an earlier refusal cannot satisfy the check.
        juce::String error;
        EXPECT_EQ (VexaPluginFormat::createInstance (c.description, 44100.0, 512, error), nullptr) << c.reason;
        EXPECT_TRUE (error.contains (c.reason)) << error;
    }
}
