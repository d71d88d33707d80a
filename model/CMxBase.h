#pragma once

#include "model/CMxObject.h"
#include "model/CMxPostCommand.h"
#include "model/CMxPropertyTable.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

/** The base of every mixer object (root, mixer, input, aux bus, output, effect, parameter, meter).

    It implements DMixer::CMxObject: property reads and the set pipeline (range clamp, unchanged test, store,
    session-dirty mark, hardware apply, change notification), property-change and object-change callbacks with
    deferred children-changed notices, children by object type with process-wide object ids, the periodic update
    walk, fader tapers, JSON descriptions of properties and the map of posted commands.

    Classes store their own properties by overriding GetProperty, SetProperty and GetPropertyDefault, and send
    them to their unit in ApplyToHardware. Everything runs on the message thread.

    The members are implemented by seam: CMxBase.cpp (construction, identity, the tree and the periodic walk),
    CMxBaseSet.cpp (the set pipeline), CMxBaseCallbacks.cpp (callbacks and their notification walks),
    CMxBaseProperties.cpp (the base's own properties and descriptions), CMxBaseTypedValues.cpp (typed reads and
    sets), CMxBaseCommands.cpp (posted commands) and CMxBaseXml.cpp (session XML).
*/
class CMxObjectFactory;

class CMxBase : public DMixer::CMxObject
{
public:
    /** An object of a type (CMxObjectType), a name and a class version for session files. Ids are unassigned
        until the object is added to a parent, except a kRoot object, which is the root and has id 0. */
    CMxBase (int objectType, const juce::String& name, int classVersion);

    /** Tells the object-change callbacks (kObjectDestroyed), leaves the id registry, drops pending notices and
        deletes the command handlers, the children (kMeter down to kRoot, last to first) and the callbacks. */
    ~CMxBase() override;

    //==============================================================================
    /** Writes the current value: kMxErrProperty for an id out of range, kMxErrNotFound for a null buffer, else
        the class's GetProperty. */
    int GetPropertyValue (int propertyId, void* value) override;

    /** Writes the class default: kMxErrProperty for an id out of range or without a default. */
    int GetDefaultValue (int propertyId, void* value) override;

    /** The set pipeline. kSetToDefault takes the class default (unclamped) when there is one; kPTFloat and kPTInt
        values are clamped to the descriptor row's range; an equal value is dropped with 0 unless filter-unchanged
        is off or one of kSetToDefault, kApplyToAll and kForce is set (texts other than kPropName, 64-bit values and
        name lists always count as changed); strings are cut at byte 1023 on a UTF-8 boundary; then
        ProcessPropertyChange. */
    [[nodiscard]] int SetPropertyValue (int propertyId, const void* value, uint32_t flags) override;

    /** kMxErrProperty for an id out of range, else DescribeProperty. */
    int GetPropertyDescription (int propertyId, char** description) override;

    int32_t GetIntValue (int propertyId) override;
    bool GetBoolValue (int propertyId) override;
    float GetFloatValue (int propertyId) override;
    int64_t GetInt64Value (int propertyId) override;
    int32_t GetIntDefault (int propertyId) override;
    bool GetBoolDefault (int propertyId) override;
    float GetFloatDefault (int propertyId) override;
    int64_t GetInt64Default (int propertyId) override;
    [[nodiscard]] int SetIntValue (int propertyId, int32_t value, uint32_t flags) override;
    [[nodiscard]] int SetBoolValue (int propertyId, bool value, uint32_t flags) override;
    [[nodiscard]] int SetFloatValue (int propertyId, float value, uint32_t flags) override;
    [[nodiscard]] int SetInt64Value (int propertyId, int64_t value, uint32_t flags) override;

    /** Appends a callback for one property; newer registrations are called first. kMxErrProperty for an id out
        of range; a null callback registers nothing and answers kMxErrNotSupported on the root, else
        kMxErrNotFound. The handle may be null when the caller removes the callback by answering
        kMxRemoveCallback. */
    int AddPropertyChangeCallback (int propertyId, CMxPropertyChangeCallback callback, void* userData,
                                   CMxCallbackHandle* handle) override;

    /** Removes a registration; a handle not registered for that id changes nothing. kMxErrNotFound for a null
        handle, kMxErrProperty for an id out of range. Safe from inside any callback, also for the one running. */
    int RemovePropertyChangeCallback (int propertyId, CMxCallbackHandle handle) override;

    /** Appends an object-change callback; kMxErrNotFound for a null callback. */
    int AddObjectChangeCallback (CMxObjectChangeCallback callback, void* userData, CMxCallbackHandle* handle) override;

    /** Removes an object-change registration; kMxErrNotFound for a null handle. */
    int RemoveObjectChangeCallback (CMxCallbackHandle handle) override;

    /** The child of a type at a relative index; null for a type or index out of range. */
    CMxBase* FindChild (int objectType, int index) override;

    /** The number of children of a type; 0 for a type out of range. */
    int NumChildrenOfType (int objectType) override;

    /** An object's children of a type in relative-index order; none for a null object. */
    static std::vector<CMxBase*> ChildrenOf (CMxBase* object, int objectType);

    //==============================================================================
    /** The text of a kPTString property; empty on a type mismatch or a failed read. */
    juce::String GetStringValue (int propertyId);

    /** Adds a child, which this object then owns: it gets the relative index among its kind, the next object id
        and this object's id as parent id, enters the id registry, has OnAdded called, and this object gets a
        children-changed notice. kMxErrNotFound (the caller keeps the child) for null, for an object that already
        has a parent or an id (a root), for this object or one of its ancestors, and for an object type out of
        range. */
    int AddChild (CMxBase* child);

    /** Deletes every child (each child's own children first, each kind from the last child to the first), then
        gives this object a children-changed notice. */
    int RemoveAllChildren();

    /** Called once the object has been added to its parent and has its ids. */
    virtual void OnAdded() {}

    /** Calls the property's callbacks, newest first. Callbacks may add and remove registrations (also their own),
        set properties and answer kMxRemoveCallback: each registration present when the walk starts is called at
        most once, unless removed before its turn; registrations added during the walk wait for the next change. */
    virtual void NotifyPropertyChange (int propertyId, const void* value);

    /** Sends all hardware state of the object again; nothing in the base. */
    virtual void ApplyAllToHardware() {}

    /** Appends the properties, of this object or of others, that a set of the property overwrites besides its own
        value (linking a stereo pair hands the partner the pair's mix), in the order in which an undo of the set
        writes them back. Nothing in the base. */
    virtual void GetPropertiesSetWith (int propertyId, std::vector<std::pair<CMxBase*, int>>& properties);

    /** Adds the ids this object offers to remote clients: the base adds kPropType, kPropParentRelativeIndex and
        kPropName; classes call it and add their own. */
    virtual void GetExportedProperties (std::set<int>& propertyIds);

    /** A level in dB as a fader position 0..1 over a table of levels at equal position steps (ascending). A null
        table or fewer than 2 points select the default table -144, -60, -38, -20, -15, -10, -5, 0 dB. */
    virtual float LevelToTaper (const float* table, int points, float level);

    /** A fader position 0..1 as a level in dB; the inverse of LevelToTaper. */
    virtual float TaperToLevel (const float* table, int points, float position);

    /** The unit hardware id of the mixer this object belongs to: the base asks the nearest kMixer ancestor, whose
        class writes its kPropDeviceHwID and answers 0. kMxErrNotFound without a mixer or for a null argument. */
    virtual int GetDeviceHwID (uint64_t* hardwareId);

    //==============================================================================
    /** The second half of the set pipeline, without clamp or unchanged test: SetProperty stores; a persistent
        property marks the session dirty; unless hardware apply is suspended or the property is being echoed from
        the hardware, ApplyToHardware sends it; the listeners are told the value. When the hardware step fails, a
        number or switch goes back to the value it had, with the values kept in step with it (TakeBackValue), the
        unit is sent it again, a session that was not modified is unmarked again (unless the edit repeated on other
        objects), and the listeners are told the values read back. Answers the store's failure, else the hardware
        step's result. A store that answers kMxPending (the change waits for the user) or kMxUnchanged (nothing was
        stored) ends the set there with 0: nothing is marked, sent or announced. */
    int ProcessPropertyChange (int propertyId, const void* value, uint32_t flags);

    /** Marks the one property whose sets are not sent back to the hardware (on), or clears the mark when it is
        this property (off). */
    void MarkPropertyFromHardware (int propertyId, bool on);

    /** Delivers an object-change notice to the object's callbacks, newest first, or defers a children-changed
        notice while a deferral scope is open (one notice per object). */
    static void NotifyObjectChange (CMxBase* object, int reason);

    /** Opens a scope (they nest) in which children-changed notices are collected. */
    static void BeginDeferObjectChanges();

    /** Closes a scope; the outermost one delivers every collected notice once. */
    static void EndDeferObjectChanges();

    /** The periodic walk: the object's Update, then each child of the kinds kMixer to kMeter, each kind from the
        last child to the first, so an update may remove children. Objects without periodic work are not called,
        and branches without any are not entered, so a tick costs what there is to do. */
    static void UpdateTree (CMxBase* object, int timerId);

    /** The first object id from the candidate on that may be handed out: 0 (the root's) and
        kMxUnassignedObjectId are skipped. */
    static uint32_t SkipReservedObjectIds (uint32_t candidate) noexcept;

    /** The number of insert slots of the object's mixer: 8 when its kPropMixerTypeId is 3, else 4 (also without a
        mixer). */
    int GetNumInsertSlots();

    /** Stores the pad state of this channel in the engine preferences, keyed by the owning mixer's hardware id,
        the direction and this object's relative index. Nothing is stored without a mixer or preferences object. */
    void SetIOPadSetting (bool isOutput, bool padOn);

    /** The stored pad state of this channel; false without an entry, a mixer or a preferences object. */
    bool GetIOPadSetting (bool isOutput);

    //==============================================================================
    /** Enters a posted-command handler under its name and takes it (the pointer is then null). A null handler
        or a name already present is refused with false, and the caller keeps the handler. */
    bool AddCommand (std::unique_ptr<CMxPostCommand>& handler);

    /** Runs a posted command: the value must be an object whose "command" names a handler; kMxErrCommand
        otherwise, else the handler's result. */
    int ExecuteCommand (const juce::var& command);

    /** The description of kPropCommands: {"type": "string", "writeonly": true, "commands": [usage of each
        handler, in name order]}, allocated with malloc. Answers 0. */
    int DescribeCommands (char** description);

    /** Posts a command given as JSON text: writes kPropCommands with the in-process form of the text. This is
        the way every layer posts (the pipe and network servers included); raw kPropCommands buffers never come
        from outside the process. */
    int PostCommand (const juce::String& jsonText);

    //==============================================================================
    /** The object's session element: a "mixer_object" with the properties of WriteXmlProperties, then the
        elements of the children, kMixer children first and then kInput to kMeter, each kind in index order.
        Classes that keep nothing in sessions (meters, parameters) answer null. */
    virtual std::unique_ptr<juce::XmlElement> SaveToXml();

    /** Loads a session element into this object and its children, and calls loaded with the load's result exactly
        once: at once when no question is asked, else once the user has answered it. Before anything changes the
        versions in the element are compared with the classes that will read them: when one is newer and the
        newer-version warning is allowed, the user is asked once; OK then reads the element into the object of
        this id if it is still there, and Cancel (or a question that goes unanswered) changes nothing and gives
        kMxErrSession, as does OK once the object has gone. The element is read from a copy (ReadXmlTree). */
    void LoadFromXml (const juce::XmlElement& element, bool create, std::function<void (int result)> loaded);

    /** As LoadFromXml, but the element itself is upgraded rather than a copy of it when the load runs at once, so
        the load changes it: for callers that drop the element afterwards, such as a session document parsed for
        this load. */
    void LoadFromXmlInPlace (juce::XmlElement& element, bool create, std::function<void (int result)> loaded);

    /** Reads a session element into this object and its children now, asking nothing: for elements this program
        wrote and for callers that asked the newer-version question themselves. An object whose kPropIsolate is on
        keeps its state and that of everything below it (0). Otherwise UpgradeXml (which changes the element),
        ReadXmlProperties, and each child "mixer_object" in document order, of a type this object can hold, into
        an existing child (create false: for a mixer the one with the element's hardware id, else the child of that
        type and relative index) or a new one from the object factory. The first nonzero result of a child ends the
        read and is answered. */
    int ReadXmlTree (juce::XmlElement& element, bool create);

    /** Appends a "property" element (its id's name, the name of the id's value type, the text) to a session
        element and answers it; null, with nothing appended, for an id out of range. */
    static juce::XmlElement* AddXmlProperty (juce::XmlElement& element, int propertyId, const juce::String& text);

    /** The object type a session element's "type" attribute names; -1 for none. */
    static int XmlObjectTypeOf (const juce::XmlElement& element);

    /** True when a session element of an object type, or an element below it that a load would build new, was
        saved by a newer class than the factory's. Types no class builds (class version 0), and children of types
        their parent cannot hold, are skipped by the load, so they count as nothing newer. */
    static bool XmlHasNewerVersion (const juce::XmlElement& element, int objectType, CMxObjectFactory& factory);

    /** Appends this object's current value of a property in the session text of its value type; null when it
        cannot be read or has no text form. */
    juce::XmlElement* AddXmlPropertyValue (juce::XmlElement& element, int propertyId);

    /** Sets a property from its session text read as the given value type, with flags 0: kPTBoolean,
        kPTInt, kPTInt64, kPTFloat and kPTString are read; kMxErrValueType for other types and for a type that
        is not the property's own. Answers the set's result. */
    int SetPropertyFromXmlText (int propertyId, int valueType, const juce::String& text);

    //==============================================================================
    /** The object type (CMxObjectType). */
    int GetObjectType() const noexcept { return objectType; }

    /** The object this one was added to; null before it is added and once it is taken out of its parent. */
    CMxBase* GetParent() const noexcept { return parent; }

    /** True when the object has a property-change callback registered for the property (someone follows it). */
    bool HasPropertyChangeCallbacks (int propertyId) const noexcept;

    /** Counts registrations and removals of property-change callbacks on any object: a reader that saw the same
        count before knows that HasPropertyChangeCallbacks answers as it did then. Message thread only. */
    static uint32_t GetPropertyCallbackChanges() noexcept { return propertyCallbackChanges; }

    /** Counts the changes of any object tree and the deletions of objects: a reader that saw the same count before
        knows that every object it knew is still there, with the parent, children and relative index it had then.
        Message thread only. */
    static uint32_t GetTreeChanges() noexcept { return treeChanges; }

    /** The object id; kMxUnassignedObjectId until the object is added to a parent (0 for the root). */
    uint32_t GetObjectId() const noexcept { return objectId; }

    /** The parent's object id; kMxUnassignedObjectId without a parent. */
    uint32_t GetParentId() const noexcept { return parentId; }

    /** The position among the parent's children of the same type. */
    int GetRelativeIndex() const noexcept { return relativeIndex; }

    /** The object's name (kPropName). */
    const juce::String& GetName() const noexcept { return name; }

    /** The class version written to session files. */
    int GetClassVersion() const noexcept { return classVersion; }

    /** Changes whenever what the object stands for is replaced (the plug-in of an insert slot), so a record of an
        edit made before can tell that the same object no longer holds what it edited. */
    uint32_t GetIncarnation() const noexcept { return incarnation; }

    /** While nonzero the set pipeline sends nothing to the hardware. */
    void SetHardwareApplySuspended (int suspended) noexcept { hardwareApplySuspended = suspended; }

    /** The hardware-apply suspension; nonzero while suspended. */
    int GetHardwareApplySuspended() const noexcept { return hardwareApplySuspended; }

    /** While zero the set pipeline processes values even when unchanged (1 by default). */
    void SetFilterUnchanged (int filter) noexcept { filterUnchanged = filter; }

    /** The filter-unchanged flag. */
    int GetFilterUnchanged() const noexcept { return filterUnchanged; }

protected:
    /** Takes a float the object keeps in step with another property it is storing (a level and the fader position
        kept with it) as a set of that property with no flags would: clamped to its range, and false, with the
        field left as it is, when the value equals the stored one (unless filter-unchanged is off). */
    bool StoreInStep (int propertyId, float& field, float value) const noexcept;

    /** The second half of the set pipeline for a value the object stored itself with StoreInStep: the session
        dirty mark, the hardware apply and the listeners, as ProcessPropertyChange has them after its store, so
        the value is stored and reported once without a set pipeline of its own. */
    int ReportStoredProperty (int propertyId, const void* value);

    /** Reads a property. The base answers kPropType, kPropAbsoluteIndex and kPropObjectID (the object id),
        kPropParentRelativeIndex, kPropParentID (not for the root), kPropName, kPropExportedProperties and
        kPropIsolate; kMxErrProperty for the rest. */
    virtual int GetProperty (int propertyId, void* value);

    /** Stores a property. The base stores kPropName and kPropIsolate; kMxErrProperty for the rest. */
    virtual int SetProperty (int propertyId, const void* value, uint32_t flags);

    /** Writes the class default of a property; kMxErrProperty (no default) in the base. */
    virtual int GetPropertyDefault (int propertyId, void* value);

    /** Describes a property as one-line JSON by its value type; kMxErrProperty for kPTObjectID and the name
        lists. Classes override it for their own ids. */
    virtual int DescribeProperty (int propertyId, char** description);

    /** Sends a stored property to the unit; 0 and nothing sent in the base. */
    virtual int ApplyToHardware (int /*propertyId*/) { return kMxSuccess; }

    /** Writes the ids of the properties of this object that a set of the property keeps in step with it (a level
        and its fader position) and answers how many; a value the unit refuses is taken back with them. None in
        the base. */
    virtual int GetPropertiesKeptInStep (int propertyId, std::array<int, 2>& ids);

    /** Stores and announces the other half of a pair kept in step (a level and its position) without sending it
        to the unit: the property being set sends the pair. Ignored while a partner is being set, so the partner's
        own set does not write this property back. */
    void SetPairPartner (int partnerId, float partnerValue);

    /** Puts back a value the unit refused, or one kept in step with it, as it was before the set; the base stores
        it with SetProperty and flags 0. */
    virtual void TakeBackValue (int propertyId, const void* value);

    /** The periodic work of the object: timer id 0 every 20 ms, 1 every 1000 ms. Nothing in the base. */
    virtual void Update (int /*timerId*/) {}

    /** Says whether Update has work to do; on by default. A class whose Update does nothing, or nothing until
        some work is pending, turns it off (and on again when work arrives), so the update walk passes it by. */
    void SetHasPeriodicWork (bool hasWork) noexcept;

    /** Gives the object a new incarnation: what it stands for has been replaced. */
    void BeginNewIncarnation() noexcept;

    /** True when a change marks the session dirty: a property the object's session element stores. The base
        answers the persistent flag of the descriptor row, kPropName, and kPropIsolate while sessions keep it;
        classes add what their WriteXmlProperties writes beyond that, and take out what they do not write. */
    virtual bool IsPersistentProperty (int propertyId);

    /** Runs the command carried by an in-process kPropCommands value: the text is parsed as JSON and handed to
        ExecuteCommand. For the class that accepts posted commands (the root). */
    int RunPostedCommand (const void* value);

    /** Writes the attributes "type", "relative_index" and "version", then kPropName and, while the session
        file manager keeps isolate states, kPropIsolate. Classes call it first and append their own
        properties. Answers 0. */
    virtual int WriteXmlProperties (juce::XmlElement& element);

    /** Reads the "property" children in document order: each whose id is in the table, may come from a document
        (CMxPropertyTable::DocumentsMaySet) and is accepted by AcceptXmlProperty is set by the value type the file
        names. A set answering kMxAbortLoad ends the reading with kMxAbortLoad; every other failure skips that
        property. Answers 0. */
    virtual int ReadXmlProperties (const juce::XmlElement& element);

    /** Converts an older form of this class's element before it is read; a nonzero answer ends the load.
        The base changes nothing and answers 0. */
    virtual int UpgradeXml (juce::XmlElement& /*element*/) { return kMxSuccess; }

    /** Whether a property read from a session is applied; true in the base. */
    virtual bool AcceptXmlProperty (int /*propertyId*/, const juce::String& /*text*/) { return true; }

    /** Moves a channel element's old inline inserts into effect elements: the kPropEffect1Power to
        kPropEffect5Power properties (renamed kPropPower) and the "insert_effect" elements (slot from "index",
        0 when missing) are taken out; when any were, one kEffect element (version 1) per insert slot of the
        channel is appended with that slot's insert and power. Slots outside the channel's are dropped. */
    void UpgradeInsertEffects (juce::XmlElement& channelElement);

private:
    struct PropertyCallbackEntry
    {
        CMxPropertyChangeCallback callback;
        void* userData;
        bool removed;
    };

    struct ObjectCallbackEntry
    {
        CMxObjectChangeCallback callback;
        void* userData;
        bool removed;
    };

    // A walk (notification, update or set) in progress on this object; the destructor flags every open walk so
    // none touches the object after code it called deleted it.
    struct ActiveWalk
    {
        ActiveWalk* outer;
        bool objectDestroyed;
    };

    // The numbers and switches a set may have to take back when the unit refuses it: the property's own value and
    // those kept in step with it, as they were before the set.
    struct ValuesBefore
    {
        int count = 0;
        std::array<int, 3> ids {};
        std::array<std::array<char, 8>, 3> values {};
        bool sessionClean = false; // and the session unmodified, with no repeat on other objects to modify it
    };

    void BeginWalk (ActiveWalk& walk) noexcept;
    void EndWalk (ActiveWalk& walk);
    void ReadValuesBefore (int propertyId, uint32_t flags, ValuesBefore& before);
    /** ProcessPropertyChange after a successful store, inside the walk that the store began. Values the unit
        refuses are taken back from before (null: nothing to take back). */
    int FinishPropertyChange (int propertyId, const void* value, const ValuesBefore* before, ActiveWalk& walk);
    void RetirePropertyEntry (int propertyId, PropertyCallbackEntry* entry);
    void RetireObjectEntry (ObjectCallbackEntry* entry);
    void DeliverObjectChange (int reason);
    void DeleteChildren();
    bool HasNewerXmlVersion (const juce::XmlElement& element, bool create);
    CMxBase* FindXmlLoadTarget (const juce::XmlElement& element, int type, int relativeIndex);
    CMxBase* AddChildFromFactory (int type);
    void AddPeriodicWork (int count) noexcept;

    static inline uint32_t propertyCallbackChanges = 0;
    static inline uint32_t treeChanges = 0;
    static inline uint32_t lastIncarnation = 0;

    // One list per property id, made at the first registration: most objects (parameters, meters) have none.
    using PropertyCallbackLists = std::array<std::vector<std::unique_ptr<PropertyCallbackEntry>>, kNumProperties>;
    std::unique_ptr<PropertyCallbackLists> propertyCallbacks;
    std::vector<std::unique_ptr<ObjectCallbackEntry>> objectCallbacks;
    std::array<std::vector<std::unique_ptr<CMxBase>>, kNumObjectTypes> children;
    int objectType;
    uint32_t objectId;
    uint32_t parentId = kMxUnassignedObjectId;
    int relativeIndex = 0;
    juce::String name;
    int hardwareApplySuspended = 0;
    int filterUnchanged = 1;
    int classVersion;
    int propertyFromHardware = kNoProperty;
    std::map<juce::String, std::unique_ptr<CMxPostCommand>> commands;
    bool isolate = false;
    bool settingPairPartner = false;
    uint32_t incarnation = 0;

    CMxBase* parent = nullptr;
    bool periodicWork = true;
    int periodicWorkInBranch = 1; // objects with periodic work here and below
    ActiveWalk* activeWalks = nullptr;
    std::vector<std::unique_ptr<PropertyCallbackEntry>> retiredPropertyEntries;
    std::vector<std::unique_ptr<ObjectCallbackEntry>> retiredObjectEntries;

    JUCE_DECLARE_NON_COPYABLE (CMxBase)
};

/** The nearest ancestor of an object, starting at its parent, whose kPropType is the type, found by following
    kPropParentID (to the parent object while the object is in the tree, else through the id registry); null when
    the chain ends, for a null object or a type out of range. */
CMxBase* FindAncestorOfType (CMxBase* object, int objectType);

/** Serialises a JSON value on one line into a new C text (malloc; the caller frees it). Answers 0, or
    kMxErrNotFound for a null out argument. */
int CMxJsonToCString (const juce::var& value, char** text);
