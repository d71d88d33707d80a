#pragma once

#include "remote/servers/Ntwk_QX_Server.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

/** The property ids of the test tree. */
enum TestTreeProperty
{
    kTreeName = 0,      ///< "Name", string
    kTreeGain = 1,      ///< "Gain", float 0 to 10
    kTreeMute = 2,      ///< "Mute", bool
    kTreeMode = 3,      ///< "Mode", int
    kTreeLevel = 4,     ///< "Level", float, read-only: sets fail with -3
    kTreeHidden = 5,    ///< "Hidden", int without a description
    kTreeNetworking = 6 ///< "Networking", bool: false unpublishes the server, true publishes it
};

/** One object of the test tree: a kind and index ("input_1"), its exposed property ids and their values. */
struct TestTreeNode
{
    TestTreeNode (const juce::String& kind, int index, std::vector<int> exposedIds);

    /** Adds a child and answers it. */
    TestTreeNode& add (const juce::String& childKind, int childIndex, std::vector<int> exposedIds);

    juce::String kind;
    int index;
    TestTreeNode* parent = nullptr;
    std::vector<std::unique_ptr<TestTreeNode>> children;
    std::vector<int> exposed;
    std::map<int, juce::var> values;
};

/** An object-tree server over a small tree on 127.0.0.1 and a free port:
    / (Name, Mode, Networking) > /mixer_0 (Name) > /mixer_0/input_0 and /mixer_0/input_1 (Name, Gain, Mute,
    Level, Hidden). The root runs the posted command "twice" ({"value": n} sets Mode to 2n), and "later", which takes
    its answer (PostedCommandAnswer) and, as its "then" says, keeps it in answersLater ("keep"), gives {"value"}
    with it before it returns ("answer"), or drops it unanswered ("drop"). */
class TestTreeServer : public Ntwk_QX_Server
{
public:
    TestTreeServer();

    /** Listens on a free port of 127.0.0.1, then starts the flush. */
    void publish() override;

    /** Changes a value as the model would, reporting it to the server when a listener is registered. */
    void changeValue (TestTreeNode& node, int propertyId, const juce::var& value);

    /** The same through the server's queue of changes whose paths are made at the flush, as the mixer's
        server reports them. */
    void queueValue (TestTreeNode& node, int propertyId, const juce::var& value);

    /** The node of a path, or null. */
    TestTreeNode* node (const juce::String& path);

    TestTreeNode root;
    std::function<void()> onSet;               ///< runs inside every set, before the value is stored
    std::set<std::pair<void*, int>> listeners; ///< the properties whose changes are reported
    int postsRun = 0;
    std::vector<std::function<void (int)>> answersLater; ///< the answers the "later" posts kept

    using Ntwk_QX_Server::getMaps;

protected:
    std::unique_ptr<Ntwk_QX_Maps> createMaps() override;
    void addPropertyListener (void* object, int propertyId) override;
    int setPropertyValue (void* object, int propertyId, const Ntwk_Command& set) override;
    int postCommand (void* object, const Ntwk_Command& post) override;
    bool sendPropertyValue (const Ntwk_Path& path, Ntwk_Socket& connection, void* object, int propertyId) override;
    void forEachChild (void* object, Ntwk_QX_GetOptions& options, Ntwk_Socket& connection, bool subscribe) override;
    void addValueList (void* object, int propertyId, Ntwk_Command& command) override;
    void addCommands (void* object, Ntwk_QX_GetOptions& options, juce::DynamicObject& result) override;
    bool addPropertyInfo (void* object, int propertyId, Ntwk_QX_GetOptions& options, juce::var& result) override;
    void addChildren (void* object, Ntwk_QX_GetOptions& options, juce::DynamicObject& result) override;
};
