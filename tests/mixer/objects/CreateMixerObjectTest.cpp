/*
 * Checks which object types CreateMixerObject builds, and that a tree saved from two mixers brings
 * both back, with their ids and a stored switch, into a root that was emptied in between.
 */
#include "tests/mixer/MixerTestFixture.h"

#include "model/MixerSessionXml.h"
#include "SessionLoads.h"

TEST_F (MixerTest, FactoryMakesRootAndMixersAndNothingElseYet)
{
    EXPECT_NE (dynamic_cast<CMxRoot*> (CreateMixerObject (kRoot).get()), nullptr);
    EXPECT_NE (dynamic_cast<CMxMixer*> (CreateMixerObject (kMixer).get()), nullptr);

    // A type without an object here gives a null pointer, and a negative number is treated the
    // same way as the known kinds kParameter and kMeter.
    for (const int type : { (int) kParameter, (int) kMeter, 8, -1 })
        EXPECT_EQ (CreateMixerObject (type), nullptr) << type;

    ASSERT_NE (CMxObjectFactory::Get(), nullptr);
    EXPECT_EQ (CMxObjectFactory::Get()->GetClassVersion (kRoot), 1);
    EXPECT_EQ (CMxObjectFactory::Get()->GetClassVersion (kMixer), 1);
    EXPECT_EQ (CMxObjectFactory::Get()->GetClassVersion (kParameter), 0);
}

TEST_F (MixerTest, SessionTreesLoadIntoNewMixers)
{
    setUnits ({ { 32768, 3, 2 } });
    addMixer (32768, 0, false);
    ASSERT_EQ (addMixer (0, 1, false).SetBoolValue (kPropPostFaderMetering, true, 0), kMxSuccess);
    const auto tree = MixerServer::SaveToSessionXml();
    ASSERT_NE (tree, nullptr);

    // The root is emptied after the save, so the mixers found below can come from the tree alone.
    root().RemoveAllChildren();
    ASSERT_EQ (SessionLoads::tree (&root(), tree.get(), true), kMxSuccess);

    ASSERT_EQ (root().GetMixerCount(), 2);
    EXPECT_NE (root().FindMixerByHwID (32768), nullptr);
    auto* sessionOnly = root().FindMixerByHwID (1);
    ASSERT_NE (sessionOnly, nullptr) << "a recorded 0 takes the smallest free session-only id";
    EXPECT_EQ (sessionOnly->GetIntValue (kPropMixerTypeId), 1);
    EXPECT_TRUE (sessionOnly->GetBoolValue (kPropPostFaderMetering));
}
