/*
 * Keeps one insert chain as two flat lists, in which connections name their nodes by id. Adding a
 * node or connection first looks up the ids through getNode, so ids stay unique and a connection
 * joins only nodes that exist at that moment. Removing a node drops its connections too, which
 * keeps that rule true afterwards.
 */
#include "mixer/plugins/CMxPluginHelperGraph.h"

#include "platform/plugins/VexaPluginInstance.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <algorithm>

namespace
{
int chainChangeCount = 0;
}

bool CMxPluginHelperGraph::addNode (int id, juce::AudioProcessor* processor)
{
    if (getNode (id) != nullptr)
        return false;

    nodes.push_back ({ id, processor });
    return true;
}

bool CMxPluginHelperGraph::removeNode (int id)
{
    const auto found = std::find_if (nodes.begin(), nodes.end(), [id] (const Node& node) { return node.id == id; });

    if (found == nodes.end())
        return false;

    // This changes only the connection list, so found still points at the node for the erase
    // below.
    disconnectNode (id);
    nodes.erase (found);
    return true;
}

// The result points into the node vector, so adding or removing nodes can leave it dangling; look
// the node up again after such a change.
const CMxPluginHelperGraph::Node* CMxPluginHelperGraph::getNode (int id) const
{
    for (const auto& node : nodes)
        if (node.id == id)
            return &node;

    return nullptr;
}

const CMxPluginHelperGraph::Node* CMxPluginHelperGraph::getNodeFor (const juce::AudioProcessor* processor) const
{
    // Chain ends have a null processor, so without this test a null argument would match the first
    // of them.
    if (processor == nullptr)
        return nullptr;

    for (const auto& node : nodes)
        if (node.processor == processor)
            return &node;

    return nullptr;
}

bool CMxPluginHelperGraph::addConnection (const Connection& connection)
{
    if (getNode (connection.sourceNode) == nullptr || getNode (connection.destinationNode) == nullptr)
        return false;

    connections.push_back (connection);
    return true;
}

void CMxPluginHelperGraph::disconnectNode (int id)
{
    connections.erase (std::remove_if (connections.begin(), connections.end(),
                                       [id] (const Connection& c)
                                       { return c.sourceNode == id || c.destinationNode == id; }),
                       connections.end());
}

void CMxPluginHelperGraph::clear()
{
    connections.clear();
    nodes.clear();
}

void CMxPluginHelperGraph::prepareToPlay (double sampleRate, int blockSize)
{
    JUCE_ASSERT_MESSAGE_THREAD
    for (const auto& node : nodes)
        if (node.processor != nullptr)
            node.processor->prepareToPlay (sampleRate, blockSize);
}

void CMxPluginHelperGraph::releaseResources()
{
    JUCE_ASSERT_MESSAGE_THREAD
    for (const auto& node : nodes)
        if (node.processor != nullptr)
            node.processor->releaseResources();
}

void CMxPluginHelperGraph::sendChainChanged()
{
    // Returning before the increment means that suppressed changes are not counted.
    if (suppressChainNotices)
        return;

    // Raised once before the loop, so the whole chain gets the same number: after 4, each plug-in
    // told here gets 5.
    ++chainChangeCount;

    for (const auto& node : nodes)
        if (auto* plugin = VexaPluginInstance::from (node.processor))
            plugin->chainChanged (chainChangeCount);
}

int CMxPluginHelperGraph::getChainChangeCount()
{
    return chainChangeCount;
}
