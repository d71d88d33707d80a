#pragma once

#include "model/CMxBase.h"

#include <vector>

/** One metering point of an input, aux bus or output: takes a level in dB on every polling tick and publishes
    three displayed values with their own ballistics (level, peak with hold and decay, clip with hold) as
    kPropMeterLevel, kPropMeterPeakLevel and kPropMeterClip. Each announcement is repeated on the owner channel
    under the owner's own meter property id, so a view of the channel sees its meters without following the meter
    objects. Meters are made by their channels and are not written to sessions.
*/
class CMxMeter : public CMxBase
{
public:
    /** The floor of every meter value in dB. */
    static constexpr float kFloor = -77.0f;

    /** A meter with the given name, all values at the floor, no owner. */
    explicit CMxMeter (const juce::String& name);

    /** The hold time in ms of a hold mode (the root's kPropPeakHold and kPropClipHold): 0, 1000, 3000, 5000,
        10000, or -1 (until cleared) for mode 5; 0 for a mode outside 0 to 5. */
    static int32_t GetHoldTimeMs (int holdMode) noexcept;

    /** True for the meter properties a two-meter channel (aux bus, output) answers for its meters "Main A" and
        "Main B": level, peak and clip, and their second-meter twins. */
    static bool IsTwoMeterChannelProperty (int propertyId) noexcept;

    /** For such a property: the meter's index among the channel's meters (0 "Main A", 1 "Main B") and the
        meter's own property id. */
    static std::pair<int, int> GetTwoMeterChannelProperty (int propertyId) noexcept;

    /** Gives a two-meter channel its meters "Main A" and "Main B" as children, each repeating its values on the
        channel's own meter properties, with the channels' 16 ms decay step. */
    static void AddTwoMeters (CMxBase& channel);

    /** The meter of a channel at an index among its meters; null when none. */
    static CMxMeter* FindMeter (CMxBase& channel, int index);

    /** Reads a two-meter channel property from the meter it belongs to; kMxErrProperty without that meter. */
    static int GetTwoMeterChannelValue (CMxBase& channel, int propertyId, void* value);

    /** Updates both meters of a two-meter channel (see Update), each with its own clip and level. */
    static void UpdateTwoMeters (CMxBase& channel, uint32_t now, bool clipA, bool clipB, int32_t peakHoldMs,
                                 int32_t clipHoldMs, float levelADb, float levelBDb);

    /** Sets the channel the announcements are repeated on, with its level, peak and clip property ids. */
    void SetOwner (CMxBase* owner, int levelPropertyId, int peakPropertyId, int clipPropertyId) noexcept;

    /** Sets the decay step of the level and peak values in ms (the channels use 16; 0 means no decay). */
    void SetDecayInterval (int32_t milliseconds) noexcept;

    /** One ballistic step of all three values at a time of the tick clock, then the three announcements, which
        never reach the hardware. While nothing follows the meter (no callback on its values nor on its owner's)
        only the ballistics run, the announcements are recorded for the watchers, and a later read answers as
        if the announcements had been made. */
    void Update (uint32_t now, bool clip, int32_t peakHoldMs, int32_t clipHoldMs, float levelDb);

    /** The periodic walk's Update, which a meter leaves as it is: its owner steps it. */
    using CMxBase::Update;

    /** What one poll feeds every meter it steps with: the tick time, the hold times and the decay coefficient of
        the engine preferences, read once for all of them. */
    struct Tick
    {
        uint32_t now = 0;
        int32_t peakHoldMs = 0;
        int32_t clipHoldMs = 0;
        float decayCoefficient = 0.993f;

        /** A tick with the engine preferences' decay coefficient. */
        static Tick Of (uint32_t now, int32_t peakHoldMs, int32_t clipHoldMs);
    };

    /** Update with a tick's values. */
    void Feed (const Tick& tick, bool clip, float levelDb);

    /** Counts the changes of any meter's held values (a step that moved one, a cleared peak or clip): a reader
        that saw the same count last time knows that no meter has anything new to show. Message thread only. */
    static uint32_t GetValueChanges() noexcept { return valueChanges; }

    /** True when all three values and what reads last answered sit at the floor: feeding such a meter a level at
        or below the floor without a clip changes nothing anyone can see, so its owner may skip it. */
    bool IsAtRest() const noexcept;

    /** Repeats the meter's own notices on its owner, and tells the watchers of notices of the meter's values. */
    void NotifyPropertyChange (int propertyId, const void* value) override;

    /** One who takes the meter's values at its own pace instead of by a property callback. While nothing else
        follows the meter, a poll calls no one for each value it would announce: it records the value and counts
        it (GetRecordedAnnouncement), and tells the watchers once that it recorded any. Every notice the meter
        makes of its values (a set, or an announcement while a callback follows the meter or the unchanged
        filter is off) reaches the watchers at once instead. */
    class Watcher
    {
    public:
        virtual ~Watcher() = default;

        /** A notice of kPropMeterLevel, kPropMeterPeakLevel or kPropMeterClip, as a property callback has it. */
        virtual void MeterValueNoticed (CMxMeter& meter, int propertyId, const void* value) = 0;

        /** A poll at the tick time recorded announcements of this meter's values. */
        virtual void MeterValuesRecorded (uint32_t now) = 0;
    };

    /** Adds a watcher, once; it stays until removed or the meter is destroyed. */
    void AddWatcher (Watcher& watcher);

    /** Removes a watcher; nothing when it is not one. */
    void RemoveWatcher (Watcher& watcher) noexcept;

    /** True for the three values a poll announces: kPropMeterLevel, kPropMeterPeakLevel and kPropMeterClip. */
    static bool IsAnnouncedValue (int propertyId) noexcept;

    /** For one of those values: how many announcements the polls recorded so far, and the last one, as its
        notice would carry it, into the buffer (when given). */
    uint32_t GetRecordedAnnouncement (int propertyId, void* value) const noexcept;

    void GetExportedProperties (std::set<int>& propertyIds) override;

    /** Meters keep nothing in sessions: no element. */
    std::unique_ptr<juce::XmlElement> SaveToXml() override { return nullptr; }

protected:
    int GetProperty (int propertyId, void* value) override;
    int SetProperty (int propertyId, const void* value, uint32_t flags) override;
    /** Nothing: a meter's changes, its name included, leave the session as it was. */
    bool IsPersistentProperty (int) override { return false; }

public:
    /** One displayed value with its hold and decay timers. */
    struct Ballistics
    {
        float input = kFloor;
        float held = kFloor;
        uint32_t holdStart = 0;
        bool holdActive = false;
        int32_t holdTime = 0;
        uint32_t decayStart = 0;
        bool decayActive = false;
        int32_t decayInterval = 0;

        float Step (float x, uint32_t now, float decayCoefficient);
        void Reset() noexcept;

    private:
        int HoldState (uint32_t now);
        uint32_t DecaySteps (uint32_t now) const;
    };

    /** Everything a meter's steps change: the three values' ballistics and what reads last answered. A mixer
        keeps the states of its meters side by side (AttachState), so that one poll steps them in one sweep. */
    struct State
    {
        Ballistics level, peak, clipRecord;
        float lastLevelRead = kFloor;
        float lastPeakRead = kFloor;
        int32_t lastClipRead = 0;

        // Announcements recorded instead of made (see Watcher): level, peak and clip, counted and the last one.
        uint32_t recordedCounts[3] = {};
        float recordedLevel = kFloor;
        float recordedPeak = kFloor;
        bool recordedClip = false;
    };

    /** Moves the meter's state into a slot that its owner keeps from now on. */
    void AttachState (State& slot) noexcept;

    /** Moves the state back into the meter, when it lies in the given slots; true when it did. */
    bool DetachStateFrom (const State* first, const State* last) noexcept;

private:
    bool IsFollowed() noexcept;
    void Announce (int propertyId, float value);
    void AnnounceClip (bool clip);
    bool Record (int propertyId, float value) noexcept;
    bool RecordClip (bool clip) noexcept;
    bool LatchChange (int propertyId, float value, float& clamped) noexcept;
    bool LatchClipChange (bool clip) noexcept;

    static inline uint32_t valueChanges = 0;

    State ownState;
    State* state = &ownState;
    int ownerPeakId = kNoProperty;
    int ownerClipId = kNoProperty;
    int ownerLevelId = kNoProperty;
    CMxBase* owner = nullptr;
    std::vector<Watcher*> watchers;

    // IsFollowed's last answer, good while no callback was registered or removed anywhere since.
    bool followed = false;
    bool followedKnown = false;
    uint32_t followedAtChanges = 0;
};
