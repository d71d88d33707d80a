#include "CMxNtwk_ObjectCallbacks.h"

#include "model/CMxBase.h"

#include <juce_events/juce_events.h>

CMxNtwk_ObjectCallbacks::CMxNtwk_ObjectCallbacks (CMxPropertyChangeCallback callback, void* userData,
                                                  std::function<void (CMxBase*)> onObjectGone)
    : propertyCallback (callback)
    , callbackUserData (userData)
    , objectGone (std::move (onObjectGone)) { JUCE_ASSERT_MESSAGE_THREAD }

    CMxNtwk_ObjectCallbacks::~CMxNtwk_ObjectCallbacks()
{
    for (const auto& [key, handle] : properties)
        key.first->RemovePropertyChangeCallback (key.second, handle);

    for (const auto& [object, handle] : objects)
        object->RemoveObjectChangeCallback (handle);
}

bool CMxNtwk_ObjectCallbacks::addPropertyListener (CMxBase* object, int propertyId)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (object == nullptr)
        return false;

    const auto key = std::make_pair (object, propertyId);

    if (properties.count (key) != 0)
        return true;

    CMxCallbackHandle handle = nullptr;
    object->AddPropertyChangeCallback (propertyId, propertyCallback, callbackUserData, &handle);

    if (handle == nullptr)
        return false;

    properties[key] = handle;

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
    JUCE_ASSERT_MESSAGE_THREAD
    return properties.count ({ object, propertyId }) != 0;
}

void CMxNtwk_ObjectCallbacks::forgetObject (DMixer::CMxObject* object, int reason, void* registry)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (reason != kObjectDestroyed || registry == nullptr)
        return;

    auto& self = *static_cast<CMxNtwk_ObjectCallbacks*> (registry);
    auto* destroyed = static_cast<CMxBase*> (object);

    for (auto it = self.properties.begin(); it != self.properties.end();)
    {
        if (it->first.first == destroyed)
            it = self.properties.erase (it);
        else
            ++it;
    }

    self.objects.erase (destroyed);

    if (self.objectGone)
        self.objectGone (destroyed);
}
