#include "ui/binding/MixerSetPropertyUndoableAction.h"

#include "engine/MixerServer.h"
#include "mixer/plugins/MixerPluginManager.h"
#include "model/CMxBase.h"
#include "model/CMxPropertyTable.h"
#include "model/CMxValueBuffer.h"
#include "ui/binding/MixerBlockComponent.h"

#include <cstring>

namespace
{
int lastResult = 0;
uint64_t runCount = 0, staleRunCount = 0;

// The properties whose value is a plug-in the object owns.
bool holdsPlugin (int propertyId) noexcept
{
    return propertyId == kPropEffectInstance || propertyId == kPropCustomIntegratedPreamp;
}
} // namespace

MixerSetPropertyUndoableAction::MixerSetPropertyUndoableAction (uint32_t object, int property)
    : objectId (object)
    , propertyId (property)
{
    if (auto* found = MixerServer::FindObjectById (objectId))
        incarnation = found->GetIncarnation();
}

MixerSetPropertyUndoableAction::~MixerSetPropertyUndoableAction()
{
    MixerBlockComponent::forgetPendingAction (this);
}

bool MixerSetPropertyUndoableAction::perform()
{
    return run (true);
}

bool MixerSetPropertyUndoableAction::undo()
{
    const auto done = run (false);
    MixerBlockComponent::endCoalescing();
    return done;
}

bool MixerSetPropertyUndoableAction::run (bool newValue)
{
    auto* object = MixerServer::FindObjectById (objectId);
    ++runCount;

    if (object == nullptr || object->GetIncarnation() != incarnation)
    {
        // The object is gone or holds something else now: nothing to write, and the rest of the history stays
        // usable.
        ++staleRunCount;
        result = kMxErrNotFound;
        lastResult = result;
        return true;
    }

    // Before the first perform and after each undo the object holds what the edit started from.
    if (newValue && ! performed)
        readValuesSetWith (*object);

    result = write (*object, newValue, MixerBlockComponent::getEditModeFlags());
    lastResult = result;

    if (result != kMxSuccess)
        return false;

    if (! newValue)
        writeBackValuesSetWith();

    performed = newValue;
    return true;
}

void MixerSetPropertyUndoableAction::readValuesSetWith (DMixer::CMxObject& object)
{
    valuesSetWith.clear();
    std::vector<std::pair<CMxBase*, int>> properties;

    if (auto* base = dynamic_cast<CMxBase*> (&object))
        base->GetPropertiesSetWith (propertyId, properties);

    for (const auto& [other, id] : properties)
    {
        const auto type = CMxPropertyTable::GetValueType (id);
        CMxValueBuffer value;

        // Numbers, switches and plug-ins the object holds; an id it does not serve has nothing to write back.
        if ((type != kPTBoolean && type != kPTInt && type != kPTFloat && ! holdsPlugin (id))
            || other->GetPropertyValue (id, value.data()) != kMxSuccess)
            continue;

        ValueSetWith entry { other->GetObjectId(), id, {}, nullptr };
        std::memcpy (entry.value.data(), value.data(), entry.value.size());

        if (auto* plugin = holdsPlugin (id) ? CMxValueBuffer::GetPointer (value.data()) : nullptr)
            entry.plugin =
                MixerPluginManager::getInstance()->ClonePlugin (static_cast<juce::AudioPluginInstance*> (plugin));

        valuesSetWith.push_back (std::move (entry));
    }
}

void MixerSetPropertyUndoableAction::writeBackValuesSetWith()
{
    for (const auto& entry : valuesSetWith)
    {
        auto* other = MixerServer::FindObjectById (entry.objectId);

        if (other == nullptr)
            continue;

        CMxValueBuffer value;
        std::memcpy (value.data(), entry.value.data(), entry.value.size());

        // A plug-in goes back as a copy of the one kept, which stays for the next undo; the object owns it then.
        if (holdsPlugin (entry.propertyId))
            CMxValueBuffer::PutPointer (
                value.data(), entry.plugin != nullptr
                                  ? MixerPluginManager::getInstance()->ClonePlugin (entry.plugin.get()).release()
                                  : nullptr);

        // What the unit refuses stays as the undo left it; the rest of the values still go back.
        (void) other->SetPropertyValue (entry.propertyId, value.data(), 0);
    }
}

int MixerSetPropertyUndoableAction::getLastResult() noexcept
{
    return lastResult;
}

void MixerSetPropertyUndoableAction::setLastResult (int newResult) noexcept
{
    lastResult = newResult;
}

uint64_t MixerSetPropertyUndoableAction::getRunCount() noexcept
{
    return runCount;
}

uint64_t MixerSetPropertyUndoableAction::getStaleRunCount() noexcept
{
    return staleRunCount;
}
