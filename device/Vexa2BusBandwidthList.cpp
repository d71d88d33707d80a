/*
 * Reads the driver's bus bandwidth records through a CVexa2Info handle, keeps those of one bus and
 * sums them into a total. Refresh does the reading and filtering and rebuilds the list from
 * nothing, so the figures are a snapshot that stands until the next Refresh. Lookups by index go
 * through findEntry, which shifts the caller's index by one because the total sits at position 0.
 * The text methods share joinMembers, which passes over the total.
 */
#include "Vexa2BusBandwidthList.h"

#include "CVexa2Info.h"

#include "platform/vexa2/Vexa2Records.h"

namespace
{
// Truncates to whole percent: 2 of 3 gives "66%". The division is done in double, since in
// integers a part below the capacity would come out as 0. A capacity of 0 gives "0%" instead of a
// division by zero.
juce::String percentText (std::uint32_t part, std::uint32_t capacity)
{
    return juce::String (capacity != 0 ? (juce::int64) ((double) part / capacity * 100.0) : 0) + "%";
}
} // namespace

// The fields are read at the offsets named in Vexa2Records, so the struct's own layout need not
// match the driver's. The caller must supply a full record of BusBandwidthRecord::size bytes.
Vexa2BusBandwidthRecord Vexa2BusBandwidthRecord::fromBytes (const void* record)
{
    using namespace Vexa2Records;
    Vexa2BusBandwidthRecord result;
    result.busId = readI32 (record, BusBandwidthRecord::busId);
    std::memcpy (result.opaque.data(), static_cast<const std::uint8_t*> (record) + 4, result.opaque.size());
    result.capacity = readU32 (record, BusBandwidthRecord::capacity);
    result.counterA = readU32 (record, BusBandwidthRecord::counterA);
    result.counterB = readU32 (record, BusBandwidthRecord::counterB);
    result.counterC = readU32 (record, BusBandwidthRecord::counterC);
    result.counterD = readU32 (record, BusBandwidthRecord::counterD);
    return result;
}

//==============================================================================
Vexa2BusBandwidthList::Vexa2BusBandwidthList (std::int32_t bus, CVexa2Info* handle)
    : busId (bus)
{
    Refresh (handle);
}

void Vexa2BusBandwidthList::Refresh (CVexa2Info* handle)
{
    entries.clear();
    // The total goes in first and is filled while the members are read. OwnedArray stores
    // pointers, so this one stays valid when later additions make the array grow.
    auto* total = entries.add (new Vexa2BusBandwidthRecord());

    if (handle == nullptr)
        return;

    // The count is asked again after every record, as records may come and go while they are read.
    for (std::uint32_t i = 0; i < handle->GetBusRecordCount(); ++i)
    {
        std::uint8_t bytes[Vexa2Records::BusBandwidthRecord::size] {};

        // A negative result marks a failed read; that record is skipped and the ones after it are
        // still tried.
        if (handle->GetBusBandwidthRecord (i, bytes, sizeof (bytes)) < 0)
            continue;

        const auto record = Vexa2BusBandwidthRecord::fromBytes (bytes);

        if (record.busId != busId)
            continue;

        entries.add (new Vexa2BusBandwidthRecord (record));
        // Capacities are summed along with the counters, so shares taken from the total are
        // weighted by member size: 500 of 1000 and 0 of 3000 make 500 of 4000.
        total->capacity += record.capacity;
        total->counterA += record.counterA;
        total->counterB += record.counterB;
        total->counterC += record.counterC;
        total->counterD += record.counterD;
    }
}

int Vexa2BusBandwidthList::GetMemberCount() const
{
    // The total is not a member. Refresh adds it before it can return, which keeps this from going
    // below 0.
    return entries.size() - 1;
}

const Vexa2BusBandwidthRecord* Vexa2BusBandwidthList::findEntry (int entryIndex) const
{
    // With two members, -1, 0 and 1 name positions 0, 1 and 2, and 2 gives null. The pointer
    // belongs to the list and is invalid after the next Refresh.
    return entryIndex >= -1 && entryIndex < GetMemberCount() ? entries[entryIndex + 1] : nullptr;
}

std::uint32_t Vexa2BusBandwidthList::GetCapacity (int entryIndex) const
{
    const auto* entry = findEntry (entryIndex);
    return entry != nullptr ? entry->capacity : 0;
}

std::uint32_t Vexa2BusBandwidthList::GetCounterA (int entryIndex) const
{
    const auto* entry = findEntry (entryIndex);
    return entry != nullptr ? entry->counterA : 0;
}

std::uint32_t Vexa2BusBandwidthList::GetCounterB (int entryIndex) const
{
    const auto* entry = findEntry (entryIndex);
    return entry != nullptr ? entry->counterB : 0;
}

std::uint32_t Vexa2BusBandwidthList::GetCounterC (int entryIndex) const
{
    const auto* entry = findEntry (entryIndex);
    return entry != nullptr ? entry->counterC : 0;
}

std::uint32_t Vexa2BusBandwidthList::GetCounterD (int entryIndex) const
{
    const auto* entry = findEntry (entryIndex);
    return entry != nullptr ? entry->counterD : 0;
}

Vexa2BusBandwidthRecord Vexa2BusBandwidthList::GetEntry (int entryIndex) const
{
    const auto* entry = findEntry (entryIndex);
    return entry != nullptr ? *entry : Vexa2BusBandwidthRecord();
}

std::uint32_t Vexa2BusBandwidthList::GetFreeBandwidth (const Vexa2BusBandwidthRecord& entry)
{
    // Counters above the capacity leave nothing free (rather than wrapping round to a huge figure).
    if (entry.counterB > entry.capacity || entry.capacity - entry.counterB < entry.counterC)
        return 0;

    // With capacity 1000, counter B 600 and counter C 300 this leaves 100. The test above
    // subtracts instead of adding B and C, whose sum could overflow 32 bits.
    return entry.capacity - entry.counterB - entry.counterC;
}

juce::String
    Vexa2BusBandwidthList::joinMembers (const std::function<juce::String (const Vexa2BusBandwidthRecord&)>& text) const
{
    juce::StringArray texts;

    // Starts at 1 to leave out the total; a bus without members gives an empty text.
    for (int i = 1; i < entries.size(); ++i)
        texts.add (text (*entries[i]));

    return texts.joinIntoString (", ");
}

juce::String Vexa2BusBandwidthList::GetFreePercentText() const
{
    return joinMembers ([] (const Vexa2BusBandwidthRecord& entry)
                        { return percentText (GetFreeBandwidth (entry), entry.capacity); });
}

juce::String Vexa2BusBandwidthList::GetCounterDPercentText() const
{
    return joinMembers ([] (const Vexa2BusBandwidthRecord& entry)
                        { return percentText (entry.counterD, entry.capacity); });
}

juce::String Vexa2BusBandwidthList::GetCapacityText() const
{
    // Integer division drops the remainder: a capacity of 200000 shows as 2.
    return joinMembers ([] (const Vexa2BusBandwidthRecord& entry)
                        { return juce::String ((juce::uint64) (entry.capacity / 98240)); });
}
