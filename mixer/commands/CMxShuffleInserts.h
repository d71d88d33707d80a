#pragma once

#include "model/CMxPostCommand.h"

#include <memory>
#include <vector>

class CMxBase;

/** The posted command "shuffleInserts" {"channelPath", "srcIndex", "dstIndex"}: reorders the inserts of an input
    or aux bus, taking the insert of slot srcIndex out and putting it back at position dstIndex; every slot is
    loaded again, with its plug-in, power and state. -4, with nothing changed, for a value that is no object, a path
    that names no input or aux bus, an index that names no slot, or a channel with a slot that keeps its state
    (isolated). */
class CMxShuffleInserts : public CMxPostCommand
{
public:
    CMxShuffleInserts();

    void usage (juce::var& description) override;
    int execute (const juce::var& command) override;

    /** The slot elements of a channel in their new order: slot source placed at position destination, the others
        in their order. Empty when a slot writes no element. */
    static std::vector<std::unique_ptr<juce::XmlElement>> BuildOrder (CMxBase& channel, int source, int destination);

    /** Loads slot k of the channel with entry k of the order. */
    static void ApplyOrder (CMxBase& channel, const std::vector<std::unique_ptr<juce::XmlElement>>& order);
};
