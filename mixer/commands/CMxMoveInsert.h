#pragma once

#include "model/CMxPostCommand.h"

class CMxBase;

/** The posted command "moveInsert" {"srcPath", "srcIndex", "dstPath", "dstIndex"}: moves the insert in a slot of
    one channel (input or aux bus) to a slot of the same or another channel, with its plug-in, power and state.

    The source slot is emptied first. A used destination slot is made free by moving the run of used slots below
    it down by one when a free slot lies at or below it, else the run above it up by one; when every slot is used
    the destination's insert is replaced. -4, with nothing changed, for a value that is no object, a path that
    names no input or aux bus, an index that names no slot of its channel, or a destination slot that keeps its
    state (isolated).
*/
class CMxMoveInsert : public CMxPostCommand
{
public:
    CMxMoveInsert();

    void usage (juce::var& description) override;
    int execute (const juce::var& command) override;

private:
    static void FreeSlot (CMxBase& channel, int index);
};
