#pragma once

// The framework's own interface for hosts that run its descriptors themselves. Its header has no include guard, so
// every file reaches it through this one.
#include <juce_events/juce_events.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>
