#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

class CVexa2Info;

/** One bus bandwidth record of the driver, as read from its 36 bytes. */
struct Vexa2BusBandwidthRecord
{
    std::int32_t busId = 0;                 ///< the bus the record belongs to
    std::array<std::uint8_t, 12> opaque {}; ///< bytes 4 to 15, kept as the driver wrote them
    std::uint32_t capacity = 0;             ///< the divisor of every share
    std::uint32_t counterA = 0, counterB = 0, counterC = 0, counterD = 0; ///< the four counters

    /** Reads a record from the driver's bytes (Vexa2Records::BusBandwidthRecord). */
    static Vexa2BusBandwidthRecord fromBytes (const void* record);
};

/** The bandwidth records of one bus: entry 0 is the bus total (capacity and counters summed over its members),
    entries 1 and up are the members in the driver's order. Entries are addressed by the index a meter shows: -1 for
    the total, n for member n. */
class Vexa2BusBandwidthList
{
public:
    /** A list of one bus's records, read at once through the handle (none without a handle). */
    Vexa2BusBandwidthList (std::int32_t busId, CVexa2Info* handle);

    /** Reads the records again; without a handle only the zero total remains. */
    void Refresh (CVexa2Info* handle);

    /** The number of member records. */
    int GetMemberCount() const;

    /** A copy of an entry; all zero for an index that names no entry. */
    Vexa2BusBandwidthRecord GetEntry (int entryIndex) const;

    /** The unused bandwidth of an entry: capacity - counter B - counter C, or 0 when those counters exceed it. */
    static std::uint32_t GetFreeBandwidth (const Vexa2BusBandwidthRecord& entry);

private:
    const Vexa2BusBandwidthRecord* findEntry (int entryIndex) const;
    juce::String joinMembers (const std::function<juce::String (const Vexa2BusBandwidthRecord&)>& text) const;

    std::int32_t busId;
    juce::OwnedArray<Vexa2BusBandwidthRecord> entries;

    JUCE_DECLARE_NON_COPYABLE (Vexa2BusBandwidthList)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The capacity of an entry; 0 for an index that names no entry. */
    std::uint32_t GetCapacity (int entryIndex) const;
    /** Counter A of an entry; 0 for an index that names no entry. */
    std::uint32_t GetCounterA (int entryIndex) const;
    /** Counter B of an entry; 0 for an index that names no entry. */
    std::uint32_t GetCounterB (int entryIndex) const;
    /** Counter C of an entry; 0 for an index that names no entry. */
    std::uint32_t GetCounterC (int entryIndex) const;
    /** Counter D of an entry; 0 for an index that names no entry. */
    std::uint32_t GetCounterD (int entryIndex) const;
    /** Per member the free share of its capacity in whole percent ("37%", "0%" without capacity), joined by ", ". */
    juce::String GetFreePercentText() const;
    /** Per member counter D's share of its capacity in whole percent, joined by ", ". */
    juce::String GetCounterDPercentText() const;
    /** Per member its capacity in units of 98240, joined by ", ". */
    juce::String GetCapacityText() const;
};
