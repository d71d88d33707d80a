#pragma once

#include <juce_core/juce_core.h>

/** An object that messages may point at after its end: it holds a counted reference to a small CRef whose owner
    pointer it clears when it is destroyed, so a message still holding the CRef finds no owner and does nothing.
    The owner pointer is written and read on the message thread only. */
class Rack_RefObject
{
public:
    /** The counted back-pointer. */
    class CRef : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<CRef>;

        explicit CRef (Rack_RefObject* o)
            : owner (o)
        {
        }

        Rack_RefObject* owner; ///< null once the owner is gone
    };

    Rack_RefObject()
        : ref (new CRef (this))
    {
    }
    /** Clears the owner pointer, then drops its reference. */
    virtual ~Rack_RefObject() { ref->owner = nullptr; }

    const CRef::Ptr& GetRef() const noexcept { return ref; }

private:
    CRef::Ptr ref;

    JUCE_DECLARE_NON_COPYABLE (Rack_RefObject)
};
