/*
 * Tests the tree of mixer objects below the server's single root: ids and lookup, reset and
 * destruction, the mark for unsaved changes and the classes of hardware ids. The fixture installs
 * engine services with a factory for the root before a test calls CreateRoot, and destroys the
 * root before those services go. Objects are made with new, handed to the tree through AddChild
 * and looked up again by id.
 */
#include "TestMixerObjects.h"
#include "StandaloneEngineServices.h"

#include "model/MixerServerTree.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
class MixerServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto withRoot = standaloneEngineServices();
        withRoot.rootFactory = [] { return std::make_unique<TestRoot>(); };
        services.emplace (std::move (withRoot));
    }

    void TearDown() override
    {
        MixerServer::DestroyRoot();
        services.reset();
    }

    // Optional, so that it can be ended at a chosen moment: after the root in TearDown, and before
    // CreateRoot in the test without a factory.
    std::optional<ScopedEngineServices> services;

    // Null when there is no root or when it is not a TestRoot.
    static TestRoot* root() { return dynamic_cast<TestRoot*> (MixerServer::GetRoot()); }
};
} // namespace

TEST_F (MixerServerTest, RootHasIdZeroAndMixersHangBelowIt)
{
    ASSERT_TRUE (MixerServer::CreateRoot());
    ASSERT_NE (root(), nullptr);
    EXPECT_EQ (MixerServer::FindObjectById (0), root());

    CMxValueBuffer value;
    ASSERT_EQ (root()->GetPropertyValue (kPropObjectID, value.data()), kMxSuccess);
    EXPECT_EQ (CMxValueBuffer::GetInt (value.data()), 0);
    // The root has no parent, so this has to be an error; an answer of 0 would name the root as
    // its own parent.
    EXPECT_EQ (root()->GetPropertyValue (kPropParentID, value.data()), kMxErrProperty);

    auto* mixer = new TestMixer();
    ASSERT_EQ (root()->AddChild (mixer), kMxSuccess);
    ASSERT_EQ (mixer->GetPropertyValue (kPropParentID, value.data()), kMxSuccess);
    EXPECT_EQ (CMxValueBuffer::GetInt (value.data()), 0);
    EXPECT_EQ (MixerServer::FindObjectById (mixer->GetObjectId()), mixer);

    // An id not handed out yet finds nothing; the next object added gets a fresh id and is found by it.
    const auto nextId = CMxBase::SkipReservedObjectIds (mixer->GetObjectId() + 1);
    EXPECT_EQ (MixerServer::FindObjectById (nextId), nullptr);
    auto* input = new TestObject (kInput);
    ASSERT_EQ (mixer->AddChild (input), kMxSuccess);
    // Holds only because reserved ids are skipped in the same way when the id is predicted and
    // when it is handed out.
    EXPECT_EQ (input->GetObjectId(), nextId);
    EXPECT_EQ (MixerServer::FindObjectById (nextId), input);
}

TEST_F (MixerServerTest, ResetEmptiesTheTreeButKeepsTheRoot)
{
    ASSERT_TRUE (MixerServer::CreateRoot());
    auto* mixer = new TestMixer();
    root()->AddChild (mixer);
    // Taken before the reset, because the mixer may not be used once the tree has been emptied.
    const auto mixerId = mixer->GetObjectId();

    MixerServer::ResetRoot();

    EXPECT_EQ (MixerServer::FindObjectById (mixerId), nullptr);
    EXPECT_EQ (root()->NumChildrenOfType (kMixer), 0);
    EXPECT_EQ (MixerServer::FindObjectById (0), root());
    EXPECT_EQ (root()->GetIntValue (kPropMixerState), kMixerStateEmpty);

    MixerServer::DestroyRoot();
    EXPECT_EQ (MixerServer::GetRoot(), nullptr);
    EXPECT_EQ (MixerServer::FindObjectById (0), nullptr);
}

TEST_F (MixerServerTest, CreateRootWithoutFactoryMakesNoRoot)
{
    // Takes the root factory away. The second reset in TearDown then finds an empty optional and
    // does nothing.
    services.reset();
    EXPECT_FALSE (MixerServer::CreateRoot());
    EXPECT_EQ (MixerServer::GetRoot(), nullptr);
}

TEST_F (MixerServerTest, PersistentChangesMarkTheSessionDirtyOnlyWhileRunning)
{
    // Without a root the mark goes nowhere.
    MixerServer::SetSessionDirty (true);
    EXPECT_FALSE (MixerServer::IsSessionDirty());

    ASSERT_TRUE (MixerServer::CreateRoot());
    auto* input = new TestObject (kInput, { kPropFaderLevel, kPropMeterLevel });
    root()->AddChild (new TestMixer());
    root()->FindChild (kMixer, 0)->AddChild (input);
    // Building the tree may already have set the mark, so it is cleared before the first change is
    // judged.
    root()->SetDirty (false);

    EXPECT_EQ (input->SetFloatValue (kPropMeterLevel, -10.0f, 0), kMxSuccess);
    EXPECT_FALSE (MixerServer::IsSessionDirty()) << "meter levels are not persistent";

    EXPECT_EQ (root()->SetIntValue (kPropMixerState, kMixerStateLoading, 0), kMxSuccess);
    EXPECT_EQ (input->SetFloatValue (kPropFaderLevel, -10.0f, 0), kMxSuccess);
    EXPECT_FALSE (MixerServer::IsSessionDirty()) << "a session load does not dirty the session";

    EXPECT_EQ (root()->SetIntValue (kPropMixerState, kMixerStateRunning, 0), kMxSuccess);
    // -5 differs from the -10 set during the load, so this is a real change.
    EXPECT_EQ (input->SetFloatValue (kPropFaderLevel, -5.0f, 0), kMxSuccess);
    EXPECT_TRUE (MixerServer::IsSessionDirty());
}

TEST (MixerServerHwIdTest, ClassifiesHardwareIds)
{
    struct Case
    {
        uint64_t id;
        CMxHwIdClass kind;
    };

    // The rows stand on both sides of the borders: 32766 is still session-only, 32767 belongs to
    // no class and 32768 is a unit. The value with all bits set is no id either, although it is
    // larger than the unit ids.
    for (const auto& c : { Case { 0, kHwIdNone }, Case { 1, kHwIdSessionOnly }, Case { 32766, kHwIdSessionOnly },
                           Case { 32767, kHwIdNone }, Case { 32768, kHwIdUnit },
                           Case { 0x0000123400005678ull, kHwIdUnit }, Case { ~0ull, kHwIdNone } })
        EXPECT_EQ (MixerServer::ClassifyHwId (c.id), c.kind) << c.id;
}
