#pragma once

#include "model/CMxPostCommand.h"

/** The posted command "moveChannel" {"srcPath", "dstPath"}: the destination channel takes over the source's
    settings and inserts (into the slots it has; its own I/O type, hardware input and stereo link stay), and the
    source's insert slots are emptied. -4, with nothing changed, for a value that is no object, a path that names
    no input or aux bus, two channels of different kinds, the same channel twice, an insert in a slot the
    destination does not have, or a destination that keeps its state or a slot's (isolated). */
class CMxMoveChannel : public CMxPostCommand
{
public:
    CMxMoveChannel();

    void usage (juce::var& description) override;
    int execute (const juce::var& command) override;
};
