#pragma once

#include "model/CMxTypes.h"

#include <juce_core/juce_core.h>

class PipeServerConnection;

/** One notification registration of a pipe client: the object and property (-1 for object changes) it
    follows and the model's handle of the callback.

    All registrations of all pipe connections live in one process-wide list. A client names a registration by
    the 64-bit token it received, which is looked up in that list among its own connection's registrations and
    never used as an address. The model calls the notifiers with the registration as user data.
*/
class PipeCallbackRegistration
{
public:
    PipeServerConnection* const connection; ///< the client connection notified
    const juce::uint32 objectId;            ///< the object followed
    const juce::int32 propertyId;           ///< the property followed; -1 for object changes
    const juce::uint64 token;               ///< the client's name for this registration
    CMxCallbackHandle handle = nullptr;     ///< the model's handle of the callback
    bool callbackGone = false;              ///< the model dropped the callback; the handle is stale

    /** Adds a registration to the list and answers it. */
    static PipeCallbackRegistration* add (PipeServerConnection* connection, juce::uint32 objectId,
                                          juce::int32 propertyId);

    /** The registration of a connection with a token, or null. */
    static PipeCallbackRegistration* find (PipeServerConnection* connection, juce::uint64 token);

    /** Takes a registration out of the list and deletes it. */
    static void erase (PipeCallbackRegistration* registration);

    /** Removes the callback of every registration of the connection whose object still exists, and deletes
        them all. */
    static void removeAll (PipeServerConnection* connection);

    /** The number of registrations of a connection. */
    static int count (PipeServerConnection* connection);

    /** The property-change callback: sends the notification, and drops the callback when the pipe is not open. */
    static int propertyChanged (int propertyId, const void* value, void* registration, DMixer::CMxObject* object);

    /** The object-change callback: sends the notification. */
    static void objectChanged (DMixer::CMxObject* object, int reason, void* registration);

private:
    PipeCallbackRegistration (PipeServerConnection* connection, juce::uint32 objectId, juce::int32 propertyId,
                              juce::uint64 token);
};
