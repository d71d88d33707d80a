#include "model/MixerServerTree.h"

#include "model/CMxBase.h"
#include "model/CMxPropertyTable.h"
#include "model/EngineServices.h"
#include "model/MixerSessionDirtyHook.h"

#include <juce_events/juce_events.h>

#include <map>

namespace
{
struct NameTables
{
    CMxNameTable objectTypes;
    CMxNameTable propertyTypes;
    CMxNameTable properties;
    bool built = false;
};

NameTables& getNameTables()
{
    static NameTables tables;
    return tables;
}

const NameTables& getBuiltNameTables()
{
    if (! getNameTables().built)
        MixerServer::BuildNameTables();

    return getNameTables();
}

// The holder of the current root, the registry of live objects by id and the root's dirty hook; touched only on the
// message thread. It outlives the server's runs because the model also works without a server (tools, tests):
// a run's tree is the root its start creates and its stop destroys, which leaves the holder empty. Never
// destroyed, so exit handlers do not tear down a tree that may still be live under threads that still run.
struct TreeState
{
    std::map<uint32_t, CMxBase*> registry;
    std::unique_ptr<CMxBase> root;
    MixerSessionDirtyHook* dirtyHook = nullptr;
    uint64_t editCount = 0;
    int ownChangeDepth = 0;
};

TreeState& getTreeState()
{
    static auto& state = *new TreeState();
    return state;
}

} // namespace

//==============================================================================
void MixerServer::BuildNameTables()
{
    auto& tables = getNameTables();
    tables.objectTypes.Clear();
    tables.propertyTypes.Clear();
    tables.properties.Clear();

    for (int type = 0; type < kNumObjectTypes; ++type)
        tables.objectTypes.Add (CMxPropertyTable::GetObjectTypeName (type));

    for (int type = 0; type < kNumNamedPropertyTypes; ++type)
        tables.propertyTypes.Add (CMxPropertyTable::GetValueTypeName (type));

    for (int id = 0; id < kNumProperties; ++id)
        tables.properties.Add (CMxPropertyTable::GetPropertyName (id));

    tables.built = true;
}

const CMxNameTable& MixerServer::GetObjectTypeNames()
{
    return getBuiltNameTables().objectTypes;
}

const CMxNameTable& MixerServer::GetPropertyNames()
{
    return getBuiltNameTables().properties;
}

const CMxNameTable& MixerServer::GetPropertyTypeNames()
{
    return getBuiltNameTables().propertyTypes;
}

juce::String MixerServer::GetObjectTypeName (int objectType)
{
    return GetObjectTypeNames().GetName (objectType);
}

juce::String MixerServer::GetPropertyName (int propertyId)
{
    return GetPropertyNames().GetName (propertyId);
}

juce::String MixerServer::GetPropertyTypeName (int valueType)
{
    return GetPropertyTypeNames().GetName (valueType);
}

//==============================================================================
void MixerServer::RegisterObject (CMxBase* object)
{
    if (object == nullptr || object->GetObjectId() == kMxUnassignedObjectId)
        return;

    getTreeState().registry.emplace (object->GetObjectId(), object);
}

void MixerServer::UnregisterObject (CMxBase* object)
{
    if (object == nullptr)
        return;

    auto& registry = getTreeState().registry;
    const auto found = registry.find (object->GetObjectId());

    // Another object registered first under the same id keeps its entry.
    if (found != registry.end() && found->second == object)
        registry.erase (found);
}

CMxBase* MixerServer::FindObjectById (uint32_t objectId)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto& registry = getTreeState().registry;
    const auto found = registry.find (objectId);
    return found != registry.end() ? found->second : nullptr;
}

void MixerServer::ClearRegistry()
{
    getTreeState().registry.clear();
}

//==============================================================================
CMxBase* MixerServer::GetRoot()
{
    return getTreeState().root.get();
}

bool MixerServer::CreateRoot()
{
    DestroyRoot();

    auto& state = getTreeState();

    const auto& rootFactory = EngineServices::Get().rootFactory;

    if (! rootFactory)
        return false;

    auto root = rootFactory();

    if (root == nullptr)
        return false;

    state.dirtyHook = dynamic_cast<MixerSessionDirtyHook*> (root.get());
    state.root = std::move (root);
    RegisterObject (state.root.get());
    return true;
}

void MixerServer::ResetRoot()
{
    auto* root = GetRoot();

    if (root == nullptr)
    {
        ClearRegistry();
        return;
    }

    // The two states announce the reset to the root's listeners; a root that refuses them is reset all the same.
    (void) root->SetIntValue (kPropMixerState, kMixerStateClearing, 0);
    ClearRegistry();
    root->RemoveAllChildren();
    RegisterObject (root);
    (void) root->SetIntValue (kPropMixerState, kMixerStateEmpty, 0);
}

void MixerServer::DestroyRoot()
{
    auto& state = getTreeState();
    ClearRegistry();

    if (state.root == nullptr)
        return;

    state.root->RemoveAllChildren();

    // The root is forgotten before it is deleted, so code run by its destruction notices sees no root.
    const auto root = std::move (state.root);
    state.dirtyHook = nullptr;
}

//==============================================================================
void MixerServer::SetSessionDirty (bool dirty)
{
    if (dirty && getTreeState().ownChangeDepth > 0)
        return;

    if (dirty)
        ++getTreeState().editCount;

    if (auto* hook = getTreeState().dirtyHook)
        hook->SetDirty (dirty);
}

uint64_t MixerServer::GetSessionEditCount()
{
    return getTreeState().editCount;
}

MixerServer::ProgramOwnChanges::ProgramOwnChanges() noexcept
{
    ++getTreeState().ownChangeDepth;
}

MixerServer::ProgramOwnChanges::~ProgramOwnChanges()
{
    --getTreeState().ownChangeDepth;
}

bool MixerServer::IsSessionDirty()
{
    auto* hook = getTreeState().dirtyHook;
    return hook != nullptr && hook->GetDirty();
}

//==============================================================================
CMxHwIdClass MixerServer::ClassifyHwId (uint64_t hardwareId)
{
    if (hardwareId == 0 || hardwareId == 32767 || hardwareId == ~uint64_t { 0 })
        return kHwIdNone;

    return hardwareId < 32767 ? kHwIdSessionOnly : kHwIdUnit;
}
