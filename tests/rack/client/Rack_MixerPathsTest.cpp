/*
 * Checks how a mixer tree is turned into paths for channels, effects and meters, and how its
 * values reach the session. The helpers build trees by hand from shared dynamic objects, in the
 * shape SetFromTree reads: properties wrapped in a "value" entry, and children by name. Before any
 * tree the paths are made up from the index alone; after one, an index the tree did not list gives
 * an empty path. Channels are numbered through all mixers in the order the tree lists them.
 */
#include "tests/rack/RackTestAccess.h"
#include "RackHarness.h"
#include "TempHome.h"

#include "rack/client/Rack_MixerPaths.h"

#include <gtest/gtest.h>

namespace
{
// Makes a node such as {"properties": {"Type": {"value": 2}}}. The default argument is evaluated
// anew at each call, so nodes do not share properties. Properties passed in are changed in place
// and must hold a dynamic object.
juce::var node (int type, juce::var properties = juce::var (new juce::DynamicObject()))
{
    auto* object = new juce::DynamicObject();
    auto* typed = properties.getDynamicObject();
    auto* typeValue = new juce::DynamicObject();
    typeValue->setProperty ("value", type);
    typed->setProperty ("Type", juce::var (typeValue));
    object->setProperty ("properties", properties);
    return juce::var (object);
}

// Works on the object that all copies of the node share, so it also reaches a node already added
// to a parent. The node must have "properties", or the pointer is null.
void setProperty (juce::var& n, const char* name, const juce::var& value)
{
    auto* entry = new juce::DynamicObject();
    entry->setProperty ("value", value);
    n["properties"].getDynamicObject()->setProperty (name, juce::var (entry));
}

// Creates "children" with the first child, so a leaf has no such entry. The parent must be an
// object; a child of the same name is replaced.
void addChild (juce::var& parent, const juce::String& name, const juce::var& child)
{
    auto* object = parent.getDynamicObject();

    if (! object->hasProperty ("children"))
        object->setProperty ("children", juce::var (new juce::DynamicObject()));

    parent["children"].getDynamicObject()->setProperty (name, child);
}

/** A root with mixers of the given input counts; every input has two effects and four meters, the aux bus of
    mixer 0 has an effect of its own. */
juce::var makeTree (std::vector<int> inputsPerMixer)
{
    auto root = node (0);

    for (size_t m = 0; m < inputsPerMixer.size(); ++m)
    {
        auto mixer = node (1);
        // Mixer 0 gets type id 2 and mixer 1 gets 3, so an id cannot be mistaken for an index.
        setProperty (mixer, "MixerTypeId", (int) m + 2);

        for (int i = 0; i < inputsPerMixer[m]; ++i)
        {
            auto input = node (2);
            // Input 0 of a mixer is the stereo one: with 18 and 8 inputs these are channels 0 and
            // 18.
            setProperty (input, "Stereo", i == 0);

            for (int e = 0; e < 2; ++e)
            {
                auto effect = node (5);
                setProperty (effect, "EffectName", "Vexa EQ " + juce::String (e));
                addChild (input, "effect_" + juce::String (e), effect);
            }

            for (int k = 0; k < 4; ++k)
                addChild (input, "meter_" + juce::String (k), node (7));

            addChild (mixer, "input_" + juce::String (i), input);
        }

        auto aux = node (3);
        addChild (aux, "effect_0", node (5));
        addChild (mixer, "aux_0", aux);
        addChild (root, "mixer_" + juce::String (m), mixer);
    }

    return root;
}
} // namespace

// Without a tree any channel is taken to be an input of mixer 0 and the insert count is 8. Meters
// have no such fallback and give an empty path.
TEST (Rack_MixerPathsTest, FallbackPathsBeforeAnyTree)
{
    Rack_MixerPaths paths;
    EXPECT_EQ (paths.GetMixerPath (2), "/mixer_2/");
    EXPECT_EQ (paths.GetEffectPath (5, 1), "/mixer_0/input_5/effect_1/");
    EXPECT_EQ (paths.GetChannelValuePath (3, kPropFaderLevel), "/mixer_0/input_3/FaderLevel/value");
    EXPECT_EQ (paths.GetMeterPath (5, 0), "");
    EXPECT_EQ (paths.GetMeterValuePath (5, 0, kPropMeterLevel), "");
    EXPECT_EQ (paths.GetMixerTypeId (0), -1);
    EXPECT_EQ (paths.GetInsertCount (0), 8);
    EXPECT_EQ (paths.GetRootValuePath (kPropTempo), "/Tempo/value");
}

TEST (Rack_MixerPathsTest, TreeOfTwoMixersIndexesChannelsAcrossMixers)
{
    TempHome home;
    RackHarness rack;
    auto& paths = rack.client.mixerPaths;
    paths.SetFromTree (makeTree ({ 18, 8 }));

    EXPECT_EQ (paths.GetNumMixers(), 2);
    EXPECT_EQ (paths.GetNumChannels(), 26);
    EXPECT_EQ (paths.GetMixerTypeId (1), 3);
    // Mixer 0 holds channels 0 to 17, so channel 20 is input 20 - 18 = 2 of mixer 1.
    EXPECT_EQ (paths.GetChannelPath (20), "/mixer_1/input_2/");
    EXPECT_EQ (testAccess (paths).GetChannelMixer (20), 1);
    EXPECT_EQ (paths.GetEffectValuePath (20, 1, kPropPower), "/mixer_1/input_2/effect_1/Power/value");
    EXPECT_EQ (paths.GetMeterPath (17, 3), "/mixer_0/input_17/meter_3/");
    // input_17 is the last input before aux_0. If the bus's effect were added to the latest
    // channel, the count here would be 3.
    EXPECT_EQ (paths.GetInsertCount (17), 2) << "the aux bus's effect belongs to no channel";

    // Indexes the tree did not list have no paths, and nothing builds on them.
    EXPECT_EQ (paths.GetChannelPath (26), "");
    EXPECT_EQ (paths.GetChannelValuePath (26, kPropFaderLevel), "");
    EXPECT_EQ (paths.GetMixerPath (2), "");
    // Effects 0 and 1 were listed. The fallback would have made up a path for 2, so this also
    // shows that it is off once a tree is there.
    EXPECT_EQ (paths.GetEffectPath (0, 2), "");

    // The tree's values reached the mirror.
    EXPECT_TRUE (rack.session.IsStereo (18));
    EXPECT_FALSE (rack.session.IsStereo (19));
    EXPECT_EQ (rack.session.GetEffectName (25, 1), "Vexa EQ 1");
}

// A tree read before the rack's own set reached the server must not pull the value back; once the set is echoed,
// the tree's value is taken again.
TEST (Rack_MixerPathsTest, ATreeKeepsValuesWhoseSetWaitsForItsEcho)
{
    TempHome home;
    RackHarness rack;
    auto& paths = rack.client.mixerPaths;
    const juce::String name = "/mixer_0/input_1/effect_1/EffectName/value";
    const juce::String stereo = "/mixer_0/input_1/Stereo/value";

    // Both values differ from what makeTree gives this input, "Vexa EQ 1" and not stereo, so a
    // value taken too early would show.
    rack.session.SetEffectName (1, 1, "Vexa Delay", false);
    rack.session.SetStereo (1, true, false);
    // Marks both paths as having a set on its way, under the socket in use now; the tree must then
    // pass over these two values.
    rack.client.setManager.Remember (testAccess (rack.client).GetCurrentSocket(), name, 7);
    rack.client.setManager.Remember (testAccess (rack.client).GetCurrentSocket(), stereo, 8);

    paths.SetFromTree (makeTree ({ 2 }));
    EXPECT_EQ (rack.session.GetEffectName (1, 1), "Vexa Delay");
    EXPECT_TRUE (rack.session.IsStereo (1));
    EXPECT_EQ (rack.session.GetEffectName (1, 0), "Vexa EQ 0") << "values without a waiting set are taken";

    // Forgetting the sets is what their echo would bring about. The same tree, read again, now
    // overwrites both values.
    rack.client.setManager.Forget (testAccess (rack.client).GetCurrentSocket(), name);
    rack.client.setManager.Forget (testAccess (rack.client).GetCurrentSocket(), stereo);
    paths.SetFromTree (makeTree ({ 2 }));
    EXPECT_EQ (rack.session.GetEffectName (1, 1), "Vexa EQ 1");
    EXPECT_FALSE (rack.session.IsStereo (1));
}

TEST (Rack_MixerPathsTest, MalformedTreesRecordOnlyWhatIsWellFormed)
{
    Rack_MixerPaths paths;

    // Inputs without a mixer, unsafe child names, wrong value types and over-deep nesting are skipped.
    auto root = node (0);
    addChild (root, "input_0", node (2));
    auto mixer = node (1);
    // An object where a number belongs: the mixer itself is still recorded, but its type id stays
    // at -1.
    setProperty (mixer, "MixerTypeId", juce::var (new juce::DynamicObject()));
    auto input = node (2);
    addChild (input, "effect_0", node (5));
    // Used in a path, this name would climb out of the input and the next one would add a query.
    // Both are dropped: the insert count is 1 and there is no meter.
    addChild (input, "../evil", node (5));
    addChild (input, "x?cmdID=1", node (7));
    addChild (mixer, "input_0", input);
    addChild (mixer, "input_1", juce::var ("not an object"));
    auto plain = juce::var (new juce::DynamicObject()); // no properties: walked for its children only
    addChild (plain, "input_9", node (2));
    addChild (mixer, "group", plain);

    // The node itself is a well-formed input and becomes channel 2. Below it hangs a chain of
    // twenty plain objects with one more input at its end, too deep to be listed.
    auto deep = node (2);
    auto* cursor = &deep;
    juce::var levels[20];

    for (auto& level : levels)
    {
        level = juce::var (new juce::DynamicObject());
        // The parent keeps a reference to the same object as level, so children added through
        // cursor in the next round show up in the tree.
        addChild (*cursor, "n", level);
        cursor = &level;
    }

    addChild (*cursor, "input_deep", node (2));
    addChild (mixer, "deep", deep);
    addChild (root, "mixer_0", mixer);

    paths.SetFromTree (root);
    EXPECT_EQ (paths.GetNumMixers(), 1);
    EXPECT_EQ (paths.GetMixerTypeId (0), -1);
    // The three are input_0, input_9 inside the group, whose name becomes part of the path, and
    // deep. The later checks need this count, hence the assertion.
    ASSERT_EQ (paths.GetNumChannels(), 3);
    EXPECT_EQ (paths.GetChannelPath (0), "/mixer_0/input_0/");
    EXPECT_EQ (paths.GetChannelPath (1), "/mixer_0/group/input_9/");
    EXPECT_EQ (paths.GetChannelPath (2), "/mixer_0/deep/");
    EXPECT_EQ (paths.GetInsertCount (0), 1);
    EXPECT_EQ (paths.GetMeterPath (0, 0), "");

    paths.SetFromTree (juce::var ("nonsense"));
    EXPECT_EQ (paths.GetNumChannels(), 0);
    EXPECT_EQ (paths.GetChannelPath (0), "") << "an empty tree leaves no fallback paths";
}
