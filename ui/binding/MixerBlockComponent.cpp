#include "ui/binding/MixerBlockComponent.h"

#include "model/CMxBase.h"
#include "model/CMxPropertyTable.h"
#include "model/EditModeFlags.h"
#include "engine/MixerServer.h"
#include "platform/osdata/OsDataStore.h"
#include "ui/binding/MixerSetPropertyAction.h"
#include "ui/binding/MixerSetValuePropertyAction.h"

#include <cstring>
#include <optional>
#include <utility>

namespace
{
/** The state shared by the undoable writes of all blocks. */
struct BindingState
{
    juce::UndoManager* undoManager = nullptr;
    MixerSetPropertyUndoableAction* pendingAction = nullptr;

    // The edit that the pending action belongs to; a deleted component reads as null.
    juce::Component::SafePointer<MixerBlockComponent> lastComponent;
    uint32_t lastObjectId = 0;
    int lastPropertyId = -1;
};

BindingState& state()
{
    static BindingState shared;
    return shared;
}

/** The id under which an undo record finds the object again, when it is in the object registry. */
std::optional<uint32_t> registeredIdOf (DMixer::CMxObject* object)
{
    auto* base = dynamic_cast<CMxBase*> (object);

    if (base == nullptr || MixerServer::FindObjectById (base->GetObjectId()) != base)
        return std::nullopt;

    return base->GetObjectId();
}

/** A block reads and writes a property as the type the table gives it; any other is the block's mistake, which the
    object would answer with a silent 0 or kMxErrValueType. */
[[maybe_unused]] bool isOfType (int propertyId, CMxPropertyType type)
{
    return CMxPropertyTable::GetValueType (propertyId) == type;
}
} // namespace

MixerBlockComponent::MixerBlockComponent (DMixer::CMxObject* object)
{
    setBoundObject (object);
}

MixerBlockComponent::~MixerBlockComponent()
{
    setBoundObject (nullptr);
}

//==============================================================================
juce::UndoManager* MixerBlockComponent::setUndoManager (juce::UndoManager* undoManager)
{
    return std::exchange (state().undoManager, undoManager);
}

juce::UndoManager* MixerBlockComponent::getUndoManager()
{
    return state().undoManager;
}

uint32_t MixerBlockComponent::getEditModeFlags()
{
    const auto* undoManager = state().undoManager;
    const bool undoing = undoManager != nullptr && undoManager->isPerformingUndoRedo();

    std::uint32_t storedEditMode = 0;
    QX::OsDataGetVal (EditModeFlags::kStoredKey, EditModeFlags::kStoredValue, &storedEditMode, 0);

    const auto modifiers = juce::ModifierKeys::getCurrentModifiers();
    return EditModeFlags::FromModifiers (undoing, modifiers.isCommandDown(), modifiers.isAltDown(),
                                         modifiers.isShiftDown(), storedEditMode);
}

//==============================================================================
int MixerBlockComponent::getProperty (int propertyId, void* value)
{
    return mixerObject != nullptr ? mixerObject->GetPropertyValue (propertyId, value) : kMxErrNotFound;
}

int32_t MixerBlockComponent::getIntProperty (int propertyId)
{
    jassert (isOfType (propertyId, kPTInt));
    return mixerObject != nullptr ? mixerObject->GetIntValue (propertyId) : 0;
}

bool MixerBlockComponent::getBoolProperty (int propertyId)
{
    jassert (isOfType (propertyId, kPTBoolean));
    return mixerObject != nullptr && mixerObject->GetBoolValue (propertyId);
}

float MixerBlockComponent::getFloatProperty (int propertyId)
{
    jassert (isOfType (propertyId, kPTFloat));
    return mixerObject != nullptr ? mixerObject->GetFloatValue (propertyId) : 0.0f;
}

int MixerBlockComponent::setFloatPropertyWithoutUndo (int propertyId, float value)
{
    jassert (isOfType (propertyId, kPTFloat));
    return showHeldValueIfRefused (propertyId, mixerObject != nullptr
                                                   ? mixerObject->SetFloatValue (propertyId, value, getEditModeFlags())
                                                   : (int) kMxErrNotFound);
}

int MixerBlockComponent::setBoolPropertyWithoutUndo (int propertyId, bool value)
{
    jassert (isOfType (propertyId, kPTBoolean));
    return showHeldValueIfRefused (propertyId, mixerObject != nullptr
                                                   ? mixerObject->SetBoolValue (propertyId, value, getEditModeFlags())
                                                   : (int) kMxErrNotFound);
}

int MixerBlockComponent::setIntPropertyWithoutUndo (int propertyId, int32_t value)
{
    jassert (isOfType (propertyId, kPTInt));
    return showHeldValueIfRefused (propertyId, mixerObject != nullptr
                                                   ? mixerObject->SetIntValue (propertyId, value, getEditModeFlags())
                                                   : (int) kMxErrNotFound);
}

int MixerBlockComponent::setPropertyWithoutUndo (int propertyId, const void* value)
{
    return showHeldValueIfRefused (
        propertyId, mixerObject != nullptr ? mixerObject->SetPropertyValue (propertyId, value, getEditModeFlags())
                                           : (int) kMxErrNotFound);
}

//==============================================================================
template <typename Action, bool coalesces, typename Value, typename ReadOld, typename WriteDirect>
int MixerBlockComponent::writeUndoable (int propertyId, const Value& value, bool undoable, ReadOld readOld,
                                        WriteDirect writeDirect)
{
    if (mixerObject == nullptr)
        return kMxErrNotFound;

    auto& shared = state();
    const auto objectId = registeredIdOf (mixerObject);

    if (shared.undoManager == nullptr || ! undoable || ! objectId.has_value())
        return writeDirect();

    // The undo manager takes no new record while it undoes or redoes; writing anyway would make an edit that
    // the history does not hold.
    if (shared.undoManager->isPerformingUndoRedo())
        return kMxErrCommand;

    const bool sameEdit = shared.lastComponent.getComponent() == this && shared.lastObjectId == *objectId
                          && shared.lastPropertyId == propertyId;

    if constexpr (coalesces)
    {
        if (sameEdit)
        {
            // The same edit goes on: the recorded step now ends at this value and still starts where it began. A
            // pending record of another kind (a raw write of the same property) starts a new step.
            if (auto* pending = dynamic_cast<Action*> (shared.pendingAction))
            {
                // A value the object refuses leaves the step ending at the last value it took.
                const auto taken = pending->getNewValue();
                pending->setNewValue (value);

                if (! pending->perform())
                    pending->setNewValue (taken);

                return pending->getResult();
            }

            if (shared.pendingAction == nullptr)
                return writeDirect();
        }
    }

    shared.lastComponent = this;
    shared.lastObjectId = *objectId;
    shared.lastPropertyId = propertyId;
    shared.undoManager->beginNewTransaction (juce::String());

    auto* action = new Action (*objectId, propertyId, value, readOld());
    shared.pendingAction = action;

    // The undo manager deletes a record whose perform failed, so the result is read from the shared slot; the
    // edit's next value then starts a step of its own.
    MixerSetPropertyUndoableAction::setLastResult (kMxErrCommand);

    if (! shared.undoManager->perform (action, Action::actionName))
        endCoalescing();

    return MixerSetPropertyUndoableAction::getLastResult();
}

int MixerBlockComponent::setFloatProperty (int propertyId, float value, bool undoable)
{
    jassert (isOfType (propertyId, kPTFloat));
    return showHeldValueIfRefused (propertyId, writeUndoable<MixerSetFloatPropertyAction, true> (
                                                   propertyId, value, undoable,
                                                   [&] { return mixerObject->GetFloatValue (propertyId); },
                                                   [&] { return setFloatPropertyWithoutUndo (propertyId, value); }));
}

int MixerBlockComponent::setBoolProperty (int propertyId, bool value, bool undoable)
{
    jassert (isOfType (propertyId, kPTBoolean));
    return showHeldValueIfRefused (propertyId, writeUndoable<MixerSetBoolPropertyAction, false> (
                                                   propertyId, value, undoable,
                                                   [&] { return mixerObject->GetBoolValue (propertyId); },
                                                   [&] { return setBoolPropertyWithoutUndo (propertyId, value); }));
}

int MixerBlockComponent::setIntProperty (int propertyId, int32_t value, bool undoable)
{
    jassert (isOfType (propertyId, kPTInt));
    return showHeldValueIfRefused (propertyId, writeUndoable<MixerSetIntPropertyAction, true> (
                                                   propertyId, value, undoable,
                                                   [&] { return mixerObject->GetIntValue (propertyId); },
                                                   [&] { return setIntPropertyWithoutUndo (propertyId, value); }));
}

int MixerBlockComponent::setProperty (int propertyId, const void* value, bool undoable)
{
    const auto valueType = CMxPropertyTable::GetValueType (propertyId);

    if (value == nullptr || valueType == kPTPointer || valueType == kPTReserved || valueType == kPTNameList
        || propertyId == kPropCommands)
        undoable = false;

    MixerSetPropertyAction::Buffer newValue {};

    if (value != nullptr)
        std::memcpy (newValue.data(), value, newValue.size());

    return showHeldValueIfRefused (
        propertyId,
        writeUndoable<MixerSetPropertyAction, true> (
            propertyId, newValue, undoable,
            [&]
            {
                MixerSetPropertyAction::Buffer oldValue {};
                mixerObject->GetPropertyValue (propertyId, oldValue.data());
                return oldValue;
            },
            [&] { return value != nullptr ? setPropertyWithoutUndo (propertyId, value) : (int) kMxErrNotFound; }));
}

int MixerBlockComponent::showHeldValueIfRefused (int propertyId, int result)
{
    // A refusal stored nothing, or was taken back: the control the user moved shows what the object holds. Only
    // numbers and switches: other values (plug-ins, commands, texts) do not stand for a control's position.
    const auto type = CMxPropertyTable::GetValueType (propertyId);

    if (result == kMxSuccess || mixerObject == nullptr
        || (type != kPTBoolean && type != kPTInt && type != kPTFloat && type != kPTInt64))
        return result;

    alignas (8) char held[kMxValueBufferSize] = {};

    if (mixerObject->GetPropertyValue (propertyId, held) == kMxSuccess)
        propertyChanged (propertyId, CMxPropertyValue (propertyId, held), dynamic_cast<CMxBase*> (mixerObject));

    return result;
}

//==============================================================================
void MixerBlockComponent::propertyChangedCallback (int propertyId, const CMxPropertyValue& value, CMxBase* source)
{
    propertyChanged (propertyId, value, source);
}

void MixerBlockComponent::attachToMixerObject (DMixer::CMxObject* object)
{
    setBoundObject (object);
}

void MixerBlockComponent::detachFromMixerObject()
{
    setBoundObject (nullptr);
}

void MixerBlockComponent::attachBlock (MixerBlockComponent* block, DMixer::CMxObject* object)
{
    if (block == nullptr || block->getMixerObject() == object)
        return;

    if (block->getMixerObject() != nullptr)
        block->detachFromMixerObject();

    block->attachToMixerObject (object);
}

void MixerBlockComponent::mixerObjectDestroyed (DMixer::CMxObject* object)
{
    if (object != mixerObject)
        return;

    // The object is half destroyed: forget it without a call, then let the block show its unbound state.
    mixerObject = nullptr;
    setDefaultObject (nullptr);
    detachFromMixerObject();
}

void MixerBlockComponent::setBoundObject (DMixer::CMxObject* object)
{
    if (object == mixerObject)
    {
        setDefaultObject (object);
        return;
    }

    unwatchObject (mixerObject);
    mixerObject = object;
    setDefaultObject (object);
    watchObject (object);
}

//==============================================================================
void MixerBlockComponent::forgetPendingAction (MixerSetPropertyUndoableAction* action)
{
    if (state().pendingAction == action)
        state().pendingAction = nullptr;
}

void MixerBlockComponent::endCoalescing()
{
    state().lastComponent = nullptr;
}
