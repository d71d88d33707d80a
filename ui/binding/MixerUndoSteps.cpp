#include "ui/binding/MixerUndoSteps.h"

#include "ui/binding/MixerSetPropertyUndoableAction.h"

bool MixerUndoSteps::undo (juce::UndoManager& manager)
{
    return step (manager, false);
}

bool MixerUndoSteps::redo (juce::UndoManager& manager)
{
    return step (manager, true);
}

bool MixerUndoSteps::step (juce::UndoManager& manager, bool forwards)
{
    while (forwards ? manager.canRedo() : manager.canUndo())
    {
        const auto runs = MixerSetPropertyUndoableAction::getRunCount();
        const auto staleRuns = MixerSetPropertyUndoableAction::getStaleRunCount();

        if (! (forwards ? manager.redo() : manager.undo()))
            return false;

        // A step that ran only records whose object is gone went by without a change: on to the next.
        const auto ran = MixerSetPropertyUndoableAction::getRunCount() - runs;

        if (ran == 0 || MixerSetPropertyUndoableAction::getStaleRunCount() - staleRuns != ran)
            return true;
    }

    return false;
}
