#pragma once

#include "model/CMxObject.h"
#include "model/CMxPropertyValue.h"

#include <memory>
#include <vector>

class CMxBase;

/** Follows single properties of mixer objects: registers one change callback per (object, property), keeps the
    registrations and removes them all on request or when destroyed, and turns every notification into a call
    of propertyChanged.

    It also watches each object it registers on: when an object is destroyed while registrations on it remain,
    they are forgotten without calling into the object, so a listener never touches a deleted object. Message
    thread only.
*/
class PropertyChangeListener
{
public:
    /** Registrations that name no object go to the default object (may be null). */
    explicit PropertyChangeListener (DMixer::CMxObject* defaultObject = nullptr);

    /** Removes every registration that is left. */
    virtual ~PropertyChangeListener();

    /** Registers for changes of one property of an object (null: the default object). A registration the
        object refuses (no handle comes back) is not recorded. */
    void addPropertyListener (int propertyId, DMixer::CMxObject* object = nullptr);

    /** Removes every registration, newest first. */
    void removeAllPropertyListeners();

    /** The callback of every registration: forwards to the listener named by the user data; always 0, so the
        object keeps the registration. */
    static int propertyCallback (int propertyId, const void* value, void* userData, DMixer::CMxObject* object);

    /** Called for each notification; forwards to propertyChanged. */
    virtual void propertyChangedCallback (int propertyId, const CMxPropertyValue& value, CMxBase* source);

    /** Handles a change of a registered property. The value, read by the property's declared type, is valid only
        during the call. Does nothing by default. */
    virtual void propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase* source);

protected:
    void setDefaultObject (DMixer::CMxObject* object) noexcept { defaultObject = object; }

    /** Starts or stops (one use each) following the destruction of an object; objects with registrations are
        followed anyway. */
    void watchObject (DMixer::CMxObject* object);
    void unwatchObject (DMixer::CMxObject* object);

    /** Called when a followed object is being destroyed, after its registrations and its watch have been
        forgotten. The object may not be called. Does nothing by default. */
    virtual void mixerObjectDestroyed (DMixer::CMxObject* object);

private:
    struct Registration
    {
        DMixer::CMxObject* object;
        int propertyId;
        CMxCallbackHandle handle;
    };

    struct Watch
    {
        DMixer::CMxObject* object;
        CMxCallbackHandle handle;
        int uses;
    };

    static void objectChangeCallback (DMixer::CMxObject* object, int reason, void* userData);
    void forgetObject (DMixer::CMxObject* object);

    DMixer::CMxObject* defaultObject;
    std::vector<std::unique_ptr<Registration>> registrations;
    std::vector<Watch> watches;

    PropertyChangeListener (const PropertyChangeListener&) = delete;
    PropertyChangeListener& operator= (const PropertyChangeListener&) = delete;

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The number of registrations held. */
    int getNumPropertyListeners() const noexcept { return (int) registrations.size(); }
};
