/*
 * Tests how a block writes properties to the mixer object it is bound to, how those writes become
 * undo steps, and how its listener registrations end. The fixture loads a mixer, installs one undo
 * manager for the blocks and gives the tests an input at a known level. A typical test edits
 * through a block, undoes and redoes on the manager, and reads the result from the object itself.
 * Steps belong to the manager and not to the block, so some tests let the block, the object or the
 * loaded plug-in go before they undo.
 */
#include "tests/ui/UiTestAccess.h"
#include "platform/services/ScopedInstall.h"
#include "SessionMixerFixture.h"
#include "HeldModifiers.h"

#include "tests/model/TestMixerObjects.h"

#include "mixer/objects/CMxInput.h"
#include "model/CMxValueBuffer.h"
#include "model/EditModeFlags.h"
#include "platform/osdata/OsDataStore.h"
#include "ui/binding/MixerBlockComponent.h"
#include "ui/binding/MixerUndoSteps.h"

#include <map>

#include <optional>

namespace
{
/** A block that records its notifications and its detaches. */
class RecordingBlock : public MixerBlockComponent
{
public:
    using MixerBlockComponent::MixerBlockComponent;

    void propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase*) override
    {
        // The value is read as an int whatever the property's type, which suits the mute change
        // that the registration test compares.
        changes.push_back ({ propertyId, CMxValueBuffer::GetInt (value.getData()) });
    }

    // Drops the block's listeners before the base class detaches. The session load test relies on
    // both effects: one counted detach and no listeners left.
    void detachFromMixerObject() override
    {
        ++detaches;
        removeAllPropertyListeners();
        MixerBlockComponent::detachFromMixerObject();
    }

    std::vector<std::pair<int, int32_t>> changes;
    int detaches = 0;
};

/** An object that answers registrations with handles of its own and records the removals. */
class RegistrationLog : public DMixer::CMxObject
{
public:
    int AddPropertyChangeCallback (int propertyId, CMxPropertyChangeCallback, void*, CMxCallbackHandle* handle) override
    {
        // A refused property returns before the handle is written, so the caller gets an error and
        // no handle to keep. Other properties get 0x1000 plus their id, which makes each handle
        // traceable to its property.
        if (propertyId == refusedId)
            return kMxErrNotFound;

        *handle = reinterpret_cast<CMxCallbackHandle> ((intptr_t) 0x1000 + propertyId);
        return kMxSuccess;
    }

    int RemovePropertyChangeCallback (int propertyId, CMxCallbackHandle handle) override
    {
        removed.push_back (propertyId);
        // Works the handle out again from the id, so a listener that mixes up the handles of two
        // properties fails here.
        EXPECT_EQ (handle, reinterpret_cast<CMxCallbackHandle> ((intptr_t) 0x1000 + propertyId));
        return kMxSuccess;
    }

    // Stays at -1 until a test picks the property to refuse.
    int refusedId = -1;
    std::vector<int> removed;
};
} // namespace

class MixerBlockComponentTest : public SessionMixerTest
{
protected:
    void SetUp() override
    {
        SessionMixerTest::SetUp();
        // From here until blockUndo is reset, blocks record their steps on the fixture's manager.
        blockUndo.emplace (&MixerBlockComponent::setUndoManager, &undoManager);
        input = &child (loadMixer (0), kInput, 0);
        // Written on the object and not through a block, so the history is still empty when a test
        // starts and a full undo ends at 0.
        EXPECT_EQ (input->SetFloatValue (kPropFaderLevel, 0.0f, 0), kMxSuccess);
    }

    void TearDown() override
    {
        // The history is emptied while the mixer is still loaded, and the manager is uninstalled
        // before the base fixture takes its own things down.
        undoManager.clearUndoHistory();
        blockUndo.reset();
        SessionMixerTest::TearDown();
    }

    float level() { return input->GetFloatValue (kPropFaderLevel); }

    // JUCE keeps at least 30 transactions even when their size goes over 30000 units. The manager
    // is declared before blockUndo so that it is destroyed after it and is never installed when
    // already gone.
    juce::UndoManager undoManager { 30000, 30 };
    std::optional<ScopedInstall<juce::UndoManager*>> blockUndo;
    CMxBase* input = nullptr;
};

TEST_F (MixerBlockComponentTest, DragOfOnePropertyIsOneUndoStep)
{
    RecordingBlock block (input);

    // Writes of one property by one block in a row join into one step, so a single undo goes from
    // -30 straight to 0 and not to -20.
    for (const auto value : { -10.0f, -20.0f, -30.0f })
        EXPECT_EQ (block.setFloatProperty (kPropFaderLevel, value, true), kMxSuccess);

    EXPECT_FLOAT_EQ (level(), -30.0f);
    EXPECT_EQ (undoManager.getUndoDescription(), "Set float property");

    ASSERT_TRUE (undoManager.undo());
    EXPECT_FLOAT_EQ (level(), 0.0f);
    EXPECT_FALSE (undoManager.canUndo()) << "the drag was one step";

    ASSERT_TRUE (undoManager.redo());
    EXPECT_FLOAT_EQ (level(), -30.0f);

    // A second drag after an undo starts a step of its own.
    ASSERT_TRUE (undoManager.undo());
    block.setFloatProperty (kPropFaderLevel, -5.0f, true);
    block.setFloatProperty (kPropFaderLevel, -6.0f, true);
    // Takes back -6 and -5 together. Nothing is left to undo after it, because the first drag had
    // already been undone.
    ASSERT_TRUE (undoManager.undo());
    EXPECT_FLOAT_EQ (level(), 0.0f);
    EXPECT_FALSE (undoManager.canUndo());
}

TEST_F (MixerBlockComponentTest, BoolEditOrAnotherComponentEndsTheDrag)
{
    RecordingBlock block (input), other (input);

    block.setFloatProperty (kPropFaderLevel, -10.0f, true);
    block.setFloatProperty (kPropFaderLevel, -20.0f, true);
    EXPECT_EQ (block.setBoolProperty (kPropMute, true, true), kMxSuccess);
    EXPECT_EQ (undoManager.getUndoDescription(), "Set bool property");
    block.setFloatProperty (kPropFaderLevel, -30.0f, true);
    other.setFloatProperty (kPropFaderLevel, -40.0f, true);

    // One row for the state after each undo. The edits made four steps: the drag to -20, the mute,
    // this block's move to -30 and the other block's move to -40. The mute splits the first two
    // moves from the third, and the change of component splits off the last.
    const std::pair<float, bool> expected[] = {
        { -30.0f, true }, { -20.0f, true }, { -20.0f, false }, { 0.0f, false }
    };

    for (const auto& [levelAfterUndo, muteAfterUndo] : expected)
    {
        ASSERT_TRUE (undoManager.undo());
        EXPECT_FLOAT_EQ (level(), levelAfterUndo);
        EXPECT_EQ (input->GetBoolValue (kPropMute), muteAfterUndo);
    }

    EXPECT_FALSE (undoManager.canUndo());
}

// A switch is pressed, not dragged: each press is a step of its own.
TEST_F (MixerBlockComponentTest, TwoPressesOfOneButtonAreTwoUndoSteps)
{
    RecordingBlock block (input);
    ASSERT_EQ (block.setBoolProperty (kPropMute, true, true), kMxSuccess);
    ASSERT_EQ (block.setBoolProperty (kPropMute, false, true), kMxSuccess);

    ASSERT_TRUE (undoManager.undo());
    EXPECT_TRUE (input->GetBoolValue (kPropMute)) << "the second press alone is undone";
    ASSERT_TRUE (undoManager.undo());
    EXPECT_FALSE (input->GetBoolValue (kPropMute));
    EXPECT_FALSE (undoManager.canUndo());
}

TEST_F (MixerBlockComponentTest, DirectAndRefusedWritesLeaveNoUndoStep)
{
    RecordingBlock block (input);

    // The last argument decides whether a step is recorded; with false the value is still written.
    EXPECT_EQ (block.setFloatProperty (kPropFaderLevel, -3.0f, false), kMxSuccess);
    EXPECT_EQ (block.setIntPropertyWithoutUndo (kPropOutputDestination, 8), kMxSuccess);
    EXPECT_FALSE (undoManager.canUndo());

    // A property the input does not keep is refused with the object's own code.
    EXPECT_EQ (block.setFloatProperty (kPropCRMonitorLevel, -3.0f, true),
               input->SetFloatValue (kPropCRMonitorLevel, -3.0f, 0));
    // Without this second check the comparison above would also pass if both writes succeeded.
    EXPECT_NE (block.setFloatProperty (kPropCRMonitorLevel, -3.0f, true), kMxSuccess);
    EXPECT_FALSE (undoManager.canUndo());

    // Raw values that only live for the call are never kept for an undo.
    char pointerValue[kMxValueBufferSize] = {};
    // The results of these two writes are not checked, only that neither leaves a step behind.
    CMxValueBuffer::PutPointer (pointerValue, nullptr);
    block.setProperty (kPropEffectInstance, pointerValue, true);
    block.setProperty (kPropCommands, pointerValue, true);
    EXPECT_FALSE (undoManager.canUndo());

    // A raw write of a plain value is undoable.
    char name[kMxValueBufferSize] = {};
    CMxValueBuffer::PutString (name, "Vocal");
    // Read before the write, so the undo is compared with the name the loaded input really had.
    const auto before = input->GetStringValue (kPropName);
    EXPECT_EQ (block.setProperty (kPropName, name, true), kMxSuccess);
    EXPECT_EQ (undoManager.getUndoDescription(), "Set property");
    ASSERT_TRUE (undoManager.undo());
    EXPECT_EQ (input->GetStringValue (kPropName), before);
}

// An undo step holds only values its object took: a move the unit refuses neither starts nor ends one.
TEST_F (MixerBlockComponentTest, AStepHoldsOnlyValuesTheObjectTook)
{
    // AddChild gets the raw pointer and the test never deletes the object. Its hardwareResult lets
    // the test switch between taking and refusing a write.
    auto* fader = new TestObject (kInput, { kPropFaderLevel });
    ASSERT_EQ (fader->SetFloatValue (kPropFaderLevel, 0.0f, 0), kMxSuccess);
    ASSERT_EQ (input->GetParent()->AddChild (fader), kMxSuccess);
    const auto held = [fader] { return fader->GetFloatValue (kPropFaderLevel); };
    RecordingBlock block (fader);

    EXPECT_EQ (block.setFloatProperty (kPropFaderLevel, -10.0f, true), kMxSuccess);
    // While this is set, a write returns this code and the object keeps its old value, here -10.
    fader->hardwareResult = kMxErrValueRejected;
    EXPECT_EQ (block.setFloatProperty (kPropFaderLevel, -20.0f, true), kMxErrValueRejected);
    EXPECT_FLOAT_EQ (held(), -10.0f);
    fader->hardwareResult = kMxSuccess;

    ASSERT_TRUE (undoManager.undo());
    EXPECT_FLOAT_EQ (held(), 0.0f);
    ASSERT_TRUE (undoManager.redo());
    EXPECT_FLOAT_EQ (held(), -10.0f) << "the step ends at the last move taken";

    // A drag refused at first records nothing for those moves; the moves taken later are a step of their own.
    fader->hardwareResult = kMxErrValueRejected;
    // The level is -10 at this point. The refused -30 leaves it there and the accepted -40 opens a
    // new step, so the two undos below give -10 and then 0.
    EXPECT_EQ (block.setFloatProperty (kPropFaderLevel, -30.0f, true), kMxErrValueRejected);
    fader->hardwareResult = kMxSuccess;
    EXPECT_EQ (block.setFloatProperty (kPropFaderLevel, -40.0f, true), kMxSuccess);
    ASSERT_TRUE (undoManager.undo());
    EXPECT_FLOAT_EQ (held(), -10.0f);
    ASSERT_TRUE (undoManager.undo());
    EXPECT_FLOAT_EQ (held(), 0.0f);
    EXPECT_FALSE (undoManager.canUndo());
}

// An edit of an insert slot is for the plug-in it held: once the slot holds another, its undo and redo do nothing.
TEST_F (MixerBlockComponentTest, AStepIsNotAppliedToThePlugInThatReplacedItsOwn)
{
    auto& slot = child (*input, kEffect, 0);
    const auto load = [&slot] (const char* name)
    {
        CMxValueBuffer value;
        CMxValueBuffer::PutString (value.data(), name);
        return slot.SetPropertyValue (kPropEffectName, value.data(), 0);
    };

    ASSERT_EQ (load ("Compressor"), kMxSuccess);
    RecordingBlock block (&slot);
    ASSERT_EQ (block.setBoolProperty (kPropPower, false, true), kMxSuccess);
    // Loaded directly on the slot, which records nothing, so the power edit made for the
    // Compressor is still the newest step.
    ASSERT_EQ (load ("EQ"), kMxSuccess);
    ASSERT_TRUE (slot.GetBoolValue (kPropPower));

    // The second pass shows that a step without effect can be undone and redone repeatedly and is
    // not used up.
    for (int pass = 0; pass < 2; ++pass)
    {
        EXPECT_TRUE (undoManager.undo());
        EXPECT_TRUE (slot.GetBoolValue (kPropPower));
        // The telling half of the pass: undo would write true, which the power already is, while a
        // wrongly applied redo would write false. It also needs the undo to have reported success,
        // since JUCE clears the whole history when an action fails.
        EXPECT_TRUE (undoManager.redo());
        EXPECT_TRUE (slot.GetBoolValue (kPropPower)) << "the EQ is not bypassed by the Compressor's step";
    }

    // An edit of the EQ is undone on the EQ.
    ASSERT_EQ (block.setBoolProperty (kPropPower, false, true), kMxSuccess);
    ASSERT_TRUE (undoManager.undo());
    EXPECT_TRUE (slot.GetBoolValue (kPropPower));
}

// Linking hands the partner the pair's mix and sets both members' pans; undoing the link gives both back what they
// had, and a redo links them again.
TEST_F (MixerBlockComponentTest, UndoingALinkGivesBothChannelsBackTheirSettings)
{
    auto& left = *dynamic_cast<CMxInput*> (input);
    // Starts as true so that the check for false below proves that the call wrote it.
    bool isRight = true;
    auto* right = left.FindStereoPartner (isRight);
    ASSERT_NE (right, nullptr);
    ASSERT_FALSE (isRight);

    // One starting value on one channel. Switches are held as 0 or 1 in the float, so that levels
    // and switches fit in one table.
    struct Setting
    {
        CMxBase* channel;
        int propertyId;
        float value;
    };

    // The right channel's level and pan differ from the left's, so values left over from the link
    // would show up after the undo.
    const Setting settings[] = {
        { &left, kPropFaderLevel, -12.0f },   { right, kPropFaderLevel, 0.0f },
        { &left, kPropCRPanPosition, 0.25f }, { right, kPropCRPanPosition, -0.5f },
        { right, kPropHP1SendLevel, -6.0f },  { right, kPropAux1PanPosition, 0.5f },
        { right, kPropSolo, 1.0f },           { right, kPropMute, 1.0f },
    };

    // Picks the getter by the property's type and treats whatever is not a float as a bool, so the
    // table above may hold only those two kinds.
    const auto read = [] (const Setting& s)
    {
        return CMxPropertyTable::GetValueType (s.propertyId) == kPTFloat
                   ? s.channel->GetFloatValue (s.propertyId)
                   : (float) s.channel->GetBoolValue (s.propertyId);
    };

    // Set on the channels directly and not through a block, which leaves the link as the only step
    // to undo.
    for (const auto& s : settings)
    {
        ASSERT_EQ (CMxPropertyTable::GetValueType (s.propertyId) == kPTFloat
                       ? s.channel->SetFloatValue (s.propertyId, s.value, 0)
                       : s.channel->SetBoolValue (s.propertyId, s.value != 0.0f, 0),
                   kMxSuccess);
    }

    // The pair's plug-in and one of the right channel's own, which linking clears.
    const auto load = [] (CMxBase& channel, int slot, const char* name)
    {
        CMxValueBuffer value;
        CMxValueBuffer::PutString (value.data(), name);
        return child (channel, kEffect, slot).SetPropertyValue (kPropEffectName, value.data(), 0);
    };
    // Gives the name of the plug-in in a slot, or an empty string for an empty slot, so one
    // comparison covers both cases.
    const auto holds = [] (CMxBase& channel, int slot)
    {
        auto& effect = child (channel, kEffect, slot);
        return effect.GetBoolValue (kPropExists) ? effect.GetStringValue (kPropEffectName) : juce::String();
    };

    ASSERT_EQ (load (left, 0, "EQ"), kMxSuccess);
    ASSERT_EQ (load (*right, 1, "Gate"), kMxSuccess);
    // The name is read back from the slot. It must not be empty, or the check after the undo could
    // not tell a restored plug-in from a cleared slot.
    const auto gate = holds (*right, 1);
    ASSERT_TRUE (gate.isNotEmpty());

    RecordingBlock block (&left);

    // The first pass links by an edit and the second by redoing it, so both ways must clear the
    // partner and both undos must restore it.
    for (int pass = 0; pass < 2; ++pass)
    {
        if (pass == 0)
        {
            ASSERT_EQ (block.setBoolProperty (kPropStereo, true, true), kMxSuccess);
        }
        else
        {
            ASSERT_TRUE (undoManager.redo());
        }

        ASSERT_TRUE (right->GetBoolValue (kPropStereo));
        EXPECT_FLOAT_EQ (right->GetFloatValue (kPropFaderLevel), -12.0f) << "the partner takes the pair's level";
        EXPECT_EQ (holds (*right, 1), "") << "and loses its own plug-ins";

        ASSERT_TRUE (undoManager.undo());
        EXPECT_FALSE (left.GetBoolValue (kPropStereo));
        EXPECT_FALSE (right->GetBoolValue (kPropStereo));

        for (const auto& s : settings)
            EXPECT_FLOAT_EQ (read (s), s.value)
                << "pass " << pass << ", " << CMxPropertyTable::GetPropertyName (s.propertyId)
                << (s.channel == right ? " of the right channel" : "");

        EXPECT_EQ (holds (*right, 0), "") << "pass " << pass << ": no copy of the pair's plug-in";
        EXPECT_EQ (holds (*right, 1), gate) << "pass " << pass;
        // The name check alone would accept a plug-in that came back switched off.
        EXPECT_TRUE (child (*right, kEffect, 1).GetBoolValue (kPropPower)) << "pass " << pass;
        EXPECT_TRUE (holds (left, 0).isNotEmpty());
    }
}

TEST_F (MixerBlockComponentTest, EditModeFlagsFollowModifiersStoredModeAndUndo)
{
    struct Case
    {
        int modifiers;
        uint32_t storedMode;
        uint32_t flags;
    };

    // With a stored mode of 0, Alt means all channels and relative; adding Shift drops relative,
    // and Shift alone gives no flag. The last row shows that a stored mode of 0x2000 makes Alt ask
    // for the default instead.
    const Case cases[] = {
        { juce::ModifierKeys::ctrlModifier, 0, EditModeFlags::kSetToDefault },
        { juce::ModifierKeys::altModifier, 0, EditModeFlags::kApplyToAll | EditModeFlags::kRelative },
        { juce::ModifierKeys::altModifier | juce::ModifierKeys::shiftModifier, 0, EditModeFlags::kApplyToAll },
        { juce::ModifierKeys::shiftModifier, 0, 0 },
        { juce::ModifierKeys::altModifier, 0x2000, EditModeFlags::kSetToDefault },
    };

    for (const auto& c : cases)
    {
        ASSERT_EQ (QX::OsDataSetVal ("Software\\Brenmoor\\Fluxon\\Vexa Quenlix", "EditMode", c.storedMode, 0),
                   QX::osDataNoError);
        const HeldModifiers held (c.modifiers);
        EXPECT_EQ (MixerBlockComponent::getEditModeFlags(), c.flags) << c.modifiers << " " << c.storedMode;
    }

    // The last case left 0x2000 stored. It is put back to 0 because the part below expects Ctrl to
    // act as in the first row.
    ASSERT_EQ (QX::OsDataSetVal ("Software\\Brenmoor\\Fluxon\\Vexa Quenlix", "EditMode", 0, 0), QX::osDataNoError);

    // Ctrl makes a write take the class default; the undo of it runs with no flags and restores the value.
    RecordingBlock block (input);
    // Recorded without a step, so -30 is the value that the one undo below has to bring back.
    block.setFloatProperty (kPropFaderLevel, -30.0f, false);
    {
        const HeldModifiers held (juce::ModifierKeys::ctrlModifier);
        block.setFloatProperty (kPropFaderLevel, -12.0f, true);
        EXPECT_FLOAT_EQ (level(), input->GetFloatDefault (kPropFaderLevel));
        // Ctrl is still held here on purpose: an undo that looked at the keys would write the
        // default again and not -30.
        ASSERT_TRUE (undoManager.undo());
    }
    EXPECT_FLOAT_EQ (level(), -30.0f);
}

TEST_F (MixerBlockComponentTest, WritesDuringAnUndoAreRefused)
{
    // Runs a callback from inside the manager's undo. Its perform changes nothing but has to
    // return true, because JUCE keeps an action only if performing it succeeded.
    struct EditingAction : juce::UndoableAction
    {
        std::function<void()> onUndo;
        bool perform() override { return true; }
        bool undo() override
        {
            onUndo();
            return true;
        }
    };

    RecordingBlock block (input);
    // Starts at a value no check expects, so reading 0 afterwards proves that the callback ran.
    uint32_t flagsDuringUndo = 99;
    int resultDuringUndo = 0;
    auto* action = new EditingAction;
    action->onUndo = [&]
    {
        // Outside an undo, Ctrl gives the set-to-default flag, so a result of 0 shows that the
        // running undo suppresses it.
        const HeldModifiers held (juce::ModifierKeys::ctrlModifier);
        flagsDuringUndo = MixerBlockComponent::getEditModeFlags();
        resultDuringUndo = block.setFloatProperty (kPropFaderLevel, -7.0f, true);
    };
    // The manager takes ownership of the action here, so the test must not delete it.
    undoManager.perform (action);
    ASSERT_TRUE (undoManager.undo());

    EXPECT_EQ (flagsDuringUndo, 0u);
    EXPECT_NE (resultDuringUndo, kMxSuccess);
    EXPECT_FLOAT_EQ (level(), 0.0f);
}

TEST_F (MixerBlockComponentTest, RegistrationsFollowTheBoundObjectAndAreRemovedNewestFirst)
{
    {
        RecordingBlock block (input);
        block.addPropertyListener (kPropMute);
        // The object is named here and left out in the line above; the first form listens on the
        // object the block is bound to, which is the same input.
        block.addPropertyListener (kPropFaderLevel, input);
        EXPECT_EQ (input->SetBoolValue (kPropMute, true, 0), kMxSuccess);
        // Only the mute was set, so the listener on the fader level must not have added an entry.
        ASSERT_EQ (block.changes.size(), 1u);
        EXPECT_EQ (block.changes[0], std::make_pair ((int) kPropMute, 1));
        // Destroyed without a detach: no callback may be left behind (the set below would reach a dead block).
    }
    EXPECT_EQ (input->SetBoolValue (kPropMute, false, 0), kMxSuccess);

    // Declared outside the listener's scope because the listener's destructor still calls it to
    // remove the last registration.
    RegistrationLog log;
    log.refusedId = kPropSolo;
    {
        PropertyChangeListener listener (&log);
        for (const auto id : { kPropMute, kPropSolo, kPropFaderLevel, kPropName })
            listener.addPropertyListener (id);
        EXPECT_EQ (testAccess<PropertyChangeListener> (listener).getNumPropertyListeners(), 3)
            << "a refused registration is not kept";
        listener.removeAllPropertyListeners();
        // Mute, fader level and name were registered in that order and come off in reverse. Solo
        // is missing because a refused registration has no handle to give back.
        EXPECT_EQ (log.removed, (std::vector<int> { kPropName, kPropFaderLevel, kPropMute }));
        // Registered after the clearing, so this one is left for the destructor at the end of the
        // scope.
        listener.addPropertyListener (kPropPad);
    }
    EXPECT_EQ (log.removed.back(), (int) kPropPad) << "the destructor removes what is left";
}

TEST_F (MixerBlockComponentTest, BlockSurvivesItsObjectBeingReplacedBySessionLoad)
{
    RecordingBlock block (input), watcher (MixerServer::GetRoot());
    block.addPropertyListener (kPropMute);
    // A registration on the root, which survives the reset. The count of 0 below therefore shows
    // that the detach also drops registrations on objects other than the block's own.
    block.addPropertyListener (kPropSampleRate, MixerServer::GetRoot());
    block.setFloatProperty (kPropFaderLevel, -10.0f, true);

    // What a session load of other units does first: the root stays, every object under it goes.
    MixerServer::ResetRoot();
    // The fixture's input pointer is not renewed, so from here on the test goes through the block
    // and must not read the level from that pointer.
    loadMixer (0);

    EXPECT_EQ (block.getMixerObject(), nullptr);
    EXPECT_EQ (block.detaches, 1);
    EXPECT_EQ (testAccess<PropertyChangeListener> (block).getNumPropertyListeners(), 0);
    EXPECT_EQ (watcher.getMixerObject(), MixerServer::GetRoot()) << "the root stays";
    // Without an object a read gives 0 and a write returns an error, so callers need not check the
    // binding first.
    EXPECT_EQ (block.getFloatProperty (kPropFaderLevel), 0.0f);
    EXPECT_EQ (block.setFloatProperty (kPropFaderLevel, -3.0f, true), kMxErrNotFound);

    // The edit's object is gone: its undo and redo do nothing and keep the history.
    ASSERT_TRUE (undoManager.canUndo());
    EXPECT_TRUE (undoManager.undo());
    // The undo changed no object but still moved the step to the redo side, which the redo below
    // depends on.
    EXPECT_TRUE (undoManager.canRedo());
    EXPECT_TRUE (undoManager.redo());
}

TEST_F (MixerBlockComponentTest, UndoOutlivesTheComponentThatMadeTheEdit)
{
    auto first = std::make_unique<RecordingBlock> (input);
    first->setFloatProperty (kPropFaderLevel, -10.0f, true);
    // The step is undone further down, after its component is destroyed, so it must not need the
    // component to find the object or the old value.
    first.reset();

    RecordingBlock second (input);
    second.setFloatProperty (kPropFaderLevel, -20.0f, true);

    ASSERT_TRUE (undoManager.undo());
    EXPECT_FLOAT_EQ (level(), -10.0f) << "another component's edit is a step of its own";
    ASSERT_TRUE (undoManager.undo());
    EXPECT_FLOAT_EQ (level(), 0.0f);
}

// A step whose object is gone or holds another plug-in does nothing: one undo (or redo) goes on past it to the next
// step that still applies, instead of being spent on it.
TEST_F (MixerBlockComponentTest, OneUndoGoesPastStepsWhoseObjectIsGoneOrReplaced)
{
    auto* root = MixerServer::GetRoot();
    RecordingBlock rootBlock (root);
    // The later values are counted from the one found here, so +1 and +2 are two distinct edits
    // whatever the root starts with.
    const auto clipHold = root->GetIntValue (kPropClipHold);
    ASSERT_EQ (rootBlock.setIntProperty (kPropClipHold, clipHold + 1, true), kMxSuccess);

    // Gone: a fader step outlives its input, which a session load replaces (the root stays).
    {
        RecordingBlock inputBlock (input);
        ASSERT_EQ (inputBlock.setFloatProperty (kPropFaderLevel, -10.0f, true), kMxSuccess);
    }

    // The fader step now refers to an object that is gone. The fixture's pointer is renewed below
    // from the mixer loaded anew.
    MixerServer::ResetRoot();
    input = &child (loadMixer (0), kInput, 0);
    // Hides the fixture's level() in this test. It keeps the new input's level, so the last checks
    // can show that the old input's step was not applied to it.
    const auto level = input->GetFloatValue (kPropFaderLevel);

    // Replaced: a power step made for a Compressor, where an EQ stands now.
    auto& slot = child (*input, kEffect, 0);
    const auto load = [&slot] (const char* name)
    {
        CMxValueBuffer value;
        CMxValueBuffer::PutString (value.data(), name);
        return slot.SetPropertyValue (kPropEffectName, value.data(), 0);
    };

    ASSERT_EQ (load ("Compressor"), kMxSuccess);
    RecordingBlock slotBlock (&slot);
    ASSERT_EQ (slotBlock.setBoolProperty (kPropPower, false, true), kMxSuccess);
    ASSERT_EQ (load ("EQ"), kMxSuccess);

    // The history now holds, from oldest to newest, clip hold +1, the gone input's fader, the
    // Compressor's power and clip hold +2. Only the first and the last can still be applied.
    ASSERT_EQ (rootBlock.setIntProperty (kPropClipHold, clipHold + 2, true), kMxSuccess);

    // Goes through MixerUndoSteps because the manager's own undo would stop at each step without
    // effect. This first call takes back only the newest step, from +2 to +1.
    ASSERT_TRUE (MixerUndoSteps::undo (undoManager));
    EXPECT_EQ (root->GetIntValue (kPropClipHold), clipHold + 1);
    ASSERT_TRUE (MixerUndoSteps::undo (undoManager)) << "past the replaced plug-in's and the gone input's steps";
    EXPECT_EQ (root->GetIntValue (kPropClipHold), clipHold);
    // Nothing that applies is left, and the result says so.
    EXPECT_FALSE (MixerUndoSteps::undo (undoManager));

    // The way back mirrors the undo: this call reapplies +1, and the next one passes the fader and
    // power steps to reach +2.
    ASSERT_TRUE (MixerUndoSteps::redo (undoManager));
    EXPECT_EQ (root->GetIntValue (kPropClipHold), clipHold + 1);
    ASSERT_TRUE (MixerUndoSteps::redo (undoManager)) << "past the same two steps";
    EXPECT_EQ (root->GetIntValue (kPropClipHold), clipHold + 2);
    EXPECT_FALSE (MixerUndoSteps::redo (undoManager));

    EXPECT_FLOAT_EQ (input->GetFloatValue (kPropFaderLevel), level);
    EXPECT_TRUE (slot.GetBoolValue (kPropPower)) << "the EQ is not bypassed by the Compressor's step";
}
