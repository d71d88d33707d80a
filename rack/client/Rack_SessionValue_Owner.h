#pragma once

#include <juce_core/juce_core.h>

class Rack_PathStore;

/** What a mirrored value store reports to and writes through: the session values. */
class Rack_SessionValue_Owner
{
public:
    virtual ~Rack_SessionValue_Owner() = default;

    /** Writes a value the store holds already to the server, and to the path's other listeners at once. */
    virtual void WriteValue (const juce::String& path, const juce::var& value) = 0;
    /** Whether a write reaches the server now; an edit that cannot is refused rather than shown as made. */
    virtual bool CanWrite() const { return true; }
    /** Subscribes a server path whose values go to the store. A root store keeps its path when the keyed
        stores forget theirs. */
    virtual void Subscribe (const juce::String& path, Rack_PathStore& store, bool isRoot) = 0;
    /** Unsubscribes a server path. */
    virtual void Unsubscribe (const juce::String& path) = 0;

    /** A root value changed. */
    virtual void GlobalChanged (int id) { juce::ignoreUnused (id); }
    /** A value keyed by mixer or channel changed. */
    virtual void IndexChanged (int id, int key) { juce::ignoreUnused (id, key); }
    /** A value keyed by (channel, slot) changed. */
    virtual void PairChanged (int id, int channel, int slot) { juce::ignoreUnused (id, channel, slot); }
};
