#pragma once

#include "model/CMxPostCommand.h"

/** The posted command "copyChannel" {"channelPath"}: puts the element of an input or aux bus, with its settings
    and its inserts but without its I/O type, hardware input and stereo link, on the channel clipboard (replacing
    what was there). -4 for a value that is no object or a path that names no input or aux bus; the clipboard then
    keeps its content. */
class CMxCopyChannel : public CMxPostCommand
{
public:
    CMxCopyChannel();

    void usage (juce::var& description) override;
    int execute (const juce::var& command) override;
};
