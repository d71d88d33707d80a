/*
 * Maintains an ownership tree in which each object keeps its children in one list per type, and
 * counts how many objects in a branch have periodic work. Adding a child links it, gives it ids
 * and registers it; removal and destruction undo this from the end of each list. The timer walk
 * uses the counts to pass idle branches and a stack record to notice that an object was deleted
 * under it. The insert-slot and ancestor lookups climb by parent id, and the tapers interpolate
 * linearly between table points.
 */
#include "model/CMxBase.h"

// Construction, identity, the tree of children, the periodic walk and the helpers the classes share (insert slots,
// pad settings, fader tapers).

#include "model/CMxDeferredObjectChanges.h"
#include "model/CMxObjectIds.h"
#include "model/CMxValueBuffer.h"
#include "model/GlobalSettings.h"
#include "model/MixerServerTree.h"

#include <algorithm>

namespace
{
// Eight points make seven equal position steps, so -60 dB sits at 1/7 and -20 dB at 3/7.
const float defaultTaperTable[] = { -144.0f, -60.0f, -38.0f, -20.0f, -15.0f, -10.0f, -5.0f, 0.0f };
constexpr int defaultTaperPoints = (int) (sizeof (defaultTaperTable) / sizeof (defaultTaperTable[0]));
} // namespace

//==============================================================================
CMxBase::CMxBase (int type, const juce::String& objectName, int version)
    : objectType (type)
    , objectId (type == kRoot ? kMxRootObjectId : kMxUnassignedObjectId)
    , name (objectName)
    , classVersion (version)
{
}

CMxBase::~CMxBase()
{
    ++treeChanges;
    // The derived part is already gone here, so virtual calls made by a callback reach the base
    // versions. The children still exist, as they are deleted further down.
    NotifyObjectChange (this, kObjectDestroyed);
    MixerServer::UnregisterObject (this);

    // This follows the notice because a callback may just have deferred a children-changed notice
    // for this object, which would later be delivered to a dead pointer.
    CMxDeferredObjectChanges::Get().Forget (this);

    // A callback further up the stack may have deleted this object while its walk was open: tell that walk.
    for (auto* walk = activeWalks; walk != nullptr; walk = walk->outer)
        walk->objectDestroyed = true;

    commands.clear();
    DeleteChildren();

    if (propertyCallbacks != nullptr)
        ++propertyCallbackChanges;
}

void CMxBase::BeginNewIncarnation() noexcept
{
    // The counter is shared by all objects, so two objects do not get the same number from it; 0
    // means that nothing has been replaced yet.
    incarnation = ++lastIncarnation;
}

void CMxBase::GetPropertiesSetWith (int, std::vector<std::pair<CMxBase*, int>>&) {}

uint32_t CMxBase::SkipReservedObjectIds (uint32_t candidate) noexcept
{
    return CMxObjectIds::SkipReserved (candidate);
}

//==============================================================================
int CMxBase::AddChild (CMxBase* child)
{
    if (child == nullptr || child == this || child->parent != nullptr || child->objectId != kMxUnassignedObjectId
        || ! CMxPropertyTable::IsValidObjectType (child->objectType))
        return kMxErrNotFound;

    // Adopting an ancestor would close an ownership cycle that no outside owner could free.
    for (auto* ancestor = parent; ancestor != nullptr; ancestor = ancestor->parent)
        if (ancestor == child)
            return kMxErrNotFound;

    auto& list = children[(size_t) child->objectType];
    ++treeChanges;
    // The index is the list size before the append, so a third input gets 2. Removal works from
    // the back, which keeps the remaining indexes right without renumbering.
    child->relativeIndex = (int) list.size();
    list.emplace_back (child);
    child->parent = this;
    // The whole branch is added at once: an input arriving with four working meters adds 5 here
    // and to each ancestor.
    AddPeriodicWork (child->periodicWorkInBranch);
    child->objectId = CMxObjectIds::Next();
    child->parentId = objectId;

    // Children added before this child had its id point at it again.
    for (auto& kind : child->children)
        for (auto& grandChild : kind)
            grandChild->parentId = child->objectId;

    // Registration and OnAdded wait until parent, index and ids are set, because code they reach
    // may look the child up or read them.
    MixerServer::RegisterObject (child);
    child->OnAdded();
    NotifyObjectChange (this, kObjectChildrenChanged);
    return kMxSuccess;
}

int CMxBase::RemoveAllChildren()
{
    for (auto& list : children)
    {
        for (size_t i = 0; i < list.size(); ++i)
            list[i]->RemoveAllChildren();

        while (! list.empty())
        {
            // The list is shortened before its child is deleted, so code run by the deletion never sees it.
            auto child = std::move (list.back());
            list.pop_back();
            ++treeChanges;
            // The count is taken off this object and its ancestors while the child is still alive;
            // with its parent cleared next, nothing its deletion does can change their counts
            // again.
            AddPeriodicWork (-child->periodicWorkInBranch);
            child->parent = nullptr;
            child.reset();
        }
    }

    NotifyObjectChange (this, kObjectChildrenChanged);
    return kMxSuccess;
}

// Serves the destructor: unlike RemoveAllChildren it sends no children-changed notice and leaves
// the work counts alone, since this object is going too. Grandchildren go through each child's own
// destructor.
void CMxBase::DeleteChildren()
{
    for (auto type = kNumObjectTypes; type-- > 0;)
    {
        auto& list = children[(size_t) type];

        while (! list.empty())
        {
            auto child = std::move (list.back());
            list.pop_back();
            ++treeChanges;
            child->parent = nullptr;
            child.reset();
        }
    }
}

CMxBase* CMxBase::FindChild (int type, int index)
{
    if (! CMxPropertyTable::IsValidObjectType (type) || index < 0)
        return nullptr;

    const auto& list = children[(size_t) type];
    return (size_t) index < list.size() ? list[(size_t) index].get() : nullptr;
}

int CMxBase::NumChildrenOfType (int type)
{
    return CMxPropertyTable::IsValidObjectType (type) ? (int) children[(size_t) type].size() : 0;
}

std::vector<CMxBase*> CMxBase::ChildrenOf (CMxBase* object, int objectType)
{
    std::vector<CMxBase*> children;

    if (object != nullptr)
        for (int i = 0, n = object->NumChildrenOfType (objectType); i < n; ++i)
            if (auto* child = object->FindChild (objectType, i))
                children.push_back (child);

    return children;
}

void CMxBase::UpdateTree (CMxBase* object, int timerId)
{
    if (object == nullptr)
        return;

    // An update may delete the object itself (its parent empties its list): the walk then ends here.
    ActiveWalk walk;
    // The record lives on this stack frame and is linked into the object. Once the destructor has
    // set its flag, neither the object nor its lists may be touched, so the exits for that case
    // skip EndWalk.
    object->BeginWalk (walk);

    if (object->periodicWork)
        object->Update (timerId);

    // A branch whose only work is the object's own (an input above its meters) is not entered at all: looking at
    // each child would touch every meter of the tree on every tick.
    for (int type = kMixer;
         type <= kMeter && ! walk.objectDestroyed && object->periodicWorkInBranch > (object->periodicWork ? 1 : 0);
         ++type)
    {
        auto& list = object->children[(size_t) type];

        // With five children, if updating child 4 leaves only two, i falls from 4 to 2 and the
        // walk goes on with child 1.
        for (auto i = list.size(); i > 0;)
        {
            --i;

            if (auto* child = list[i].get(); child != nullptr && child->periodicWorkInBranch > 0)
                UpdateTree (child, timerId);

            // This test must come before the list is read again, because the list is a member of
            // the object that may have been deleted.
            if (walk.objectDestroyed)
                return;

            // An update may have removed children: continue below the list's current end.
            i = std::min (i, list.size());
        }
    }

    if (! walk.objectDestroyed)
        object->EndWalk (walk);
}

void CMxBase::SetHasPeriodicWork (bool hasWork) noexcept
{
    // Repeating the same state must not count twice. Objects start with the flag on and a count of
    // 1, so the two agree from construction.
    if (hasWork != periodicWork)
    {
        periodicWork = hasWork;
        AddPeriodicWork (hasWork ? 1 : -1);
    }
}

void CMxBase::AddPeriodicWork (int count) noexcept
{
    for (auto* object = this; object != nullptr; object = object->parent)
        object->periodicWorkInBranch += count;
}

//==============================================================================
int CMxBase::GetNumInsertSlots()
{
    // The climb starts at the object itself, so a mixer answers for its own slots. A failed parent
    // read, as on the root, or an id the registry does not know ends it with 4.
    for (auto* object = this; object != nullptr;)
    {
        if (object->objectType == kMixer)
            return object->GetIntValue (kPropMixerTypeId) == kMixerTypeM64 ? 8 : 4;

        alignas (8) char parentValue[kMxValueBufferSize];

        if (object->GetPropertyValue (kPropParentID, parentValue) != kMxSuccess)
            break;

        object = MixerServer::FindObjectById ((uint32_t) CMxValueBuffer::GetInt (parentValue));
    }

    return 4;
}

void CMxBase::SetIOPadSetting (bool isOutput, bool padOn)
{
    auto* settings = GlobalSettings::getInstanceWithoutCreating();
    uint64_t hardwareId = 0;

    if (settings != nullptr && GetDeviceHwID (&hardwareId) == kMxSuccess)
        settings->SetIOPad (hardwareId, isOutput, relativeIndex, padOn);
}

bool CMxBase::GetIOPadSetting (bool isOutput)
{
    auto* settings = GlobalSettings::getInstanceWithoutCreating();
    uint64_t hardwareId = 0;

    // The order of the tests matters: GetDeviceHwID fills hardwareId before GetIOPad uses it as
    // the key.
    return settings != nullptr && GetDeviceHwID (&hardwareId) == kMxSuccess
           && settings->GetIOPad (hardwareId, isOutput, relativeIndex);
}

//==============================================================================
float CMxBase::LevelToTaper (const float* table, int points, float level)
{
    if (table == nullptr || points < 2)
    {
        table = defaultTaperTable;
        points = defaultTaperPoints;
    }

    const auto steps = (float) (points - 1);

    if (level < table[0])
        return 0.0f;

    // With the default table, -30 dB lies between -38 (k = 2) and -20, giving 2/7 + 1/7 * 8/18,
    // about 0.35. A level equal to a table point starts the next segment, and one at or above the
    // last point falls through to 1.
    for (int k = 0; k + 1 < points; ++k)
        if (level < table[k + 1])
            return (float) k / steps + (1.0f / steps) * (level - table[k]) / (table[k + 1] - table[k]);

    return 1.0f;
}

float CMxBase::TaperToLevel (const float* table, int points, float position)
{
    if (table == nullptr || points < 2)
    {
        table = defaultTaperTable;
        points = defaultTaperPoints;
    }

    const auto steps = (float) (points - 1);

    if (position < 0.0f)
        return table[0];

    // Position 0.5 falls in the segment from 3/7 to 4/7 (k = 3): (0.5 - 3/7) * 5 * 7 - 20 gives
    // -17.5 dB. Positions of 1 and above fall through to the last level.
    for (int k = 0; k + 1 < points; ++k)
        if (position < (float) (k + 1) / steps)
            return (position - (float) k / steps) * (table[k + 1] - table[k]) * steps + table[k];

    return table[points - 1];
}

//==============================================================================

CMxBase* FindAncestorOfType (CMxBase* object, int objectType)
{
    if (object == nullptr || ! CMxPropertyTable::IsValidObjectType (objectType))
        return nullptr;

    alignas (8) char value[kMxValueBufferSize];

    // The first pass already moves to the parent, so the starting object is not tested even if it
    // has the wanted type. The climb ends when an object has no parent id to give, as the root
    // does.
    while (object->GetPropertyValue (kPropParentID, value) == kMxSuccess)
    {
        // An object in the tree knows its parent; the registry answers for one already taken out of it.
        const auto id = (uint32_t) CMxValueBuffer::GetInt (value);
        // The direct pointer is used only when its id matches the one read; an object taken out of
        // its list has a null parent but still keeps its parent id.
        auto* parent = object->GetParent();
        object = parent != nullptr && parent->GetObjectId() == id ? parent : MixerServer::FindObjectById (id);

        if (object == nullptr)
            return nullptr;

        alignas (8) char type[kMxValueBufferSize];

        if (object->GetPropertyValue (kPropType, type) == kMxSuccess && CMxValueBuffer::GetInt (type) == objectType)
            return object;
    }

    return nullptr;
}
