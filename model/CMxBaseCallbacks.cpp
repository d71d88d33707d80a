/*
 * Keeps the listeners of one object and calls them when a property or the object itself changes. A
 * registration is a heap entry whose address serves as its handle. Each notification copies the
 * entry pointers, then links an ActiveWalk into the object while it runs, so callbacks may
 * register, unregister, notify again or destroy the object. Entries removed meanwhile wait in the
 * retired lists until the outermost walk ends. Children-changed notices can be held back and
 * delivered later.
 */
#include "model/CMxBase.h"

// Property-change and object-change callbacks: their handles and the walks that notify them, and the deferred
// children-changed notices.

#include "model/CMxDeferredObjectChanges.h"

#include <juce_events/juce_events.h>

namespace
{
// A snapshot of the registrations present when a notification walk starts. Most properties have a handful of
// listeners, so the first few live on the stack.
template <typename Entry>
class EntrySnapshot
{
public:
    explicit EntrySnapshot (const std::vector<std::unique_ptr<Entry>>& entries)
        : count (entries.size())
    {
        // The choice of storage rests on count alone: 16 entries fit inline, 17 go to the vector,
        // which must be sized before data() hands out its pointer.
        if (count > inlineCapacity)
            overflow.resize (count);

        auto* target = data();

        for (size_t i = 0; i < count; ++i)
            target[i] = entries[i].get();
    }

    size_t size() const noexcept { return count; }

    Entry* operator[] (size_t index) const noexcept { return data()[index]; }

private:
    static constexpr size_t inlineCapacity = 16;

    Entry* const* data() const noexcept { return count > inlineCapacity ? overflow.data() : inlineEntries; }
    Entry** data() noexcept { return count > inlineCapacity ? overflow.data() : inlineEntries; }

    size_t count;
    Entry* inlineEntries[inlineCapacity];
    std::vector<Entry*> overflow;
};

// Finds the entry by address and hands its ownership to the caller. The handle is only compared,
// never dereferenced, so one that is not in this list yields null. Erasing keeps the others in
// registration order.
template <typename Entry>
std::unique_ptr<Entry> takeEntry (std::vector<std::unique_ptr<Entry>>& entries, const void* handle)
{
    for (auto it = entries.begin(); it != entries.end(); ++it)
    {
        if (it->get() == handle)
        {
            auto entry = std::move (*it);
            entries.erase (it);
            return entry;
        }
    }

    return nullptr;
}
} // namespace

//==============================================================================
int CMxBase::AddPropertyChangeCallback (int propertyId, CMxPropertyChangeCallback callback, void* userData,
                                        CMxCallbackHandle* handle)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (! CMxPropertyTable::IsValidId (propertyId))
        return kMxErrProperty;

    if (callback == nullptr)
        return objectType == kRoot ? kMxErrNotSupported : kMxErrNotFound;

    if (propertyCallbacks == nullptr)
        propertyCallbacks = std::make_unique<PropertyCallbackLists>();

    auto& list = (*propertyCallbacks)[(size_t) propertyId];
    // The list holds pointers to entries, so the address given out as the handle stays the same
    // when the vector grows or shifts.
    list.push_back (std::make_unique<PropertyCallbackEntry> (PropertyCallbackEntry { callback, userData, false }));
    ++propertyCallbackChanges;

    if (handle != nullptr)
        *handle = list.back().get();

    return kMxSuccess;
}

int CMxBase::RemovePropertyChangeCallback (int propertyId, CMxCallbackHandle handle)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (handle == nullptr)
        return kMxErrNotFound;

    if (! CMxPropertyTable::IsValidId (propertyId))
        return kMxErrProperty;

    // Only this property's list is searched, so the id must be the one used at registration.
    RetirePropertyEntry (propertyId, static_cast<PropertyCallbackEntry*> (handle));
    return kMxSuccess;
}

int CMxBase::AddObjectChangeCallback (CMxObjectChangeCallback callback, void* userData, CMxCallbackHandle* handle)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (callback == nullptr)
        return kMxErrNotFound;

    objectCallbacks.push_back (
        std::make_unique<ObjectCallbackEntry> (ObjectCallbackEntry { callback, userData, false }));

    if (handle != nullptr)
        *handle = objectCallbacks.back().get();

    return kMxSuccess;
}

int CMxBase::RemoveObjectChangeCallback (CMxCallbackHandle handle)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (handle == nullptr)
        return kMxErrNotFound;

    RetireObjectEntry (static_cast<ObjectCallbackEntry*> (handle));
    return kMxSuccess;
}

// Removed registrations are flagged so an open walk skips them; while any walk is open on this object their
// memory is kept, so a handle seen by a walk never dangles and no address is reused under it.
void CMxBase::RetirePropertyEntry (int propertyId, PropertyCallbackEntry* entry)
{
    if (propertyCallbacks == nullptr)
        return;

    if (auto taken = takeEntry ((*propertyCallbacks)[(size_t) propertyId], entry))
    {
        taken->removed = true;
        ++propertyCallbackChanges;

        if (activeWalks != nullptr)
            retiredPropertyEntries.push_back (std::move (taken));
    }
}

void CMxBase::RetireObjectEntry (ObjectCallbackEntry* entry)
{
    if (auto taken = takeEntry (objectCallbacks, entry))
    {
        taken->removed = true;

        if (activeWalks != nullptr)
            retiredObjectEntries.push_back (std::move (taken));
    }
}

// Walks nest when a callback notifies on the same object: each one lives on its caller's stack and
// points to the walk around it.
void CMxBase::BeginWalk (ActiveWalk& walk) noexcept
{
    walk.outer = activeWalks;
    walk.objectDestroyed = false;
    activeWalks = &walk;
}

void CMxBase::EndWalk (ActiveWalk& walk)
{
    activeWalks = walk.outer;

    // An inner walk leaves the retired entries alone, since an outer snapshot may still point to
    // them.
    if (activeWalks == nullptr)
    {
        retiredPropertyEntries.clear();
        retiredObjectEntries.clear();
    }
}

void CMxBase::NotifyPropertyChange (int propertyId, const void* value)
{
    if (! CMxPropertyTable::IsValidId (propertyId) || propertyCallbacks == nullptr
        || (*propertyCallbacks)[(size_t) propertyId].empty())
        return;

    const EntrySnapshot<PropertyCallbackEntry> snapshot ((*propertyCallbacks)[(size_t) propertyId]);
    ActiveWalk walk;
    BeginWalk (walk);

    // The newest registration is called first: with three listeners the order is 2, 1, 0.
    // Listeners added by a callback are not in the snapshot and first hear the next notification.
    for (auto i = snapshot.size(); i-- > 0;)
    {
        auto* entry = snapshot[i];

        if (entry->removed)
            continue;

        const auto answer = entry->callback (propertyId, value, entry->userData, this);

        // After destruction no member may be touched, so the walk leaves without EndWalk, which
        // would write to activeWalks.
        if (walk.objectDestroyed)
            return;

        // A callback can unregister itself and also answer kMxRemoveCallback; its entry is then
        // already retired.
        if (answer == kMxRemoveCallback && ! entry->removed)
            RetirePropertyEntry (propertyId, entry);
    }

    EndWalk (walk);
}

void CMxBase::DeliverObjectChange (int reason)
{
    if (objectCallbacks.empty())
        return;

    const EntrySnapshot<ObjectCallbackEntry> snapshot (objectCallbacks);
    ActiveWalk walk;
    BeginWalk (walk);

    for (auto i = snapshot.size(); i-- > 0;)
    {
        auto* entry = snapshot[i];

        if (entry->removed)
            continue;

        // Unlike property callbacks, these cannot ask for removal by their answer; they have to
        // call RemoveObjectChangeCallback.
        entry->callback (this, reason, entry->userData);

        if (walk.objectDestroyed)
            return;
    }

    EndWalk (walk);
}

void CMxBase::NotifyObjectChange (CMxBase* object, int reason)
{
    if (object == nullptr)
        return;

    // Only children-changed notices can be held; once Hold accepts one, its delivery is left to
    // EndDeferObjectChanges. Other reasons go out at once.
    if (reason == kObjectChildrenChanged && CMxDeferredObjectChanges::Get().Hold (object))
        return;

    object->DeliverObjectChange (reason);
}

void CMxBase::BeginDeferObjectChanges()
{
    CMxDeferredObjectChanges::Get().Open();
}

void CMxBase::EndDeferObjectChanges()
{
    auto& deferred = CMxDeferredObjectChanges::Get();

    if (! deferred.Close())
        return;

    // Delivers directly instead of through NotifyObjectChange, so these notices are not offered to
    // Hold again.
    while (auto* object = deferred.TakeNext())
        object->DeliverObjectChange (kObjectChildrenChanged);
}

bool CMxBase::HasPropertyChangeCallbacks (int propertyId) const noexcept
{
    return propertyCallbacks != nullptr && juce::isPositiveAndBelow (propertyId, kNumProperties)
           && ! (*propertyCallbacks)[(size_t) propertyId].empty();
}
