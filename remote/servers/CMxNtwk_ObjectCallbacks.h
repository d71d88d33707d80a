#pragma once

#include "model/CMxTypes.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class CMxBase;
class CMxMeter;

/** The property-change registrations the mixer network server holds on mixer objects: one per object and
    property, made with the first subscription to that property and kept while the object lives.

    A meter's level, peak and clip are watched instead (CMxMeter::Watcher): the meter's polls only count what
    they would announce, and deliverRecordedChanges hands the newest recorded value of each that changed to the
    callback, as if the callback had been told of it then, so that a server sending at its own pace is not called
    for every value of every poll. Every other notice of a watched value reaches the callback at once.

    Each object with a registration also carries an object-change callback, through which the registry forgets
    the object's records when it is destroyed, so a new object at the same address is registered afresh. The
    registry removes its callbacks from the objects that still live when it is destroyed. Message thread only.
*/
class CMxNtwk_ObjectCallbacks
{
public:
    /** A registry that registers the callback with the user data on every watched property, tells
        objectGone (when given) of each watched object that is destroyed, and valuesRecorded (when given) once
        per tick of the polls when watched meters recorded new values. */
    CMxNtwk_ObjectCallbacks (CMxPropertyChangeCallback callback, void* userData,
                             std::function<void (CMxBase*)> objectGone = {}, std::function<void()> valuesRecorded = {});

    /** Removes every registration from the objects that still live. */
    ~CMxNtwk_ObjectCallbacks();

    /** Registers the callback for the object's property, or watches it for a meter's value; nothing for a null
        object or a pair already registered. True when the pair is registered afterwards. */
    bool addPropertyListener (CMxBase* object, int propertyId);

    /** True when the pair is registered. */
    bool isRegistered (CMxBase* object, int propertyId) const;

    /** The number of registered pairs. */
    size_t size() const noexcept { return properties.size(); }

    /** Calls the callback with the last recorded value of every watched meter value that recorded a new one
        since it was last delivered or noticed. */
    void deliverRecordedChanges();

    /** The object-change callback: a destroyed object's records are forgotten; other reasons are ignored. */
    static void forgetObject (DMixer::CMxObject* object, int reason, void* registry);

private:
    class MeterWatcher; // what the watched meters tell
    void meterValueNoticed (CMxMeter& meter, int propertyId, const void* value);
    void meterValuesRecorded (uint32_t now);

    struct Registration
    {
        CMxCallbackHandle handle = nullptr; // null for a watched meter value
        uint32_t deliveredCount = 0;        // the meter's recorded count when last delivered or noticed
    };
    using Registrations = std::map<std::pair<CMxBase*, int>, Registration>;

    Registrations properties;
    std::vector<Registrations::value_type*> meterValues; // the watched ones, in registration order
    std::map<CMxBase*, CMxCallbackHandle> objects;
    CMxPropertyChangeCallback propertyCallback;
    void* callbackUserData;
    std::function<void (CMxBase*)> objectGone;
    std::function<void()> valuesRecorded;
    uint32_t recordedAt = 0;
    bool anyRecorded = false;
    std::unique_ptr<MeterWatcher> meterWatcher;
};
