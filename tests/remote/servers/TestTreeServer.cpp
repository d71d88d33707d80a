/*
 * Serves a small fixed object tree whose nodes hold their own values, so that object-tree server
 * behaviour can be tested against known data. TestTreeMaps turns a path into a raw node pointer;
 * the overrides receive that pointer as void* and cast it back to TestTreeNode. Sets and the
 * "twice" command end in changeValue, which stores the value, queues an update if the node and
 * property are in listeners, and publishes or unpublishes when Networking changes. Get requests
 * read the same values map through the describing methods. Node addresses serve as identities
 * throughout, so nodes must stay where they are once built.
 */
#include "TestTreeServer.h"

#include "remote/network/Ntwk_Socket.h"

#include "model/PostedCommandAnswer.h"

namespace
{
struct PropertyRow
{
    const char* name;
    const char* type;
};

// A property id is an index into this table, so the order must match TestTreeProperty: row 4,
// "Level", is kTreeLevel. A row inserted in the middle would shift each id after it.
const PropertyRow rows[] = { { "Name", "string" }, { "Gain", "float" },   { "Mute", "bool" },      { "Mode", "int32" },
                             { "Level", "float" }, { "Hidden", "int32" }, { "Networking", "bool" } };
constexpr int numRows = (int) (sizeof (rows) / sizeof (rows[0]));

class TestTreeMaps : public Ntwk_QX_Maps
{
public:
    explicit TestTreeMaps (TestTreeNode& treeRoot)
        : root (treeRoot)
    {
        for (int id = 0; id < numRows; ++id)
            addName (rows[id].name, id);
    }

    // Walks down from the root one key at a time, matching each key against kind, underscore and
    // index. "/mixer_0/input_1" gives the keys "mixer_0" and "input_1". One key without a match
    // makes the whole path null, as does a path other than "." that has no leading slash.
    void* pathToObject (const juce::String& path) override
    {
        if (path == "/" || path == ".")
            return &root;

        if (! path.startsWithChar ('/'))
            return nullptr;

        auto* node = &root;

        for (const auto& key : juce::StringArray::fromTokens (path.substring (1), "/", ""))
        {
            TestTreeNode* next = nullptr;

            // The search runs on after a match, so of two siblings with the same kind and index
            // the later one would be found.
            for (auto& child : node->children)
                if (child->kind + "_" + juce::String (child->index) == key)
                    next = child.get();

            if (next == nullptr)
                return nullptr;

            node = next;
        }

        return node;
    }

    // Splits at the last slash: "/mixer_0/input_1/Gain" gives the object "/mixer_0/input_1" and id
    // 1. The result is null if either half is unknown; whether the node exposes the property is
    // not checked here.
    void* pathToProperty (const juce::String& path, int& propertyId) override
    {
        const int slash = path.lastIndexOfChar ('/');

        if (slash < 0)
            return nullptr;

        // For a property of the root, such as "/Name", the part before the slash is empty, which
        // pathToObject would reject, so "/" is passed instead.
        auto* object = pathToObject (slash == 0 ? juce::String ("/") : path.substring (0, slash));
        propertyId = nameToId (path.substring (slash + 1));
        return propertyId >= 0 ? object : nullptr;
    }

    // Builds the path by recursing through the parents until it meets the root. The object must be
    // a node of this tree, as a node without a parent would end in a null pointer.
    juce::String objectToPath (void* object) override
    {
        auto* node = static_cast<TestTreeNode*> (object);

        if (node == &root)
            return "/";

        // The root's own path is "/", so a child of the root starts from an empty string;
        // otherwise it would become "//mixer_0".
        const auto parentPath = node->parent == &root ? juce::String() : objectToPath (node->parent);
        return parentPath + "/" + node->kind + "_" + juce::String (node->index);
    }

    void parseIDList (void* object, juce::Array<int>& ids) override
    {
        for (const int id : static_cast<TestTreeNode*> (object)->exposed)
            ids.add (id);
    }

    juce::String typeName (int propertyId) override
    {
        // The range check covers the negative id of an unknown name as well as ids past the table,
        // here 7 and up.
        return propertyId >= 0 && propertyId < numRows ? rows[propertyId].type : "";
    }

    juce::String idToName (int propertyId) override
    {
        return propertyId >= 0 && propertyId < numRows ? rows[propertyId].name : "Unknown";
    }

private:
    // Not owned: the tree must outlive the maps.
    TestTreeNode& root;
};
} // namespace

//==============================================================================
TestTreeNode::TestTreeNode (const juce::String& nodeKind, int nodeIndex, std::vector<int> exposedIds)
    : kind (nodeKind)
    , index (nodeIndex)
    , exposed (std::move (exposedIds))
{
}

TestTreeNode& TestTreeNode::add (const juce::String& childKind, int childIndex, std::vector<int> exposedIds)
{
    // Each child is held by its own heap allocation, so references answered earlier stay valid
    // when the vector grows.
    children.push_back (std::make_unique<TestTreeNode> (childKind, childIndex, std::move (exposedIds)));
    // The child keeps the address of this node, so a node must not be moved once it has children.
    children.back()->parent = this;
    return *children.back();
}

//==============================================================================
TestTreeServer::TestTreeServer()
    : root ("root", 0, { kTreeName, kTreeMode, kTreeNetworking })
{
    setListenAddress ("127.0.0.1");
    root.values = { { kTreeName, "Desk" }, { kTreeMode, 1 }, { kTreeNetworking, true } };

    auto& mixer = root.add ("mixer", 0, { kTreeName });
    mixer.values[kTreeName] = "Main";

    for (int i = 0; i < 2; ++i)
    {
        // The first input becomes "In 1" with gain 0.5, the second "In 2" with gain 1.0, so tests
        // can tell them apart.
        auto& input = mixer.add ("input", i, { kTreeName, kTreeGain, kTreeMute, kTreeLevel, kTreeHidden });
        input.values = { { kTreeName, "In " + juce::String (i + 1) },
                         { kTreeGain, 0.5 * (i + 1) },
                         { kTreeMute, false },
                         { kTreeLevel, 0.25 },
                         { kTreeHidden, 7 } };
    }
}

// Also runs from changeValue when Networking is set to true.
void TestTreeServer::publish()
{
    Ntwk_Server::start ("_korvalatree._tcp.", "Test Tree", 0, "test tree", false);
    // The class name is needed here: an unqualified call would enter this override again.
    Ntwk_QX_Server::publish();
}

// Hands over the node and id rather than a finished path, so the node must still exist at the
// flush. Unlike changeValue it only stores and reports: setting Networking this way neither
// publishes nor unpublishes.
void TestTreeServer::queueValue (TestTreeNode& target, int propertyId, const juce::var& value)
{
    target.values[propertyId] = value;

    if (listeners.count ({ &target, propertyId }) != 0)
        queueChange (&target, propertyId, value);
}

TestTreeNode* TestTreeServer::node (const juce::String& path)
{
    return static_cast<TestTreeNode*> (getMaps().pathToObject (path));
}

void TestTreeServer::changeValue (TestTreeNode& target, int propertyId, const juce::var& value)
{
    target.values[propertyId] = value;

    if (listeners.count ({ &target, propertyId }) != 0)
    {
        const auto path = getMaps().propertyPath (&target, propertyId) + "/value";
        queueUpdate (path, std::make_unique<Ntwk_Command_Update> (Ntwk_Path (path), value));
    }

    // Comes last, so the new value is stored and its update queued before the server is published
    // or unpublished.
    if (propertyId == kTreeNetworking)
    {
        if ((bool) value)
            publish();
        else
            unpublish();
    }
}

std::unique_ptr<Ntwk_QX_Maps> TestTreeServer::createMaps()
{
    return std::make_unique<TestTreeMaps> (root);
}

void TestTreeServer::addPropertyListener (void* object, int propertyId)
{
    // A set keeps one entry however often the same property is registered, so one change is
    // reported once. Nothing in this class removes an entry.
    listeners.insert ({ object, propertyId });
}

// Reads the value in the property's own type, then lets onSet run and stores the value through
// changeValue. Returns -3 for the read-only Level and 0 otherwise, even when the value was of the
// wrong kind.
int TestTreeServer::setPropertyValue (void* object, int propertyId, const Ntwk_Command& set)
{
    auto* target = static_cast<TestTreeNode*> (object);

    if (propertyId == kTreeLevel)
        return -3;

    juce::var value;
    bool rightKind = false;

    switch (propertyId)
    {
        case kTreeGain:
        {
            float number = 0;
            rightKind = set.GetDataFloat (number);
            // Out-of-range gains are limited rather than refused: 12 is stored as 10 and -1 as 0.
            // The range is the one addPropertyInfo describes.
            value = juce::jlimit (0.0, 10.0, (double) number);
            break;
        }
        case kTreeMute:
        case kTreeNetworking:
        {
            bool flag = false;
            rightKind = set.GetDataBool (flag);
            value = flag;
            break;
        }
        case kTreeMode:
        case kTreeHidden:
        {
            int number = 0;
            rightKind = set.GetDataInt (number);
            value = number;
            break;
        }
        default:
        {
            juce::String text;
            rightKind = set.GetDataString (text);
            value = text;
            break;
        }
    }

    // A value of the wrong kind changes nothing; the client is answered with the unchanged value.
    if (! rightKind)
        return 0;

    // The old value is still in place here, so a test can observe or hold up a set before it takes
    // effect. Calling an empty std::function would throw, hence the check.
    if (onSet)
        onSet();

    changeValue (*target, propertyId, value);
    return 0;
}

// Counts each post, including refused ones. A missing "command" reads as an empty string and is
// refused with -4, as is a known command sent to an object other than the root.
int TestTreeServer::postCommand (void* object, const Ntwk_Command& post)
{
    ++postsRun;
    const auto& data = post.getData();
    const auto command = data.getProperty ("command", {}).toString();

    if (object == &root && command == "later")
    {
        auto answer = PostedCommandAnswer::Defer();
        const auto then = data.getProperty ("then", {}).toString();

        // Any other "then", or none, lets the answer go out of scope without being called.
        if (then == "answer")
            answer ((int) data.getProperty ("value", 0));
        else if (then == "keep")
            answersLater.push_back (std::move (answer));

        return 0;
    }

    if (object != &root || command != "twice")
        return -4;

    // A value of 3 sets Mode to 6; a missing value counts as 0. Going through changeValue lets
    // listeners hear of it.
    changeValue (root, kTreeMode, 2 * (int) data.getProperty ("value", 0));
    return 0;
}

// Returns false without sending anything if the node has no entry for the property.
bool TestTreeServer::sendPropertyValue (const Ntwk_Path& path, Ntwk_Socket& connection, void* object, int propertyId)
{
    const auto& values = static_cast<TestTreeNode*> (object)->values;
    const auto found = values.find (propertyId);

    if (found == values.end())
        return false;

    Ntwk_Command_Update update (path, found->second);
    sendToConnections (update, &connection);
    return true;
}

void TestTreeServer::forEachChild (void* object, Ntwk_QX_GetOptions& options, Ntwk_Socket& connection, bool subscribe)
{
    for (auto& child : static_cast<TestTreeNode*> (object)->children)
        subscribeObject (child.get(), options, connection, subscribe);
}

// Values are added as text, so a bool appears as "1" or "0". A property without a stored value is
// left out.
void TestTreeServer::addValueList (void* object, int propertyId, Ntwk_Command& command)
{
    const auto& values = static_cast<TestTreeNode*> (object)->values;
    const auto found = values.find (propertyId);

    if (found != values.end())
        command.appendDataObject ("values", getMaps().idToName (propertyId), found->second.toString());
}

void TestTreeServer::addCommands (void* object, Ntwk_QX_GetOptions& options, juce::DynamicObject& result)
{
    // Only "twice" is listed, though postCommand also accepts "later".
    if (options.commands && object == &root)
        result.setProperty ("commands", juce::Array<juce::var> { "twice" });
}

bool TestTreeServer::addPropertyInfo (void* object, int propertyId, Ntwk_QX_GetOptions& options, juce::var& result)
{
    // Returning false before touching result leaves Hidden without a description, although it is
    // exposed and has a value.
    if (propertyId == kTreeHidden)
        return false;

    if (options.propinfo)
    {
        auto* description = new juce::DynamicObject();
        description->setProperty ("type", getMaps().typeName (propertyId));

        if (propertyId == kTreeGain)
        {
            description->setProperty ("min", 0);
            description->setProperty ("max", 10);
        }

        if (propertyId == kTreeLevel)
            description->setProperty ("readonly", true);

        result = juce::var (description);
    }

    const auto& values = static_cast<TestTreeNode*> (object)->values;
    const auto found = values.find (propertyId);

    // Must follow the assignment above, which replaces result. Without propinfo, result must
    // already hold an object when it is passed in.
    if (options.propvalue && found != values.end())
        result.getDynamicObject()->setProperty ("value", found->second);

    return true;
}

void TestTreeServer::addChildren (void* object, Ntwk_QX_GetOptions& options, juce::DynamicObject& result)
{
    describeProperties (object, options, result);
    addCommands (object, options, result);

    if (! options.children)
        return;

    // Borrowed pointers in tree order; the nodes stay owned by their parent.
    juce::Array<void*> children;

    for (auto& child : static_cast<TestTreeNode*> (object)->children)
        children.add (child.get());

    describeChildren (children, options, result);
}
