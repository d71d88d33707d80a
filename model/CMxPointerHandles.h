#pragma once

#include <juce_core/juce_core.h>

/** The numbers that stand for in-process objects wherever a pointer property's value leaves the process (to
    network peers), so no heap address is ever shown. Each object gets its own number the first time it is
    asked for, never given to another object, until it is forgotten as the object goes. Message thread only. */
class CMxPointerHandles
{
public:
    /** 0 for null, else the object's number. */
    static juce::int64 handleOf (const void* object);

    /** The object a number stands for; null for 0 and for numbers given to no living object. */
    static const void* objectOf (juce::int64 handle);

    /** Forgets an object about to be deleted; its number is not given out again. */
    static void forget (const void* object);
};
