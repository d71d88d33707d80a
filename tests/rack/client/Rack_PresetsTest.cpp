/*
 * Checks how preset lists are fetched, cached and compared, and how the names of loaded presets
 * are remembered. Asking for a list subscribes to the slot's preset path and fills the caller's
 * list from the cache at once. The description comes later through DispatchValue, goes into the
 * cache under its plug-in name and is announced to the listener if the list is new or its names
 * changed.
 */
#include "tests/rack/RackTestAccess.h"
#include "tests/rack/client/UnconnectedServer.h"
#include "tests/rack/views/RackMixerTreeFixture.h"

#include "rack/client/Rack_Presets.h"
#include "rack/client/Rack_Presets_Listener.h"

namespace
{
// Keeps the plug-in names in the order of the calls, so a test can count the notifications.
class RecordingPresetsListener : public Rack_Presets_Listener
{
public:
    void presetsChanged (const juce::String& plugInName) override { heard.add (plugInName); }

    juce::StringArray heard;
};

class Rack_PresetsTest : public RackMixerTreeFixture
{
protected:
    Rack_PresetsTest()
    {
        setMixer (4, 4);
        presets.AddListener (&listener);
    }

    /** A "Preset" description arrives on a path the model asked about. */
    void describe (const juce::String& path, const juce::String& json)
    {
        client.DispatchValue (path, juce::JSON::parse (json));
    }

    Rack_Presets presets { client, session };
    RecordingPresetsListener listener;
};
} // namespace

TEST_F (Rack_PresetsTest, AListIsTakenWhenItIsNewOrItsNamesChanged)
{
    Rack_FileList list;
    // The request makes the subscription that lets describe reach the model. Nothing is cached
    // yet, so the list comes back empty.
    presets.GetChannelStripPresets (1, list);
    const auto path = client.mixerPaths.GetChannelPropertyPath (1, kPropPreset);
    ASSERT_TRUE (testAccess<Rack_Path_Listener> (presets).IsSubscribedTo (path));
    EXPECT_EQ (list.GetNumEntries(), 0);

    const juce::String folders =
        R"({"plugin": "Channel Strip", "values": [{"value": "Drums", "type": "folder"},
            {"value": "Drums/Kick", "type": "file", "locked": true}, {"value": "Vocal", "type": "file"}, 5,
            {"type": "file"}]})";

    // The rows build on one another: each is compared with the list the rows before it left in the
    // cache, so their order matters.
    const struct
    {
        const char* what;
        juce::String json;
        bool notified;
        int kickLocked; // the locked flag found for "drums/kick" afterwards; -1: not found
    } cases[] = {
        { "no plug-in", R"({"values": [{"value": "A"}]})", false, -1 },
        { "an empty plug-in", R"({"plugin": "", "values": [{"value": "A"}]})", false, -1 },
        { "not an object", R"("Channel Strip")", false, -1 },
        { "the first list, empty", R"({"plugin": "Channel Strip"})", true, -1 },
        { "the same list again", R"({"plugin": "Channel Strip", "values": []})", false, -1 },
        { "entries, some malformed", folders, true, 1 },
        { "only a locked flag changed", folders.replace ("true", "false"), false, 1 },
        { "an entry renamed", folders.replace ("true", "false").replace ("Vocal", "Vocals"), true, 0 },
        { "a list of another plug-in", R"({"plugin": "Vexa EQ", "values": [{"value": "Air"}]})", true, 0 },
    };

    // When just the locked flag changes, the names are equal and the cached list stays, with Kick
    // still locked. The renamed entry then has the whole list taken, and with it the unlocked
    // flag, so kickLocked goes from 1 to 0.
    for (const auto& c : cases)
    {
        listener.heard.clear();
        describe (path, c.json);
        EXPECT_EQ (listener.heard.size(), c.notified ? 1 : 0) << c.what;
        bool locked = false;
        const bool found = presets.FindPreset ("Channel Strip", "drums/kick", locked);
        EXPECT_EQ (found ? (int) locked : -1, c.kickLocked) << c.what;
    }

    // Starts as true, so that the false below must have been written by FindPreset. The name is
    // matched without regard to case.
    bool locked = true;
    EXPECT_TRUE (presets.FindPreset ("Channel Strip", "VOCALS", locked));
    EXPECT_FALSE (locked);
    EXPECT_FALSE (presets.FindPreset ("Channel Strip", "Vocal", locked));
    EXPECT_FALSE (presets.FindPreset ("Vexa Delay", "Air", locked)) << "no list for that plug-in";

    // Nothing was described for channel 2; it gets the list through the plug-in it shares with
    // channel 1. The two entries are the folder Drums and Vocals, as Kick counts inside its
    // folder.
    presets.GetChannelStripPresets (2, list);
    EXPECT_TRUE (list.HasFolders());
    EXPECT_EQ (list.GetNumEntries(), 2);
    int index = -1;
    EXPECT_TRUE (list.FindFileInFolder ("Drums", "Kick", index));
    EXPECT_TRUE (list.FindEntry ("Vocals", index));

    // A new mixer tree drops the subscriptions; the lists stay for the next request.
    presets.MixerTreeChanged();
    EXPECT_TRUE (testAccess<Rack_Path_Listener> (presets).GetPaths().empty());
    EXPECT_NE (presets.GetCachedList ("Vexa EQ"), nullptr);
}

TEST_F (Rack_PresetsTest, LoadedNamesAreRememberedAndAnEmptySlotAsksForNothing)
{
    // The slot has no server to load from yet, so the name must not be kept; the same call further
    // down succeeds.
    presets.SetInsertPreset (0, 2, "Drums/Bright");
    EXPECT_EQ (presets.GetInsertPreset (0, 2), "") << "a load without a server is not remembered as made";

    const UnconnectedServer server (client);
    presets.SetChannelPreset (1, "Warm");
    presets.SetInsertPreset (0, 2, "Drums/Bright");
    EXPECT_EQ (presets.GetChannelPreset (1), "Warm");
    EXPECT_EQ (presets.GetInsertPreset (0, 2), "Drums/Bright");
    EXPECT_EQ (presets.GetInsertPreset (0, 1), "");

    presets.SetChannelPreset (1, {});
    EXPECT_EQ (presets.GetChannelPreset (1), "") << "an empty name forgets the channel's preset";

    Rack_FileList list;
    // One entry put in beforehand shows whether the call touches the list: it stays for the slot
    // without an effect and goes once the slot has one.
    list.SetFromList ({ { "Kept", false, false } });
    presets.GetInsertPresets (0, 3, list);
    EXPECT_TRUE (testAccess<Rack_Path_Listener> (presets).GetPaths().empty());
    EXPECT_EQ (list.GetNumEntries(), 1) << "the list of an empty slot is left alone";

    // With an effect name the slot has a plug-in to ask about, so the same request now subscribes
    // and replaces the list.
    session.SetEffectName (0, 3, "Vexa EQ", false);
    presets.GetInsertPresets (0, 3, list);
    EXPECT_TRUE (testAccess<Rack_Path_Listener> (presets).IsSubscribedTo (
        client.mixerPaths.GetEffectPropertyPath (0, 3, kPropPreset)));
    EXPECT_EQ (list.GetNumEntries(), 0) << "filled from the (empty) cache of its plug-in";
}
