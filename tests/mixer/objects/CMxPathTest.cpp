#include "tests/mixer/MixerTestFixture.h"

#include "AllocatedBytes.h"

#include "mixer/objects/CMxPath.h"

namespace
{
class CMxPathTest : public MixerTest
{
protected:
    void SetUp() override
    {
        MixerTest::SetUp();
        setUnits ({ { 32768, 3, 2 }, { 32769, 3, 2 } });
        first = &addMixer (32768, 0, false);
        second = &addMixer (32769, 0, false);

        for (int i = 0; i < 4; ++i)
            addChannel (*second, kInput);

        effect = &addChannel (*second->FindChild (kInput, 3), kEffect);
        addChannel (*second, kAuxBus);
        addChannel (*second, kAuxBus);
    }

    CMxMixer* first = nullptr;
    CMxMixer* second = nullptr;
    TestChannel* effect = nullptr;
};
} // namespace

TEST_F (CMxPathTest, KindWordsMapToObjectTypes)
{
    const std::pair<const char*, int> words[] = { { "mixer", 1 },  { "input", 2 },  { "auxbus", 3 },
                                                  { "output", 4 }, { "effect", 5 }, { "parameter", 6 },
                                                  { "meter", 7 },  { "Mixer", -1 }, { "root", -1 } };

    for (const auto& [word, type] : words)
        EXPECT_EQ (CMxPath::ObjectTypeFromName (word), type) << word;
}

TEST_F (CMxPathTest, PathsNameMixersByUnitOrderAndChildrenByPosition)
{
    ASSERT_EQ (second->GetIntValue (kPropMultiUnitOrder), 1);
    EXPECT_EQ (CMxPath::GetPath (&root()), "/");
    EXPECT_EQ (CMxPath::GetPath (first), "/mixer_0");
    EXPECT_EQ (CMxPath::GetPath (second->FindChild (kAuxBus, 1)), "/mixer_1/auxbus_1");
    EXPECT_EQ (CMxPath::GetPath (effect), "/mixer_1/input_3/effect_0");
    EXPECT_EQ (CMxPath::GetPath (nullptr), "");

    // The unit order moves, and the path with it.
    EXPECT_EQ (second->SetIntValue (kPropMultiUnitOrder, 0, 0), kMxSuccess);
    EXPECT_EQ (CMxPath::GetPath (second), "/mixer_0");
    EXPECT_EQ (CMxPath::FindObject ("/mixer_0"), second);
}

// Paths are kept between uses: each use must still answer what the tree and the unit orders say now.
TEST_F (CMxPathTest, KeptPathsFollowEveryChangeTheyDependOn)
{
    auto* bus = second->FindChild (kAuxBus, 1);
    ASSERT_EQ (CMxPath::GetPath (bus), "/mixer_1/auxbus_1");
    ASSERT_EQ (CMxPath::GetPath (effect), "/mixer_1/input_3/effect_0");
    ASSERT_EQ (CMxPath::GetPath (first), "/mixer_0");

    // The unit orders swap: every path below either mixer follows.
    ASSERT_EQ (second->SetIntValue (kPropMultiUnitOrder, 0, 0), kMxSuccess);
    ASSERT_EQ (first->SetIntValue (kPropMultiUnitOrder, 1, 0), kMxSuccess);
    EXPECT_EQ (CMxPath::GetPath (bus), "/mixer_0/auxbus_1");
    EXPECT_EQ (CMxPath::GetPath (effect), "/mixer_0/input_3/effect_0");
    EXPECT_EQ (CMxPath::GetPath (first), "/mixer_1");

    // With a MADI mixer beside them the root counts its mixers another way; each path still finds its object.
    auto& madi = addMixer (0, 3, false);

    for (auto* object : std::initializer_list<CMxBase*> { bus, effect, first, second, &madi })
        EXPECT_EQ (CMxPath::FindObject (CMxPath::GetPath (object)), object) << CMxPath::GetPath (object);

    // Children made again in another order are named by their new places.
    second->RemoveAllChildren();
    auto& bus0 = addChannel (*second, kAuxBus);
    auto& input0 = addChannel (*second, kInput);
    auto& bus1 = addChannel (*second, kAuxBus);
    auto& newEffect = addChannel (input0, kEffect);
    const auto mixerPath = CMxPath::GetPath (second);
    EXPECT_EQ (CMxPath::GetPath (&bus0), mixerPath + "/auxbus_0");
    EXPECT_EQ (CMxPath::GetPath (&bus1), mixerPath + "/auxbus_1");
    EXPECT_EQ (CMxPath::GetPath (&newEffect), mixerPath + "/input_0/effect_0");

    // An object that never was in a tree is named by itself, whatever stood at its address before.
    for (int type : { kInput, kAuxBus, kOutput })
    {
        const auto loose = std::make_unique<TestChannel> (type);
        EXPECT_EQ (CMxPath::GetPath (loose.get()), "/" + CMxPath::NameFromObjectType (type) + "_0");
    }
}

TEST_F (CMxPathTest, FindObjectResolvesPathsAndHandsBackTheRest)
{
    struct Case
    {
        const char* path;
        CMxBase* withoutRest;
        CMxBase* withRest;
        const char* rest;
    };

    auto* input3 = second->FindChild (kInput, 3);
    const Case cases[] = {
        { "/", &root(), &root(), "" },
        { "", &root(), &root(), "" },
        { "mixer_0", nullptr, nullptr, "" },
        { "/mixer_1/", second, second, "" },
        { "/mixer_1/input_x", nullptr, second, "input" },
        { "/mixer_1/input_1x", nullptr, second, "input" },
        { "/mixer_1/input_3/effect_0", effect, effect, "" },
        { "/mixer_1/input_3/Gain/value", nullptr, input3, "Gain/value" },
        { "/mixer_1/input_3/pan_0_position", nullptr, input3, "pan_0_position" },
        { "/mixer_5/Gain/value", nullptr, &root(), "mixer/Gain/value" },
        { "/mixer_1/bogus_2/x", nullptr, second, "bogus/x" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (CMxPath::FindObject (c.path), c.withoutRest) << c.path;
        juce::String rest;
        EXPECT_EQ (CMxPath::FindObject (c.path, &rest), c.withRest) << c.path;
        EXPECT_EQ (rest, c.rest) << c.path;
    }
}

TEST_F (CMxPathTest, MadiMixersAreNumberedByPosition)
{
    root().RemoveAllChildren();
    addMixer (0, 3, false);
    auto& madi = addMixer (0, 3, false);
    EXPECT_EQ (CMxPath::GetPath (&madi), "/mixer_1");
    EXPECT_EQ (CMxPath::FindObject ("/mixer_1"), &madi);
}

// The rest is handed back in one copy: a walk that built it part by part would copy it again for every part,
// allocating in proportion to the square of its length (some 200 MB for these 20,000 parts, where the walk
// allocates about 130 bytes per part).
TEST_F (CMxPathTest, ALongRestIsHandedBackInWorkLinearInItsLength)
{
    if (! AllocatedBytes::isCounting())
        GTEST_SKIP() << "allocations are counted in the AddressSanitizer build only";

    constexpr int segments = 20000;
    juce::String tail;
    tail.preallocateBytes (2 * segments);

    for (int i = 0; i < segments; ++i)
        tail << (i == 0 ? "x" : "/x");

    const auto withRest = "/mixer_1/input_3/" + tail, whole = "/mixer_1/input_3/effect_0/" + tail;
    juce::String rest;
    const AllocatedBytes allocated;
    EXPECT_EQ (CMxPath::FindObject (withRest, &rest), second->FindChild (kInput, 3));
    EXPECT_EQ (rest, tail);
    EXPECT_EQ (CMxPath::FindObject (whole), nullptr);
    EXPECT_LT (allocated.get(), (size_t) 1000 * segments);
}

// MADI mixers are numbered by position and the others by unit order, which counts from 0 in each kind: in a
// session holding both, each mixer still has one path of its own, and that path finds it.
TEST_F (CMxPathTest, EveryMixerOfAMixedSessionHasOnePathThatFindsIt)
{
    constexpr int talvern = 0, t16 = 1, madi = 3;
    const std::vector<std::vector<int>> sessions { { madi, talvern },           { talvern, madi },
                                                   { madi, talvern, t16 },      { talvern, t16, madi },
                                                   { t16, madi, talvern },      { madi, t16, talvern },
                                                   { talvern, madi, madi, t16 } };

    // Unit orders follow the hardware ids: the units get rising ids in one round and falling ids in the other.
    for (const int step : { 1, -1 })
        for (const auto& types : sessions)
        {
            root().RemoveAllChildren();
            std::vector<std::tuple<uint64_t, uint32_t, size_t>> units;
            std::vector<std::pair<uint64_t, int>> mixers;

            for (size_t i = 0; i < types.size(); ++i)
            {
                const auto id = (uint64_t) (40000 + step * (int) i);
                units.emplace_back (id, types[i] == madi ? 10u : types[i] == t16 ? 6u : 3u, 2);
                mixers.emplace_back (id, types[i]);
            }

            setUnits (units);
            MixerServer::GetDeviceList().Refresh();
            std::set<juce::String> paths;
            std::set<CMxBase*> byIndex;

            for (const auto& [id, type] : mixers)
                addMixer (id, type);

            for (int i = 0; i < (int) types.size(); ++i)
            {
                auto* mixer = root().CMxBase::FindChild (kMixer, i);
                const auto path = CMxPath::GetPath (mixer);
                SCOPED_TRACE (("ids step " + juce::String (step) + ", session of " + juce::String ((int) types.size())
                               + ", mixer " + juce::String (i) + " at " + path)
                                  .toStdString());
                paths.insert (path);
                EXPECT_EQ (CMxPath::FindObject (path), mixer);
                byIndex.insert (root().FindChild (kMixer, i));
            }

            EXPECT_EQ (paths.size(), types.size());
            EXPECT_EQ (byIndex.size(), types.size()) << "the root's lookup by index reaches every mixer";
        }
}
