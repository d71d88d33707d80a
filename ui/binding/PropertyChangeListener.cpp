/*
 * Ties callbacks on mixer objects to one listener through the user data pointer, which carries
 * this. Adding a registration stores the handle the object gave and counts one use of a watch on
 * that object; removing it gives both back. Change notices come in through propertyCallback and
 * end in the virtual propertyChanged. A destruction notice takes another path, through
 * forgetObject, which drops the records without calling the object.
 */
#include "ui/binding/PropertyChangeListener.h"

#include "model/CMxBase.h"
#include "model/CMxPropertyTable.h"

#include <algorithm>

PropertyChangeListener::PropertyChangeListener (DMixer::CMxObject* object)
    : defaultObject (object)
{
}

PropertyChangeListener::~PropertyChangeListener()
{
    removeAllPropertyListeners();

    // What is left are uses taken through watchObject directly; their callbacks hold this pointer,
    // so they must go before the listener does.
    for (const auto& watch : watches)
        watch.object->RemoveObjectChangeCallback (watch.handle);
}

void PropertyChangeListener::addPropertyListener (int propertyId, DMixer::CMxObject* object)
{
    // Ids come from the program's own table here; one out of range would register nothing and never be told.
    jassert (CMxPropertyTable::IsValidId (propertyId));

    if (object == nullptr)
        object = defaultObject;

    if (object == nullptr)
        return;

    CMxCallbackHandle handle = nullptr;
    object->AddPropertyChangeCallback (propertyId, &PropertyChangeListener::propertyCallback, this, &handle);

    if (handle == nullptr)
        return;

    registrations.push_back (std::make_unique<Registration> (Registration { object, propertyId, handle }));
    watchObject (object);
}

void PropertyChangeListener::removeAllPropertyListeners()
{
    // Newest first; a callback that changes the list during the removal cannot make the loop skip or repeat one.
    auto n = (int) registrations.size() - 1;

    while (n >= 0)
    {
        if (auto& record = registrations[(size_t) n]; record != nullptr && record->object != nullptr)
        {
            // The copy outlives the erase, which frees the record. Erasing before calling the
            // object means that a nested change finds this registration already gone.
            const auto removed = *record;
            registrations.erase (registrations.begin() + n);
            removed.object->RemovePropertyChangeCallback (removed.propertyId, removed.handle);
            unwatchObject (removed.object);
        }
        else
        {
            registrations.erase (registrations.begin() + n);
        }

        // With five records, n is 4 and the erase leaves four, so the next is min (4, 4) - 1 = 3;
        // had a callback cut the list to two, it would be 1.
        n = std::min (n, (int) registrations.size()) - 1;
    }
}

int PropertyChangeListener::propertyCallback (int propertyId, const void* value, void* userData,
                                              DMixer::CMxObject* object)
{
    // A notice without a value is dropped; source arrives null when the object is not a CMxBase.
    if (userData != nullptr && value != nullptr)
        static_cast<PropertyChangeListener*> (userData)->propertyChangedCallback (
            propertyId, CMxPropertyValue (propertyId, value), dynamic_cast<CMxBase*> (object));

    return kMxSuccess;
}

void PropertyChangeListener::propertyChangedCallback (int propertyId, const CMxPropertyValue& value, CMxBase* source)
{
    propertyChanged (propertyId, value, source);
}

void PropertyChangeListener::propertyChanged (int, const CMxPropertyValue&, CMxBase*) {}

void PropertyChangeListener::watchObject (DMixer::CMxObject* object)
{
    if (object == nullptr)
        return;

    const auto found =
        std::find_if (watches.begin(), watches.end(), [object] (const Watch& w) { return w.object == object; });

    if (found != watches.end())
    {
        // Two properties on one object share one callback with uses at 2, so the first removal
        // keeps the watch.
        ++found->uses;
        return;
    }

    CMxCallbackHandle handle = nullptr;
    object->AddObjectChangeCallback (&PropertyChangeListener::objectChangeCallback, this, &handle);

    // An object that cannot report its destruction is followed by no one; it must outlive its listeners.
    if (handle != nullptr)
        watches.push_back ({ object, handle, 1 });
}

void PropertyChangeListener::unwatchObject (DMixer::CMxObject* object)
{
    const auto found =
        std::find_if (watches.begin(), watches.end(), [object] (const Watch& w) { return w.object == object; });

    if (found == watches.end() || --found->uses > 0)
        return;

    // Copied first, since the erase makes found unusable.
    const auto handle = found->handle;
    watches.erase (found);
    object->RemoveObjectChangeCallback (handle);
}

void PropertyChangeListener::objectChangeCallback (DMixer::CMxObject* object, int reason, void* userData)
{
    if (reason == kObjectDestroyed && userData != nullptr)
        static_cast<PropertyChangeListener*> (userData)->forgetObject (object);
}

void PropertyChangeListener::forgetObject (DMixer::CMxObject* object)
{
    registrations.erase (std::remove_if (registrations.begin(), registrations.end(),
                                         [object] (const auto& r) { return r == nullptr || r->object == object; }),
                         registrations.end());
    watches.erase (
        std::remove_if (watches.begin(), watches.end(), [object] (const Watch& w) { return w.object == object; }),
        watches.end());

    // Otherwise a later addPropertyListener without an object would call the deleted one.
    if (defaultObject == object)
        defaultObject = nullptr;

    // Runs last, so an override finds no record of the object.
    mixerObjectDestroyed (object);
}

void PropertyChangeListener::mixerObjectDestroyed (DMixer::CMxObject*) {}
