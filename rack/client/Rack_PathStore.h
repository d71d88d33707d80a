#pragma once

#include <juce_core/juce_core.h>

/** A mirror that takes the values of the server paths it subscribed. */
class Rack_PathStore
{
public:
    virtual ~Rack_PathStore() = default;

    /** Takes a value of one of the store's paths; false for a path it does not know. */
    virtual bool Accept (const juce::String& path, const juce::var& value) = 0;
};
