#pragma once

#include <juce_core/juce_core.h>

namespace juce
{
class AudioPluginInstance;
}

/** The process-wide registry of the plug-in instances that are alive in the insert chains.

    A chain registers every plug-in it holds and unregisters it before the plug-in is deleted, so whoever shows
    editors of these plug-ins (the rack) learns of both events and never touches a plug-in that is gone.
    Message thread only.
*/
class AudioPluginInstanceRegistry
{
public:
    /** Hears of registrations. A listener joins the registry when it is constructed and leaves it when destroyed. */
    class Listener
    {
    public:
        Listener();
        virtual ~Listener();

        /** An instance was registered (also when it already was). */
        virtual void instanceRegistered (juce::AudioPluginInstance* instance) = 0;

        /** An instance was unregistered (also when it was not registered); the caller may delete it next. Its
            number (CMxPointerHandles) is forgotten after the listeners are told. */
        virtual void instanceUnregistered (juce::AudioPluginInstance* instance) = 0;

        JUCE_DECLARE_NON_COPYABLE (Listener)
    };

    /** Adds an instance (once) and tells every listener; null is ignored. */
    static void registerInstance (juce::AudioPluginInstance* instance);

    /** Removes an instance and tells every listener; null is ignored. */
    static void unregisterInstance (juce::AudioPluginInstance* instance);

    /** True while the instance is registered. */
    static bool isRegistered (const juce::AudioPluginInstance* instance);
};
