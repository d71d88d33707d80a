#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Undo and redo of the mixer's edits as the user asks for them: a step whose records all found their object gone
    or replaced does nothing, so one request goes on past it to the next step that still applies.
*/
class MixerUndoSteps
{
public:
    /** Undoes steps until one acts on an object (or the history holds no more); true when one did. */
    static bool undo (juce::UndoManager& manager);

    /** Redoes steps the same way. */
    static bool redo (juce::UndoManager& manager);

private:
    static bool step (juce::UndoManager& manager, bool forwards);
};
