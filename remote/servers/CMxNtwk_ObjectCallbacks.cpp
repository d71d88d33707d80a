/*
 * Keeps one record per object and property and brings two kinds of change to a single callback.
 * Ordinary properties reach it through a callback registered on the object itself, while a meter's
 * announced values are pulled by deliverRecordedChanges, which compares the meter's count with the
 * one last delivered. meterValuesRecorded tells the owner that there may be something to pull. The
 * properties map owns the records and meterValues points into it, so both must shrink together
 * when forgetObject clears a destroyed object.
 */
#include "CMxNtwk_ObjectCallbacks.h"

#include "mixer/objects/CMxMeter.h"
#include "model/CMxBase.h"
#include "model/CMxValueBuffer.h"

#include <juce_events/juce_events.h>

// One instance serves every watched meter; the meter passed in each notice tells them apart.
class CMxNtwk_ObjectCallbacks::MeterWatcher : public CMxMeter::Watcher
{
public:
    explicit MeterWatcher (CMxNtwk_ObjectCallbacks& owner)
        : registry (owner)
    {
    }

    void MeterValueNoticed (CMxMeter& meter, int propertyId, const void* value) override
    {
        registry.meterValueNoticed (meter, propertyId, value);
    }

    void MeterValuesRecorded (uint32_t now) override { registry.meterValuesRecorded (now); }

private:
    CMxNtwk_ObjectCallbacks& registry;
};

CMxNtwk_ObjectCallbacks::CMxNtwk_ObjectCallbacks (CMxPropertyChangeCallback callback, void* userData,
                                                  std::function<void (CMxBase*)> onObjectGone,
                                                  std::function<void()> onValuesRecorded)
    : propertyCallback (callback)
    , callbackUserData (userData)
    , objectGone (std::move (onObjectGone))
    , valuesRecorded (std::move (onValuesRecorded))
    , meterWatcher (std::make_unique<MeterWatcher> (*this))
{
}

CMxNtwk_ObjectCallbacks::~CMxNtwk_ObjectCallbacks()
{
    for (const auto& [key, registration] : properties)
        if (registration.handle != nullptr)
            key.first->RemovePropertyChangeCallback (key.second, registration.handle);

    // Each entry undoes the one AddWatcher made for it, so a meter watched for two values gets two
    // calls.
    for (const auto* entry : meterValues)
        static_cast<CMxMeter*> (entry->first.first)->RemoveWatcher (*meterWatcher);

    for (const auto& [object, handle] : objects)
        object->RemoveObjectChangeCallback (handle);
}

bool CMxNtwk_ObjectCallbacks::addPropertyListener (CMxBase* object, int propertyId)
{
    if (object == nullptr)
        return false;

    const auto key = std::make_pair (object, propertyId);

    if (properties.count (key) != 0)
        return true;

    if (auto* meter = dynamic_cast<CMxMeter*> (object); meter != nullptr && CMxMeter::IsAnnouncedValue (propertyId))
    {
        // What the meter recorded before is no change to deliver.
        auto& entry = *properties.try_emplace (key).first;
        entry.second.deliveredCount = meter->GetRecordedAnnouncement (propertyId, nullptr);
        // The pointer stays valid while other pairs come and go, because std::map does not move
        // its nodes; it dangles only once this entry itself is erased.
        meterValues.push_back (&entry);
        meter->AddWatcher (*meterWatcher);
    }
    else
    {
        CMxCallbackHandle handle = nullptr;
        object->AddPropertyChangeCallback (propertyId, propertyCallback, callbackUserData, &handle);

        // Nothing has been recorded yet, so a later call for the same pair tries again.
        if (handle == nullptr)
            return false;

        properties[key].handle = handle;
    }

    // The object callback is shared by all of an object's properties, so only the first one
    // registered adds it.
    if (objects.count (object) == 0)
    {
        CMxCallbackHandle objectHandle = nullptr;
        object->AddObjectChangeCallback (&CMxNtwk_ObjectCallbacks::forgetObject, this, &objectHandle);
        objects[object] = objectHandle;
    }

    return true;
}

bool CMxNtwk_ObjectCallbacks::isRegistered (CMxBase* object, int propertyId) const
{
    return properties.count ({ object, propertyId }) != 0;
}

void CMxNtwk_ObjectCallbacks::deliverRecordedChanges()
{
    // Lets the next recording call valuesRecorded again, even one with the same tick time as the
    // last.
    anyRecorded = false;
    CMxValueBuffer value;

    // The callback only queues; should it still destroy a meter, the walk goes on from the same place.
    for (size_t i = 0; i < meterValues.size(); ++i)
    {
        auto& [key, registration] = *meterValues[i];
        auto& meter = *static_cast<CMxMeter*> (key.first);
        const auto count = meter.GetRecordedAnnouncement (key.second, value.data());

        // With 5 delivered and 8 recorded, the callback runs once, with the newest value. Testing
        // for a difference rather than for a larger count also copes with a count that wraps.
        if (count == registration.deliveredCount)
            continue;

        // Stored before the call, since a callback that destroys the meter would erase this
        // registration through forgetObject.
        registration.deliveredCount = count;
        propertyCallback (key.second, value.data(), callbackUserData, &meter);
    }
}

void CMxNtwk_ObjectCallbacks::meterValueNoticed (CMxMeter& meter, int propertyId, const void* value)
{
    const auto found = properties.find ({ &meter, propertyId });

    // A meter is watched as a whole, so a notice can concern a value that nobody registered.
    if (found == properties.end())
        return;

    // This notice is newer than anything recorded before it.
    found->second.deliveredCount = meter.GetRecordedAnnouncement (propertyId, nullptr);
    propertyCallback (propertyId, value, callbackUserData, &meter);
}

void CMxNtwk_ObjectCallbacks::meterValuesRecorded (uint32_t now)
{
    // Every meter a poll steps records at the same tick time: the first one of a tick tells.
    if (anyRecorded && now == recordedAt)
        return;

    // The flag is needed beside the time: recordedAt starts at 0, and a first tick at 0 would
    // otherwise pass for a repeat.
    anyRecorded = true;
    recordedAt = now;

    if (valuesRecorded)
        valuesRecorded();
}

void CMxNtwk_ObjectCallbacks::forgetObject (DMixer::CMxObject* object, int reason, void* registry)
{
    if (reason != kObjectDestroyed || registry == nullptr)
        return;

    auto& self = *static_cast<CMxNtwk_ObjectCallbacks*> (registry);
    auto* destroyed = static_cast<CMxBase*> (object);

    // Must come before the erasing below, because the comparison reads the map entries these
    // pointers lead to.
    self.meterValues.erase (std::remove_if (self.meterValues.begin(), self.meterValues.end(),
                                            [destroyed] (const auto* entry)
                                            { return entry->first.first == destroyed; }),
                            self.meterValues.end());

    for (auto it = self.properties.begin(); it != self.properties.end();)
    {
        if (it->first.first == destroyed)
            it = self.properties.erase (it);
        else
            ++it;
    }

    self.objects.erase (destroyed);

    // Called last, so the listener already finds the object unregistered.
    if (self.objectGone)
        self.objectGone (destroyed);
}
