#pragma once

#include "ui/binding/MixerConnection.h"
#include "ui/binding/PropertyChangeListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MixerSetPropertyUndoableAction;

/** A component bound to one mixer object: the base of every strip block and mixer-window section.

    It reads the bound object, writes it directly or as undoable edits through the application's undo manager,
    and follows its properties (PropertyChangeListener). Undoable float, int and raw writes of the same property
    of the same object by the same component coalesce into one undo step, so a drag undoes at once; a bool write
    is always a step of its own, and any undo ends the coalescing.

    Derived blocks end their constructor with attachToMixerObject; their attachToMixerObject calls the base and
    then addPropertyListener for each property they show, their detachFromMixerObject calls
    removeAllPropertyListeners and then the base, and their propertyChanged refreshes their widgets without
    notifications (so a refresh never writes back).

    When the bound object is destroyed (a session load replaced it), the block is detached: the bound object
    becomes null and detachFromMixerObject runs. Every read of an unbound block answers 0, false or
    kMxErrNotFound, and every write does nothing. Message thread only.
*/
class MixerBlockComponent : public juce::Component, public PropertyChangeListener, public MixerConnection
{
public:
    /** A block bound to an object (may be null). */
    explicit MixerBlockComponent (DMixer::CMxObject* object = nullptr);

    ~MixerBlockComponent() override;

    //==============================================================================
    /** Installs the undo manager of all undoable edits (null: none) and answers the one installed before; the
        application's services install it for the program's life. */
    static juce::UndoManager* setUndoManager (juce::UndoManager* undoManager);

    /** The undo manager of the undoable edits, or null. */
    static juce::UndoManager* getUndoManager();

    /** The EditModeFlags of a write from the user interface now: 0 during an undo or redo, otherwise from the
        modifier keys of the latest input event (Ctrl is the command key and Alt the option key) and the stored
        "EditMode" setting. */
    static uint32_t getEditModeFlags();

    //==============================================================================
    /** Reads a property of the bound object into a 1024-byte buffer. */
    int getProperty (int propertyId, void* value);

    /** Typed reads of the bound object: 0, false or 0.0 on a type mismatch, a failed read or when unbound. */
    int32_t getIntProperty (int propertyId);
    bool getBoolProperty (int propertyId);
    float getFloatProperty (int propertyId);

    /** Writes to the bound object with the current EditModeFlags and records no undo step. */
    int setFloatPropertyWithoutUndo (int propertyId, float value);
    int setBoolPropertyWithoutUndo (int propertyId, bool value);
    int setIntPropertyWithoutUndo (int propertyId, int32_t value);
    int setPropertyWithoutUndo (int propertyId, const void* value);

    /** Writes to the bound object as an undoable edit when undoable is true and an undo manager is set, else
        directly. Answers the CMxResult of the write. A write asked for while the undo manager is undoing or
        redoing is refused with kMxErrCommand. After any refused write, with or without undo, the block is told
        the value the object holds, so a control the user moved goes back to it. */
    int setFloatProperty (int propertyId, float value, bool undoable);
    int setBoolProperty (int propertyId, bool value, bool undoable);
    int setIntProperty (int propertyId, int32_t value, bool undoable);

    /** As above for a raw 1024-byte value; pointer and name-list properties and posted commands are always
        written directly, since their values do not outlive the call. */
    int setProperty (int propertyId, const void* value, bool undoable);

    //==============================================================================
    void propertyChangedCallback (int propertyId, const CMxPropertyValue& value, CMxBase* source) override;

    /** Binds the block to an object (stored as bound object and default object). */
    void attachToMixerObject (DMixer::CMxObject* object) override;

    /** Unbinds the block. */
    void detachFromMixerObject() override;

    /** Binds a block (of a strip, say) to an object unless it is bound to it already, when it keeps its
        registrations; a block bound to another object is detached from it first. A null block is left alone. */
    static void attachBlock (MixerBlockComponent* block, DMixer::CMxObject* object);

protected:
    void mixerObjectDestroyed (DMixer::CMxObject* object) override;

private:
    friend class MixerSetPropertyUndoableAction;

    void setBoundObject (DMixer::CMxObject* object);

    /** Tells the block the value its object holds after a refused write; answers the result. */
    int showHeldValueIfRefused (int propertyId, int result);

    template <typename Action, bool coalesces, typename Value, typename ReadOld, typename WriteDirect>
    int writeUndoable (int propertyId, const Value& value, bool undoable, ReadOld readOld, WriteDirect writeDirect);

    /** A record is being deleted: it stops being the pending action. */
    static void forgetPendingAction (MixerSetPropertyUndoableAction* action);

    /** An undo ran: the next undoable edit starts a new step. */
    static void endCoalescing();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MixerBlockComponent)
};
