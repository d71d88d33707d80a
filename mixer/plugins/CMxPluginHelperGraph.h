#pragma once

#include <vector>

namespace juce
{
class AudioProcessor;
}

/** The order of the plug-ins of one insert chain: numbered nodes, each with a processor it does not own (or none,
    for the chain's input and output ends), and the audio connections between them.

    The chain never runs audio through it; it keeps the order so each plug-in can ask for its neighbours, prepares
    and releases the plug-ins, and tells them when the chain changed. Message thread only.
*/
class CMxPluginHelperGraph
{
public:
    /** One node: an id and its processor (null for the input and output ends). */
    struct Node
    {
        int id;
        juce::AudioProcessor* processor;
    };

    /** One audio connection, from a channel of a node to a channel of another. */
    struct Connection
    {
        int sourceNode;
        int sourceChannel;
        int destinationNode;
        int destinationChannel;

        /** True for the same channels of the same nodes. */
        bool operator== (const Connection& other) const
        {
            return sourceNode == other.sourceNode && sourceChannel == other.sourceChannel
                   && destinationNode == other.destinationNode && destinationChannel == other.destinationChannel;
        }
    };

    /** Adds a node; false when the id is taken. */
    bool addNode (int id, juce::AudioProcessor* processor);

    /** Removes a node and every connection of it; false when there is no such node. */
    bool removeNode (int id);

    /** The node with an id; null for none. */
    const Node* getNode (int id) const;

    /** The node whose processor is the given one; null for none (and for null). */
    const Node* getNodeFor (const juce::AudioProcessor* processor) const;

    /** The nodes in the order they were added. */
    const std::vector<Node>& getNodes() const { return nodes; }

    /** Adds a connection between two existing nodes; false when either node is missing. */
    bool addConnection (const Connection& connection);

    /** Removes every connection that starts or ends at a node. */
    void disconnectNode (int id);

    /** The connections in the order they were made. */
    const std::vector<Connection>& getConnections() const { return connections; }

    /** Removes every node and connection. */
    void clear();

    /** Resumes the processor of every node, in node order. */
    void prepareToPlay (double sampleRate, int blockSize);

    /** Suspends the processor of every node, in node order. */
    void releaseResources();

    /** Unless notices are suppressed, counts one more chain change (one count for the whole process) and tells the
        processor of every node the new count, in node order. */
    void sendChainChanged();

    /** While true, sendChainChanged does nothing. */
    bool suppressChainNotices = false;

private:
    std::vector<Node> nodes;
    std::vector<Connection> connections;

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The process-wide count of chain changes sent so far. */
    static int getChainChangeCount();
};
