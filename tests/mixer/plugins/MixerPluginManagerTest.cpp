/*
 * Runs the plug-in manager against a plug-ins folder and a cache file on disk, and checks what it
 * lists, creates, copies and deletes. The first manager() call builds the instance, which loads
 * the cache, drops entries it does not accept, scans the folder and writes the cache again. A test
 * that wants a fresh load therefore calls deleteInstance, changes the files, and then calls
 * manager() again. Creation by name, id or menu item goes through the known list, so a request
 * that matches no entry gives null.
 */
#include "tests/platform/PlatformTestAccess.h"
#include "tests/mixer/HostingTestFixtures.h"

#include "ScopedScriptedPrompts.h"

#include "mixer/plugins/AudioPluginInstanceRegistry.h"
#include "mixer/plugins/MixerKnownPluginList.h"
#include "mixer/plugins/PluginEditorHolder.h"
#include "mixer/plugins/PluginWindowControl.h"
#include "platform/osdata/OsDataStore.h"
#include "platform/paths/Paths.h"
#include "platform/plugins/VexaHost.h"
#include "platform/plugins/VexaPluginFormat.h"
#include "platform/prompt/ScriptedPromptService.h"
#include "platform/services/ScopedInstall.h"

#include <sys/stat.h>

namespace
{
// Keeps the order of the list, as the tests compare order as well as content.
juce::StringArray namesOf (const juce::Array<juce::PluginDescription>& types)
{
    juce::StringArray names;

    for (const auto& type : types)
        names.add (type.name);

    return names;
}

// Opens the file anew on each call, so it sees what is on disk and not what a manager holds in
// memory. Null means that the value is absent or is no valid XML.
std::unique_ptr<juce::XmlElement> readCache()
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    juce::PropertiesFile cache (MixerPluginManager::GetCacheFile(), options);
    return cache.getXmlValue ("PluginCache");
}

// Call this while no manager exists, as only a newly built one loads the file. The ASSERT needs a
// void function and leaves only this helper when it fails, not the calling test.
void writeCache (const juce::XmlElement& xml)
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    juce::PropertiesFile cache (MixerPluginManager::GetCacheFile(), options);
    cache.setValue ("PluginCache", &xml);
    ASSERT_TRUE (cache.saveIfNeeded());
}

// Turns a four-character id into the hexadecimal text that the cache uses for its uid attribute
// and that CreatePluginByUniqueId accepts.
juce::String hexId (const char* fourCharacters)
{
    return juce::String::toHexString (VexaPluginManifest::uniqueIdFromText (fourCharacters));
}

/** A holder of editors that records which editors it was asked to remove. */
class RecordingHolder : public PluginEditorHolder
{
public:
    // Joins the list of holders for exactly as long as the object lives, so that no removal
    // request can reach a destroyed holder.
    RecordingHolder() { add (*this); }
    ~RecordingHolder() override { remove (*this); }

    void removeEditor (juce::AudioProcessor* instance) override { removed.push_back (instance); }
    void removeAllEditors() override { ++removedAll; }

    std::vector<juce::AudioProcessor*> removed;
    int removedAll = 0;
};

/** The settings store's inode and change time, which every rewrite (a new file renamed over it) changes. */
std::pair<ino_t, std::int64_t> storeIdentity()
{
    // This declares a zeroed variable; the empty braces are its initialiser. The word struct is
    // needed because a function named stat exists too.
    struct stat info
    {
    };

    // If the file cannot be read, the result is a pair of zeros, so two failed calls compare as
    // equal.
    if (::stat (Paths::getOsDataStoreFile().getFullPathName().toRawUTF8(), &info) != 0)
        return {};

    // Seconds and nanoseconds are joined into one number: 2 s and 5 ns give 2000000005. Whole
    // seconds alone would miss a rewrite within the same second.
    return { info.st_ino, (std::int64_t) info.st_ctim.tv_sec * 1000000000 + info.st_ctim.tv_nsec };
}
} // namespace

using MixerPluginManagerTest = HostingTest;

// The expected list is in alphabetical order, which for bundles in one folder is also path order.
TEST_F (MixerPluginManagerTest, FirstRunInstallsTheCatalogueScansAndCachesTheListInPathOrder)
{
    const juce::StringArray expected { "Vexa Clean Preamp", "Vexa Compressor", "Vexa Delay",
                                       "Vexa EQ",           "Vexa Gate",       "Vexa Line Channel",
                                       "Vexa Mic Channel",  "Vexa Reverb",     "Vexa Transformer Preamp",
                                       "Vexa Tube Preamp" };
    EXPECT_EQ (namesOf (manager().GetKnownPlugins().getTypes()), expected);

    const auto cache = readCache();
    ASSERT_NE (cache, nullptr);
    ASSERT_TRUE (cache->hasTagName ("KNOWNPLUGINS"));
    ASSERT_EQ (cache->getNumChildElements(), expected.size());
    // Index 3 is the fourth entry, and the cache holds the same order as the list in memory.
    EXPECT_EQ (cache->getChildElement (3)->getStringAttribute ("name"), "Vexa EQ");
    EXPECT_EQ (cache->getChildElement (3)->getStringAttribute ("uid"), hexId ("QXEQ"));
    EXPECT_EQ (cache->getChildElement (3)->getStringAttribute ("format"), "VST");

    // The next run keeps the cached order and puts a plug-in found since at the end, whatever its name.
    MixerPluginManager::deleteInstance();
    // The new bundle gets its own name and its own id, so it cannot be taken for an entry that is
    // already known. Its name would sort first, which makes its place at the end meaningful.
    writeBundle (Paths::getPlugInsFolder(), "Vexa Aardvark",
                 withReplaced (withReplaced (testManifest, "Vexa Test", "Vexa Aardvark"), "QXts", "QXaa"));

    auto names = expected;
    names.add ("Vexa Aardvark");
    EXPECT_EQ (namesOf (manager().GetKnownPlugins().getTypes()), names);
    // The ten catalogue entries hold indices 0 to 9, so the new one is at 10.
    EXPECT_EQ (readCache()->getChildElement (10)->getStringAttribute ("name"), "Vexa Aardvark");
}

// The cache is edited between two managers: the first writes it, the test adds to it, and the
// second has to sort out what it finds.
TEST_F (MixerPluginManagerTest, CachedEntriesOutsideThePluginsFolderAreDroppedAndDescriptorsKept)
{
    const auto folder = Paths::getPlugInsFolder();
    manager(); // installs and caches the catalogue
    // Read before the instance is deleted and written back only afterwards, so the next manager()
    // call is the first to see the edited cache.
    auto cache = readCache();
    MixerPluginManager::deleteInstance();

    // The EQ entry gains descriptors; three more entries name bundles that exist but lie elsewhere, or are gone.
    auto* eq = cache->getChildElement (3);
    ParameterDescriptor stepped { 0, true, 0, 2, { "Shelf", "Peak", "Cut" } };
    eq->addChildElement (MixerKnownPluginList::createParameterXml (stepped).release());
    eq->addChildElement (MixerKnownPluginList::createParameterXml ({ 2, false, -18, 18, {} }).release());

    // Writes a real bundle and describes it with the program's own code, so the cached entry is
    // well formed. If it is dropped later, the reason is its place or its absence, not its
    // content.
    const auto addEntry = [&] (const juce::File& bundle, const char* id)
    {
        writeBundle (
            bundle.getParentDirectory(), bundle.getFileNameWithoutExtension(),
            withReplaced (withReplaced (testManifest, "Vexa Test", bundle.getFileNameWithoutExtension()), "QXts", id));
        juce::PluginDescription description;
        ASSERT_TRUE (VexaPluginFormat::describeBundle (bundle, description).wasOk());
        cache->addChildElement (description.createXml().release());
    };

    // One level too deep: the entry lies below the plug-ins folder but not directly in it.
    addEntry (folder.getChildFile ("Extra/Vexa Nested.vst"), "QXn1");
    // A sibling folder whose name differs only in upper case, which a comparison that ignores case
    // would wrongly accept.
    addEntry (folder.getSiblingFile (folder.getFileName().toUpperCase()).getChildFile ("Vexa Cased.vst"), "QXn2");
    addEntry (folder.getChildFile ("Vexa Gone.vst"), "QXn3");
    // Deleted only after its description was made, so the cache names a bundle in the right folder
    // that no longer exists.
    folder.getChildFile ("Vexa Gone.vst").deleteRecursively();
    writeCache (*cache);

    const auto types = manager().GetKnownPlugins().getTypes();
    // Thirteen entries were cached, and the three added ones are dropped.
    EXPECT_EQ (types.size(), 10);

    for (const auto* name : { "Vexa Nested", "Vexa Cased", "Vexa Gone" })
        EXPECT_FALSE (manager().FindKnownPlugin (name).has_value()) << name;

    const auto known = manager().FindKnownPlugin ("Vexa EQ");
    ASSERT_TRUE (known.has_value());
    const auto& descriptors = manager().GetParameterDescriptors (*known);
    ASSERT_EQ (descriptors.size(), 2u);
    EXPECT_EQ (descriptors[0], stepped);

    // The rewritten cache carries them on.
    const auto rewritten = readCache();
    // EQ is still at index 3, as dropping the entries behind it moves nothing.
    const auto* written = rewritten->getChildElement (3);
    ASSERT_NE (written->getChildByName ("PARAMETER"), nullptr);
    EXPECT_EQ (MixerKnownPluginList::readParameterXml (*written->getChildByName ("PARAMETER")), stepped);
}

TEST_F (MixerPluginManagerTest, UnreadableCacheLeavesTheListToTheScan)
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    juce::PropertiesFile cache (MixerPluginManager::GetCacheFile(), options);
    // The file itself is sound, but the stored value does not parse as XML, so loading the list
    // from it fails.
    cache.setValue ("PluginCache", "not xml <");
    ASSERT_TRUE (cache.saveIfNeeded());

    EXPECT_EQ (manager().GetKnownPlugins().getNumTypes(), 10);
    // The scan fills the list without the cache and then replaces the bad value with ten proper
    // entries.
    ASSERT_NE (readCache(), nullptr);
    EXPECT_EQ (readCache()->getNumChildElements(), 10);
}

TEST_F (MixerPluginManagerTest, CreatesOnlyKnownPluginsByNameIdAndMenuItem)
{
    const auto types = manager().GetKnownPlugins().getTypes();
    // The identifier case captures this by reference, so it has to outlive the table of cases.
    const auto eq = manager().FindKnownPlugin ("Vexa EQ");
    ASSERT_TRUE (eq.has_value());

    struct Case
    {
        const char* what;
        std::function<PluginInstancePtr()> create;
        const char* expected; // null: nothing is created
    };

    // Names are given without the "Vexa " prefix. Menu items count from menuItemBase in list
    // order, so offsets 0 and 9 are the ends of a list of ten, and -1 and 10 lie just outside. The
    // id that is too long has nine digits: a 32-bit reader would shift the leading 1 out and be
    // left with a known id, so the length must be checked too.
    const std::vector<Case> cases {
        { "name", [] { return manager().CreatePluginByName ("EQ"); }, "Vexa EQ" },
        { "name with prefix", [] { return manager().CreatePluginByName ("Vexa EQ"); }, nullptr },
        { "unknown name", [] { return manager().CreatePluginByName ("Nothing"); }, nullptr },
        { "path in a name", [] { return manager().CreatePluginByName ("../Vexa-2 Fluxon/Vexa EQ"); }, nullptr },
        { "unique id", [] { return manager().CreatePluginByUniqueId (hexId ("QXRV")); }, "Vexa Reverb" },
        { "unique id 0", [] { return manager().CreatePluginByUniqueId ("0"); }, nullptr },
        // The framework's hexadecimal reader skips characters that are no digits: "x" and "zz" never name it.
        { "unique id with others", [] { return manager().CreatePluginByUniqueId ("zz" + hexId ("QXRV")); }, nullptr },
        { "unique id with 0x", [] { return manager().CreatePluginByUniqueId ("0x" + hexId ("QXRV")); }, nullptr },
        { "unique id too long", [] { return manager().CreatePluginByUniqueId ("1" + hexId ("QXRV")); }, nullptr },
        { "identifier", [&] { return manager().CreatePluginByIdString (eq->createIdentifierString()); }, "Vexa EQ" },
        { "first menu item", [] { return manager().CreatePluginForMenuItem (MixerPluginManager::menuItemBase); },
          "Vexa Clean Preamp" },
        { "last menu item", [] { return manager().CreatePluginForMenuItem (MixerPluginManager::menuItemBase + 9); },
          "Vexa Tube Preamp" },
        { "menu item 0", [] { return manager().CreatePluginForMenuItem (0); }, nullptr },
        { "below the menu", [] { return manager().CreatePluginForMenuItem (MixerPluginManager::menuItemBase - 1); },
          nullptr },
        { "past the menu", [] { return manager().CreatePluginForMenuItem (MixerPluginManager::menuItemBase + 10); },
          nullptr },
    };

    for (const auto& c : cases)
    {
        const auto plugin = c.create();

        // A null expectation becomes an empty string, the same value that a null plug-in yields,
        // so one comparison covers both outcomes.
        EXPECT_EQ (plugin != nullptr ? plugin->getName() : juce::String(), juce::String (c.expected)) << c.what;
    }
}

TEST_F (MixerPluginManagerTest, KindsAndMenusFollowTheUniqueIds)
{
    const auto kindsOf = [] (const char* name)
    {
        const auto description = manager().FindKnownPlugin (name);
        // EXPECT and not ASSERT, because ASSERT returns nothing and cannot be used in a lambda
        // that returns a value.
        EXPECT_TRUE (description.has_value()) << name;
        std::vector<bool> kinds;

        for (int kind = 0; kind < 4; ++kind)
            kinds.push_back (MixerPluginManager::IsPluginOfKind (*description, kind));

        return kinds;
    };

    EXPECT_EQ (kindsOf ("Vexa EQ"), (std::vector<bool> { true, false, false, false }));
    EXPECT_EQ (kindsOf ("Vexa Mic Channel"), (std::vector<bool> { false, true, false, false }));
    EXPECT_EQ (kindsOf ("Vexa Line Channel"), (std::vector<bool> { false, true, false, false }));
    // Kinds can overlap: a preamp counts as kind 2 and as kind 0 as well.
    EXPECT_EQ (kindsOf ("Vexa Tube Preamp"), (std::vector<bool> { true, false, true, false }));

    const auto channelItems = manager().GetPluginMenuItems (MixerPluginManager::kChannelPlugins);
    ASSERT_EQ (channelItems.size(), 2u);
    EXPECT_EQ (channelItems[0].text, "Line Channel");
    EXPECT_EQ (channelItems[1].text, "Mic Channel");
    // The item ids can be passed straight to CreatePluginForMenuItem, even when the menu shows
    // only one kind.
    EXPECT_EQ (manager().CreatePluginForMenuItem (channelItems[1].itemId)->getName(), "Vexa Mic Channel");
    // Eight insert plug-ins and two channel plug-ins make up the ten known ones. A kind that does
    // not exist gives an empty menu.
    EXPECT_EQ (manager().GetPluginMenuItems (MixerPluginManager::kInsertPlugins).size(), 8u);
    EXPECT_TRUE (manager().GetPluginMenuItems (7).empty());

    // Prefixes are stripped repeatedly. Removing "Vexa " once would leave "Debug Vexa EQ".
    EXPECT_EQ (MixerPluginManager::StripPlugInNamePrefixes ("Vexa Debug Vexa EQ"), "EQ");
}

TEST_F (MixerPluginManagerTest, PluginsAreMadeWithThePluginBarFlagAndTheUsersSettingComesBack)
{
    const auto store = [] (std::uint32_t value)
    { QX::OsDataSetVal ("Software\\Brenmoor\\Fluxon\\Vexa-2 Settings", "PluginBarDisabled", value, 0); };
    // The program's reader of the setting, through which each plug-in notes what it saw.
    const ScopedInstall reader (&VexaHost::setPluginBarSettingReader, &GetPluginBarDisabledSetting);

    for (const bool flag : { true, false })
    {
        PluginWindowControl::SetPluginBarDisabled (flag);
        // The stored setting is always the opposite of the flag: true goes with 0, and false with
        // 7, which reads as set because it is not zero. What the plug-in saw can then only have
        // come from the flag.
        store (flag ? 0 : 7);

        // The flag is held in memory for the creation: the stored setting is not rewritten for it.
        const auto stored = storeIdentity();
        const auto plugin = manager().CreatePluginByName ("Gate");
        ASSERT_NE (plugin, nullptr);
        EXPECT_EQ (testAccess (*vexa (plugin.get())).getPluginBarSettingAtCreation(), std::optional<bool> (flag));
        EXPECT_EQ (GetPluginBarDisabledSetting(), ! flag);
        EXPECT_EQ (storeIdentity(), stored);

        // A creation that fails puts the setting back too.
        juce::PluginDescription broken = *manager().FindKnownPlugin ("Vexa Gate");
        // The description stays valid except for its path, so the failure happens while the
        // plug-in is being created, after the flag has been put in force.
        broken.fileOrIdentifier = "/nowhere/Vexa Gate.vst";
        EXPECT_EQ (manager().CreatePluginInstance (broken), nullptr);
        EXPECT_EQ (GetPluginBarDisabledSetting(), ! flag);
    }

    // The flag outlives the test, so it is set back for the tests that follow.
    PluginWindowControl::SetPluginBarDisabled (false);
}

// Index 1 makes the mic channel and index 0 the line channel.
TEST_F (MixerPluginManagerTest, ChannelPluginsAndTheOneAlertWhenTheyAreMissing)
{
    EXPECT_EQ (manager().CreateChannelPlugin (1)->getName(), "Vexa Mic Channel");
    EXPECT_EQ (manager().CreateChannelPlugin (0)->getName(), "Vexa Line Channel");

    const ScopedScriptedPrompts prompts;

    // The bundle disappears after the scan: the known entry no longer makes a plug-in.
    Paths::getPlugInsFolder().getChildFile ("Vexa Line Channel.vst").deleteRecursively();
    // This call and the next both give null, yet together they leave a single prompt on record.
    EXPECT_EQ (manager().CreateChannelPlugin (0), nullptr);
    EXPECT_EQ (manager().CreateChannelPlugin (5), nullptr);

    ASSERT_EQ (testAccess (*prompts).getRecords().size(), 1u);
    EXPECT_EQ (testAccess (*prompts).getRecords()[0].title, "Korvala");
    EXPECT_TRUE (
        testAccess (*prompts).getRecords()[0].message.startsWith ("There was an error initializing the input channel"));
    EXPECT_EQ (testAccess (*prompts).getRecords()[0].buttons, juce::StringArray ("OK"));
}

TEST_F (MixerPluginManagerTest, ClipboardAndClonesCarryTheState)
{
    // Pasting from an empty clipboard and cloning null both give null.
    EXPECT_EQ (manager().PastePlugin(), nullptr);
    EXPECT_EQ (manager().ClonePlugin (nullptr), nullptr);

    auto original = makeKnown ("Delay");
    original->getParameters()[1]->setValue (0.25f);

    const auto clone = manager().ClonePlugin (original.get());
    ASSERT_NE (clone, nullptr);
    EXPECT_NE (clone.get(), original.get());
    EXPECT_FLOAT_EQ (clone->getParameters()[1]->getValue(), 0.25f);

    manager().CopyPlugin (2, original.get());
    // Changed after the copy, so a pasted value of 0.25 shows that the clipboard holds the state
    // from the moment of copying and not a reference to the plug-in.
    original->getParameters()[1]->setValue (0.75f);
    const auto pasted = manager().PastePlugin();
    ASSERT_NE (pasted, nullptr);
    EXPECT_EQ (pasted->getName(), "Vexa Delay");
    EXPECT_FLOAT_EQ (pasted->getParameters()[1]->getValue(), 0.25f);
    EXPECT_EQ (manager().GetClipboardKind(), 2);
}

TEST_F (MixerPluginManagerTest, DeletingAPluginClosesEveryHeldEditorAndLeavesTheRegistry)
{
    RecordingHolder holder;
    auto plugin = makeKnown ("EQ");
    auto* raw = plugin.get();
    // Registered by hand, as this plug-in never goes into a slot.
    AudioPluginInstanceRegistry::registerInstance (raw);

    // The manager takes ownership and deletes the plug-in. From here on raw is only an address to
    // compare with what the holder recorded and to look up in the registry.
    MixerPluginManager::DeletePlugin (std::move (plugin));

    EXPECT_EQ (holder.removed, std::vector<juce::AudioProcessor*> { raw });
    EXPECT_FALSE (AudioPluginInstanceRegistry::isRegistered (raw));
}
