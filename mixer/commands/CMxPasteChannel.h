#pragma once

#include "model/CMxPostCommand.h"

/** The posted command "pasteChannel" {"channelPaths": [paths]}: loads the channel clipboard into every input or
    aux bus named that is of the copied channel's kind; each keeps its I/O type, hardware input and stereo link and
    takes the copied settings and inserts (into the slots it has). The chains are rebuilt once, at the end. 0
    when at least one channel was pasted; -4 for a value that is no object, an empty clipboard, "channelPaths"
    that is no array, or no entry naming such a channel (those entries are skipped). */
class CMxPasteChannel : public CMxPostCommand
{
public:
    CMxPasteChannel();

    void usage (juce::var& description) override;
    int execute (const juce::var& command) override;
};
