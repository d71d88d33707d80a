#include "ui/binding/MixerSetPropertyUndoableAction.h"

#include "engine/MixerServer.h"
#include "model/CMxBase.h"
#include "ui/binding/MixerBlockComponent.h"

namespace
{
int lastResult = 0;
}

MixerSetPropertyUndoableAction::MixerSetPropertyUndoableAction (uint32_t object, int property)
    : objectId (object)
    , propertyId (property)
{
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

    if (object == nullptr)
    {
        // The object is gone: nothing to write, and the rest of the history stays usable.
        result = kMxErrNotFound;
        lastResult = result;
        return true;
    }

    result = write (*object, newValue, MixerBlockComponent::getEditModeFlags());
    lastResult = result;
    return result == kMxSuccess;
}

int MixerSetPropertyUndoableAction::getLastResult() noexcept
{
    return lastResult;
}

void MixerSetPropertyUndoableAction::setLastResult (int newResult) noexcept
{
    lastResult = newResult;
}
