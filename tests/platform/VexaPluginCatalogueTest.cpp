/*
 * Checks the default manifests twice over: first as parsed text, then as bundles on disk. The
 * first two tests parse each entry and look at ids, names and vendor answers without touching a
 * folder. The last two run the installer inside a temporary home and inspect what it wrote, one of
 * them by scanning the result through the real plug-in format. The expected totals hang together,
 * so adding or dropping a manifest means changing the counts in several tests.
 */
#include "platform/paths/Paths.h"
#include "platform/plugins/VexaPluginCatalogue.h"
#include "platform/plugins/VexaPluginFormat.h"

#include "TempHome.h"
#include "VexaPluginFixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
// Keys each parsed manifest by the text form of its id. Two manifests sharing an id would collapse
// into one entry here, the later replacing the earlier, so the uniqueness check lives in the test
// that walks the raw entries.
std::map<juce::String, VexaPluginManifest> catalogueById()
{
    std::map<juce::String, VexaPluginManifest> manifests;

    for (const auto& entry : VexaPluginCatalogue::getDefaultManifests())
    {
        const auto manifest = parseManifest (entry.json);
        manifests[VexaPluginManifest::uniqueIdToText (manifest.uniqueId)] = manifest;
    }

    return manifests;
}

// Starts from an empty list on each call, so the count reflects what is on disk now. A failed file
// is reported as a test failure, yet the count is still returned and the caller's own check runs
// too.
int scan (const juce::File& folder)
{
    VexaPluginFormat format;
    juce::KnownPluginList list;
    juce::PluginDirectoryScanner scanner (list, format, juce::FileSearchPath (folder.getFullPathName()), false, {});
    juce::String name;

    // The body is empty because each step leaves its outcome in the list or among the scanner's
    // failed files.
    while (scanner.scanNextFile (true, name))
    {
    }

    EXPECT_TRUE (scanner.getFailedFiles().isEmpty()) << scanner.getFailedFiles().joinIntoString (", ");
    return list.getNumTypes();
}
} // namespace

TEST (VexaPluginCatalogue, EveryManifestIsValidAndNamedAfterItsPlugin)
{
    const auto entries = VexaPluginCatalogue::getDefaultManifests();
    std::set<int32_t> ids;

    ASSERT_EQ (entries.size(), 10u);

    for (const auto& entry : entries)
    {
        const auto manifest = parseManifest (entry.json);
        // The install test derives each bundle's name from this file name, so the two must agree.
        EXPECT_EQ (entry.fileName, manifest.name + ".json");
        EXPECT_TRUE (manifest.name.startsWith ("Vexa ")) << manifest.name;
        EXPECT_FALSE (manifest.parameters.empty()) << manifest.name;
        // insert() answers false in its second member when the id is already in the set, which
        // exposes a duplicate.
        EXPECT_TRUE (ids.insert (manifest.uniqueId).second) << manifest.name;
    }
}

TEST (VexaPluginCatalogue, HoldsTheChannelAndPreampPlugins)
{
    const auto catalogue = catalogueById();

    // The hidden channel plug-ins answer the channel query and have no editor; parameter 0 of the line channel is
    // the switch the host sets to 1.0 for line inputs.
    for (const auto* id : { "QX9F", "QX9T" })
    {
        // at() throws on a missing key, so presence is asserted before the lookup.
        ASSERT_EQ (catalogue.count (id), 1u) << id;
        const auto& manifest = catalogue.at (id);
        // Comparing the optional with a number also fails when it is empty, so this covers both
        // presence and value.
        EXPECT_EQ (manifest.vendor.channelQuery, 1) << id;
        EXPECT_EQ (manifest.vendor.delayCompExceeded, 0) << id;
        EXPECT_FALSE (manifest.vendor.preampSupport.has_value()) << id;
        EXPECT_FALSE (manifest.hasEditor()) << id;
    }

    EXPECT_EQ (catalogue.at ("QX9F").name, "Vexa Line Channel");
    EXPECT_EQ (catalogue.at ("QX9T").name, "Vexa Mic Channel");
    EXPECT_EQ (catalogue.at ("QX9F").parameters[0].getText (1.0f), "On");

    // The custom preamps support the preamp calls and show an editor.
    for (const auto* id : { "QXA1", "QXA3", "QXAT" })
    {
        ASSERT_EQ (catalogue.count (id), 1u) << id;
        const auto& manifest = catalogue.at (id);
        EXPECT_TRUE (manifest.vendor.preampSupport == 1 || manifest.vendor.preampSupport == 2) << id;
        // Presence is enough here; the answer itself may differ between preamps.
        EXPECT_TRUE (manifest.vendor.channelQuery.has_value()) << id;
        EXPECT_TRUE (manifest.hasEditor()) << id;
    }

    // Everything else is an insert effect, which answers no preamp call.
    int inserts = 0;

    for (const auto& [id, manifest] : catalogue)
    {
        if (id.startsWith ("QX9") || id.startsWith ("QXA"))
            continue;

        ++inserts;
        EXPECT_FALSE (manifest.vendor.preampSupport.has_value()) << id;
        EXPECT_FALSE (manifest.vendor.channelQuery.has_value()) << id;
        EXPECT_TRUE (manifest.hasEditor()) << id;
    }

    // Two channels, three preamps and five inserts add up to the ten manifests. An extra id under
    // a skipped prefix would go unnoticed in the loop but would upset this sum.
    EXPECT_EQ (inserts, 5);
}

TEST (VexaPluginCatalogue, InstallsOnlyMissingBundles)
{
    const TempHome temp;
    const auto folder = temp.getHome().getChildFile ("plug-ins");
    juce::StringArray installed;

    ASSERT_TRUE (VexaPluginCatalogue::installMissing (folder, &installed).wasOk());
    EXPECT_EQ (installed.size(), 10);
    EXPECT_EQ (scan (folder), 10);

    for (const auto& entry : VexaPluginCatalogue::getDefaultManifests())
    {
        const auto bundle = folder.getChildFile (entry.fileName.replace (".json", ".vst"));
        // The manifest is written word for word, so the file can be compared with the catalogue
        // text directly.
        EXPECT_EQ (VexaPluginManifest::getManifestFile (bundle).loadFileAsString(), entry.json) << entry.fileName;
    }

    // The user's changed bundle and a broken one stay as they are; only the deleted one comes back.
    const auto reverb = VexaPluginManifest::getManifestFile (folder.getChildFile ("Vexa Reverb.vst"));
    const auto ownReverb = withReplaced (reverb.loadFileAsString(), "\"latency\": 0", "\"latency\": 64");
    ASSERT_TRUE (reverb.replaceWithText (ownReverb, false, false, "\n"));
    const auto gate = VexaPluginManifest::getManifestFile (folder.getChildFile ("Vexa Gate.vst"));
    // Deleting just the manifest leaves the bundle folder standing. The installer goes by that
    // folder, which is why the gate is not repaired below.
    ASSERT_TRUE (gate.deleteFile());
    ASSERT_TRUE (folder.getChildFile ("Vexa EQ.vst").deleteRecursively());
    // Plants a leftover of an interrupted install. The checks at the end want this folder gone and
    // its stale file kept out of the finished bundle.
    ASSERT_TRUE (folder.getChildFile (".Vexa EQ.vst.installing/stale").create().wasOk());

    installed.clear();
    ASSERT_TRUE (VexaPluginCatalogue::installMissing (folder, &installed).wasOk());
    EXPECT_EQ (installed, juce::StringArray ("Vexa EQ"));
    EXPECT_EQ (reverb.loadFileAsString(), ownReverb);
    EXPECT_FALSE (gate.exists());
    EXPECT_TRUE (VexaPluginManifest::getManifestFile (folder.getChildFile ("Vexa EQ.vst")).existsAsFile());
    EXPECT_FALSE (folder.getChildFile (".Vexa EQ.vst.installing").exists());
    EXPECT_FALSE (folder.getChildFile ("Vexa EQ.vst/stale").exists());
}

TEST (VexaPluginCatalogue, InstallsIntoThePlugInsFolder)
{
    const TempHome temp;

    ASSERT_TRUE (VexaPluginCatalogue::installMissing().wasOk());
    EXPECT_TRUE (Paths::getPlugInsFolder().getChildFile ("Vexa Mic Channel.vst").isDirectory());

    // A plain file stands where the folder should go, so creating it has to fail. A successful
    // result carries an empty message, so the text check below also catches a wrong success.
    const auto notAFolder = temp.getHome().getChildFile ("file");
    ASSERT_TRUE (notAFolder.create().wasOk());
    const auto result = VexaPluginCatalogue::installMissing (notAFolder);
    EXPECT_TRUE (result.getErrorMessage().contains ("could not be made")) << result.getErrorMessage();
}
