#pragma once

#include "model/CMxTypes.h"

#include <cstddef>
#include <functional>
#include <map>
#include <utility>

class CMxBase;

/** The property-change registrations the mixer network server holds on mixer objects: one per object and
    property, made with the first subscription to that property and kept while the object lives.

    Each object with a registration also carries an object-change callback, through which the registry forgets
    the object's records when it is destroyed, so a new object at the same address is registered afresh. The
    registry removes its callbacks from the objects that still live when it is destroyed. Message thread only.
*/
class CMxNtwk_ObjectCallbacks
{
public:
    /** A registry that registers the callback with the user data on every watched property, and tells
        objectGone (when given) of each watched object that is destroyed. */
    CMxNtwk_ObjectCallbacks (CMxPropertyChangeCallback callback, void* userData,
                             std::function<void (CMxBase*)> objectGone = {});

    /** Removes every registration from the objects that still live. */
    virtual ~CMxNtwk_ObjectCallbacks();

    /** Registers the callback for the object's property; nothing for a null object or a pair already
        registered. True when the pair is registered afterwards. */
    bool addPropertyListener (CMxBase* object, int propertyId);

    /** True when the pair is registered. */
    bool isRegistered (CMxBase* object, int propertyId) const;

    /** The number of registered pairs. */
    size_t size() const noexcept { return properties.size(); }

    /** The object-change callback: a destroyed object's records are forgotten; other reasons are ignored. */
    static void forgetObject (DMixer::CMxObject* object, int reason, void* registry);

private:
    std::map<std::pair<CMxBase*, int>, CMxCallbackHandle> properties;
    std::map<CMxBase*, CMxCallbackHandle> objects;
    CMxPropertyChangeCallback propertyCallback;
    void* callbackUserData;
    std::function<void (CMxBase*)> objectGone;
};
