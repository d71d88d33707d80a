/*
 * Keeps two lists: the units, replaced as a whole when Refresh sees a change at the driver, and
 * the names, which stay when a unit leaves. Open must come first, since the driver queries work
 * through the reference it takes and later saves write back the names it loads. GetDeviceName
 * tries the stored name, the unit's nickname and a composed name in turn; a newly found one passes
 * through StoreName to memory, the unit and the cache file. A flag kept with each name tells
 * composed ones, which may be replaced, from given ones.
 */
#include "mixer/devices/MixerDeviceList.h"

#include "device/CVexa2Info.h"
#include "device/VexaTCATPALInterface.h"
#include "mixer/devices/CVexa2InfoDebugProxy.h"
#include "mixer/devices/MixerDeviceListRoot.h"
#include "mixer/devices/MixerServerDevices.h"
#include "model/CMxBase.h"
#include "model/CMxXmlValue.h"
#include "model/MixerFactory.h"
#include "model/MixerServerTree.h"
#include "platform/files/SettingsFile.h"
#include "platform/paths/Paths.h"
#include "platform/vexa2/Vexa2Records.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <cstring>

namespace
{
std::unique_ptr<juce::PropertiesFile> openNamesCache()
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // A negative delay turns off the save timer, so a run of setValue calls causes no writes in
    // between.
    options.millisecondsBeforeSaving = -1;
    options.ignoreCaseOfKeyNames = false;
    options.processLock = nullptr;
    return SettingsFile::open (MixerDeviceList::GetNamesCacheFile(), options);
}

// Copies the bytes because a field in a raw record need not be aligned for a 64-bit read. The
// caller must keep offset + 8 within the record.
uint64_t readU64 (const uint8_t* record, size_t offset)
{
    uint64_t value = 0;
    std::memcpy (&value, record + offset, sizeof (value));
    return value;
}

// Null when there is no root or the root has no bus; nicknames are then neither read nor written,
// and names live in memory and the cache alone.
VexaTCATPALBus* getRootBus()
{
    auto* glue = dynamic_cast<VexaTCATPALInterface*> (MixerServer::GetRoot());
    return glue != nullptr ? &glue->GetBus() : nullptr;
}

// The name composed for a mixer: "[type]" for 64-channel mixers, else type "-" unit order + 1 in prefix and suffix.
juce::String composedName (CMxBase& mixer, const juce::String& prefix, const juce::String& suffix)
{
    const auto typeId = mixer.GetIntValue (kPropMixerTypeId);
    const auto typeName = MixerFactory::getInstance()->GetMixerTypeName (typeId);

    if (typeId == kMixerTypeM64)
        return "[" + typeName + "]";

    return prefix + typeName + "-" + juce::String (mixer.GetIntValue (kPropMultiUnitOrder) + 1) + suffix;
}

// The cache key that lists the real units whose cached names the list composed itself (decimal ids, blank
// separated); it is not a hardware id, so older readers take it for no unit.
const char* const composedKey = "composed";

// True for a name of the form the program composes for some mixer type. Only a cache written before the composed
// names were listed is read by it: any such name there counts as composed.
bool looksComposed (const juce::String& name)
{
    const auto& factory = *MixerFactory::getInstance();
    // For a type name X, both "X-2" and "(X-2)" match with the number "2", while "X-2b" fails on
    // its last character.
    const auto bare =
        name.startsWithChar ('(') && name.endsWithChar (')') ? name.substring (1, name.length() - 1) : name;

    for (int i = 0; i < factory.GetNumTypes(); ++i)
    {
        const auto typeName = factory.GetMixerTypeName (factory.GetTypeIdAt (i));

        if (name == "[" + typeName + "]")
            return true;

        if (const auto number = bare.fromFirstOccurrenceOf (typeName + "-", false, false);
            bare.startsWith (typeName + "-") && number.isNotEmpty() && number.containsOnly ("0123456789"))
            return true;
    }

    return false;
}
} // namespace

bool MixerDeviceList::IsSupportedDeviceType (int32_t typeCode) noexcept
{
    for (const auto supported : { 6, 7, 13, 14, 15, 16 })
        if (typeCode == supported)
            return true;

    return false;
}

juce::File MixerDeviceList::GetNamesCacheFile()
{
    return Paths::getCacheFile ("QX Mixer Engine Device Names");
}

//==============================================================================
void MixerDeviceList::Open()
{
    // The check keeps the list to one driver reference, which Close gives back once.
    if (driverRef == nullptr)
        driverRef = MixerServer::AcquireDriverRef (false);

    LoadDeviceNames();
}

void MixerDeviceList::Close()
{
    if (driverRef != nullptr)
    {
        MixerServer::ReleaseDriverRef (driverRef);
        driverRef = nullptr;
    }

    units.clear();
    names.clear();
}

bool MixerDeviceList::Refresh()
{
    // The new list is built aside, so the current units stay in place until the two have been
    // compared.
    std::vector<Unit> found;

    for (uint32_t i = 0; i < CountSupportedDevices(); ++i)
    {
        const auto device = GetDriverIndexOfSupportedDevice (i);

        if (device < 0)
            continue;

        uint8_t record[Vexa2Records::DeviceInfo::size] = {};
        auto* driver = driverRef->GetDriver();

        // A device that does not answer is left out, as is one with id 0 below, because 0 stands
        // for "no unit" throughout the list.
        if (driver->GetDeviceInfo ((uint32_t) device, record, sizeof (record)) != 0)
            continue;

        const auto hardwareId = readU64 (record, Vexa2Records::DeviceInfo::hardwareId);

        if (hardwareId == 0)
            continue;

        found.push_back ({ hardwareId, readU64 (record, Vexa2Records::DeviceInfo::guid),
                           driver->GetDeviceType ((uint32_t) device) });
    }

    // Comparing sizes first means the loop only ever indexes two lists of equal length.
    bool changed = found.size() != units.size();

    for (size_t i = 0; ! changed && i < found.size(); ++i)
        changed = found[i].hardwareId != units[i].hardwareId;

    if (changed)
    {
        units = std::move (found);
        ++changeCount;
    }

    return changed;
}

uint32_t MixerDeviceList::CountSupportedDevices()
{
    if (driverRef == nullptr || driverRef->GetDriver() == nullptr)
        return 0;

    auto* driver = driverRef->GetDriver();
    uint32_t count = 0;

    for (uint32_t i = 0, n = driver->GetDeviceCount(); i < n; ++i)
        if (IsSupportedDeviceType (driver->GetDeviceType (i)))
            ++count;

    return count;
}

int32_t MixerDeviceList::GetDriverIndexOfSupportedDevice (uint32_t n)
{
    if (driverRef == nullptr || driverRef->GetDriver() == nullptr)
        return -1;

    auto* driver = driverRef->GetDriver();
    uint32_t seen = 0;

    // The counter moves only for supported types: with types 6, 99 and 7, n = 1 skips the 99 and
    // answers driver index 2.
    for (uint32_t i = 0, count = driver->GetDeviceCount(); i < count; ++i)
        if (IsSupportedDeviceType (driver->GetDeviceType (i)) && ++seen == n + 1)
            return (int32_t) i;

    return -1;
}

// Asks the driver rather than the stored units, so a unit that has left since the last Refresh
// already answers 0.
int32_t MixerDeviceList::GetDeviceTypeByHwID (uint64_t hardwareId)
{
    if (driverRef == nullptr || driverRef->GetDriver() == nullptr)
        return 0;

    auto* driver = driverRef->GetDriver();

    for (uint32_t i = 0, count = driver->GetDeviceCount(); i < count; ++i)
    {
        const auto type = driver->GetDeviceType (i);

        if (! IsSupportedDeviceType (type))
            continue;

        uint8_t record[Vexa2Records::DeviceInfo::size] = {};

        if (driver->GetDeviceInfo (i, record, sizeof (record)) == 0
            && readU64 (record, Vexa2Records::DeviceInfo::hardwareId) == hardwareId)
            return type;
    }

    return 0;
}

uint64_t MixerDeviceList::GetDeviceHwID (int32_t index) const noexcept
{
    return index >= 0 && index < GetDeviceCount() ? units[(size_t) index].hardwareId : 0;
}

int32_t MixerDeviceList::CountServedDevices()
{
    const auto& factory = *MixerFactory::getInstance();
    int32_t count = 0;

    for (const auto& unit : units)
        if (factory.GetMixerTypeIdForDevice (GetDeviceTypeByHwID (unit.hardwareId)) != -1)
            ++count;

    return count;
}

int32_t MixerDeviceList::IndexOfDevice (uint64_t hardwareId) const noexcept
{
    if (hardwareId == 0)
        return -1;

    for (size_t i = 0; i < units.size(); ++i)
        if (units[i].hardwareId == hardwareId)
            return (int32_t) i;

    return -1;
}

uint64_t MixerDeviceList::GetDeviceGuid (uint64_t hardwareId) const noexcept
{
    // An entry with a zero GUID does not end the search, as a later entry with the same id may
    // carry one.
    for (const auto& unit : units)
        if (unit.hardwareId == hardwareId && unit.guid != 0)
            return unit.guid;

    return 0;
}

//==============================================================================
juce::String MixerDeviceList::GetDeviceName (uint64_t hardwareId)
{
    juce::String name;

    if (const auto* entry = FindName (hardwareId))
        name = entry->name;

    // Parentheses mark a session-only mixer's name; both branches for real units below clear them.
    juce::String prefix ("("), suffix (")");

    if (name.isEmpty() && MixerServer::ClassifyHwId (hardwareId) == kHwIdUnit)
    {
        prefix = suffix = {};

        if (auto* bus = getRootBus())
            name = bus->GetDeviceNickname (GetDeviceGuid (hardwareId));

        // Stored as a given name, so it is not composed over later. Storing may grow the names and
        // move them, which is why the entry is looked up again afterwards.
        if (name.isNotEmpty())
            SetDeviceName (hardwareId, name);
    }

    // A name the list composed is composed again each time, so one made for another mixer or unit order does not
    // stick; a name the user or the unit gave is never replaced.
    const auto* entry = FindName (hardwareId);

    if (name.isEmpty() || (entry != nullptr && entry->composed))
    {
        // Without a mixer there is nothing to compose from, so a name composed earlier is returned
        // as it stands.
        if (auto* mixer = MixerDeviceListRoot::FindMixerOfUnitInRoot (hardwareId))
        {
            // A real unit whose composed name was already stored skipped the nickname branch, so
            // its parentheses are cleared here.
            if (name.isNotEmpty() && MixerServer::ClassifyHwId (hardwareId) == kHwIdUnit)
                prefix = suffix = {};

            // Storing only a changed name spares a nickname write to the unit and a rewrite of the
            // cache at each call.
            if (const auto composed = composedName (*mixer, prefix, suffix); composed != name)
            {
                name = composed;
                StoreName (hardwareId, name, true);
            }
        }
    }

    return name;
}

void MixerDeviceList::SetDeviceName (uint64_t hardwareId, const juce::String& name)
{
    StoreName (hardwareId, name, false);
}

void MixerDeviceList::StoreName (uint64_t hardwareId, const juce::String& name, bool composed)
{
    // Replacing an existing entry in place keeps a stored id from gaining a second one.
    if (auto* entry = FindName (hardwareId))
        *entry = { name, hardwareId, composed };
    else
        names.push_back ({ name, hardwareId, composed });

    if (MixerServer::ClassifyHwId (hardwareId) == kHwIdUnit)
        if (auto* bus = getRootBus())
            bus->SetDeviceNickname (GetDeviceGuid (hardwareId), name);

    SaveDeviceNames();
}

void MixerDeviceList::LoadDeviceNames()
{
    const auto cache = openNamesCache();

    if (! cache->isValidFile())
        return;

    const auto& values = cache->getAllProperties();
    // The presence of the key matters, not its content: an empty list means that no name was
    // composed, and only a missing key leads to judging names by their form.
    const auto hasComposedList = values.containsKey (composedKey);
    juce::StringArray composed;
    composed.addTokens (values[composedKey], " ", {});

    for (int i = 0; i < values.size(); ++i)
    {
        // A hardware id as the cache writes it, the unsigned decimal of its bits: no key that would wrap round.
        const auto& key = values.getAllKeys()[i];
        // The digits test also drops the key that holds the composed list.
        const auto hardwareId = key.containsOnly ("0123456789") ? CMxXmlValue::ParseInt64 (key) : std::nullopt;

        if (! hardwareId)
            continue;

        const auto& name = values.getAllValues()[i];
        // Ids are matched as text, which works because SaveDeviceNames writes the list with the
        // same strings it uses as keys.
        names.push_back (
            { name, (uint64_t) *hardwareId, hasComposedList ? composed.contains (key) : looksComposed (name) });
    }
}

void MixerDeviceList::SaveDeviceNames()
{
    const auto file = GetNamesCacheFile();
    const bool existed = file.existsAsFile();
    const auto cache = openNamesCache();

    // A cache that exists but cannot be read is left untouched instead of being overwritten.
    if (existed && ! cache->isValidFile())
        return;

    // Only names in memory survive this, so the cache must have been loaded before the first save
    // or the names of absent units would be lost.
    cache->clear();
    juce::StringArray composed;

    for (const auto& entry : names)
    {
        if (MixerServer::ClassifyHwId (entry.hardwareId) != kHwIdUnit)
            continue;

        const juce::String key ((juce::uint64) entry.hardwareId);
        cache->setValue (key, entry.name);

        if (entry.composed)
            composed.add (key);
    }

    // Written once, when the cache goes (it saves only then).
    cache->setValue (composedKey, composed.joinIntoString (" "));
}

void MixerDeviceList::AddDeviceName (uint64_t hardwareId, const juce::String& name)
{
    // Neither looks for an existing entry nor saves. FindName returns the first match, so a second
    // entry for an id stays hidden behind the earlier one.
    names.push_back ({ name, hardwareId, false });
}

// The pointer holds only until the names grow or are cleared.
MixerDeviceList::Name* MixerDeviceList::FindName (uint64_t hardwareId)
{
    for (auto& entry : names)
        if (entry.hardwareId == hardwareId)
            return &entry;

    return nullptr;
}
