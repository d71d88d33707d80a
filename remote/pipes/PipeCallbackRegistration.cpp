/*
 * Keeps the registrations of all pipe clients and carries model changes to their pipes. An entry's
 * address is the user data of its model callback, so the entry must outlive that callback; the
 * notifiers cast it back and send through the entry's connection. When a callback ends early they
 * mark the entry, and removeAll then skips its stale handle. The list's lock is not held during
 * calls into the model.
 */
#include "PipeCallbackRegistration.h"

#include "remote/pipes/PipeServerConnection.h"

#include "model/CMxBase.h"
#include "engine/MixerServer.h"

#include <memory>
#include <mutex>
#include <vector>

namespace
{
struct RegistrationList
{
    std::mutex lock;
    // Held by pointer, so an entry keeps the address the model knows when the vector grows or
    // closes a gap.
    std::vector<std::unique_ptr<PipeCallbackRegistration>> entries;
    // Shared by all connections and only counted up: 0 names no entry, and an erased entry's token
    // is not given out again.
    juce::uint64 nextToken = 1;
};

RegistrationList& registrations()
{
    static RegistrationList list;
    return list;
}
} // namespace

PipeCallbackRegistration::PipeCallbackRegistration (PipeServerConnection* owner, juce::uint32 object,
                                                    juce::int32 property, juce::uint64 registrationToken)
    : connection (owner)
    , objectId (object)
    , propertyId (property)
    , token (registrationToken)
{
}

PipeCallbackRegistration* PipeCallbackRegistration::add (PipeServerConnection* owner, juce::uint32 object,
                                                         juce::int32 property)
{
    auto& list = registrations();
    const std::lock_guard<std::mutex> lock (list.lock);
    list.entries.push_back (std::unique_ptr<PipeCallbackRegistration> (
        new PipeCallbackRegistration (owner, object, property, list.nextToken++)));
    return list.entries.back().get();
}

// Connection and token must both match, so another client's token answers null. The pointer is
// valid until erase or removeAll deletes the entry.
PipeCallbackRegistration* PipeCallbackRegistration::find (PipeServerConnection* owner, juce::uint64 wanted)
{
    auto& list = registrations();
    const std::lock_guard<std::mutex> lock (list.lock);

    for (const auto& entry : list.entries)
        if (entry->connection == owner && entry->token == wanted)
            return entry.get();

    return nullptr;
}

// Leaves the model's callback alone, so that must be gone first; an address not in the list is
// ignored.
void PipeCallbackRegistration::erase (PipeCallbackRegistration* registration)
{
    auto& list = registrations();
    const std::lock_guard<std::mutex> lock (list.lock);

    for (auto it = list.entries.begin(); it != list.entries.end(); ++it)
    {
        if (it->get() == registration)
        {
            list.entries.erase (it);
            return;
        }
    }
}

void PipeCallbackRegistration::removeAll (PipeServerConnection* owner)
{
    // Owns the entries until the model has let go of their callbacks; they are deleted on return.
    std::vector<std::unique_ptr<PipeCallbackRegistration>> removed;
    {
        auto& list = registrations();
        const std::lock_guard<std::mutex> lock (list.lock);

        for (auto it = list.entries.begin(); it != list.entries.end();)
        {
            if ((*it)->connection == owner)
            {
                removed.push_back (std::move (*it));
                it = list.entries.erase (it);
            }
            else
            {
                ++it;
            }
        }
    }

    // Outside the lock: the model may call other callbacks while it removes these.
    for (const auto& registration : removed)
    {
        // Looked up by id, since the object may have been destroyed since the client registered.
        auto* object = MixerServer::FindObjectById (registration->objectId);

        if (object == nullptr || registration->callbackGone)
            continue;

        if (registration->propertyId == -1)
            object->RemoveObjectChangeCallback (registration->handle);
        else
            object->RemovePropertyChangeCallback (registration->propertyId, registration->handle);
    }
}

int PipeCallbackRegistration::count (PipeServerConnection* owner)
{
    auto& list = registrations();
    const std::lock_guard<std::mutex> lock (list.lock);
    int found = 0;

    for (const auto& entry : list.entries)
        if (entry->connection == owner)
            ++found;

    return found;
}

int PipeCallbackRegistration::propertyChanged (int propertyId, const void* value, void* userData,
                                               DMixer::CMxObject* object)
{
    juce::ignoreUnused (object);
    auto* registration = static_cast<PipeCallbackRegistration*> (userData);

    // Only a pipe that is not open ends the callback; after any other send result it stays.
    if (registration->connection->sendPropertyChange (registration->objectId, propertyId, value) == kPipeNotOpen)
    {
        // The entry stays listed, so without this mark removeAll would use the handle of a
        // callback already dropped.
        registration->callbackGone = true;
        return kMxRemoveCallback;
    }

    return kMxSuccess;
}

void PipeCallbackRegistration::objectChanged (DMixer::CMxObject* object, int reason, void* userData)
{
    juce::ignoreUnused (object);
    auto* registration = static_cast<PipeCallbackRegistration*> (userData);
    registration->connection->sendObjectChange (registration->objectId, reason);

    // A destroyed object takes its callbacks with it.
    if (reason == kObjectDestroyed)
        registration->callbackGone = true;
}
