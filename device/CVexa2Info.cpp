/*
 * Wraps the driver for the Vexa2 hardware behind two reference-counted shared handles, one for
 * each value of the kind flag. Queries ask the driver to fill a raw byte record, then pick words
 * out of it at the offsets from Vexa2Records and turn them into device types, version texts,
 * average loads and bandwidth figures. Commands are passed straight on to the driver. A handle can
 * exist without a driver, so calls then answer noDriver, zero or a neutral figure. Acquire and
 * Release must run on the message thread and be paired, because the last Release deletes the
 * object.
 */
#include "CVexa2Info.h"

#include "Vexa2Settings.h"

#include "platform/vexa2/Vexa2Driver.h"
#include "platform/vexa2/Vexa2Records.h"

#include <juce_events/juce_events.h>

#include <algorithm>

namespace
{
using namespace Vexa2Records;

const char* const clientName = "Korvala";
constexpr std::int32_t interfaceVersion = 8;
// The rate and block size reported when no driver is open or no client record qualifies. Together
// they make GetBufferDurationMs answer about 11.6 ms (512 * 1000 / 44100).
constexpr std::uint32_t neutralSampleRate = 44100;
constexpr std::uint32_t neutralBlockSize = 512;
constexpr std::uint32_t neutralBandwidthPercent = 65;

/** The two shared handles: index 0 for kind false, 1 for kind true. */
CVexa2Info* sharedHandles[2] = { nullptr, nullptr };

/** used ÷ total, with an absent resource (total 0) counting as unused. */
double share (const std::uint8_t* record, std::size_t totalOffset, std::size_t usedOffset)
{
    const auto total = readU32 (record, totalOffset);
    return total != 0 ? (double) readU32 (record, usedOffset) / total : 0.0;
}

/** The device type code of older kinds, from the top 4 bits of the id word. */
Vexa2DeviceType typeFromIdWord (std::uint32_t idWord, std::uint8_t variant)
{
    // Example: 0x60000000 has code 6 and gives type 9. Only code 3 also looks at the variant
    // character. Codes without a case give 0, the same answer GetDeviceType gives for a record it
    // cannot read.
    switch (idWord >> 28)
    {
        case 1: return 1;
        case 2: return 3;
        case 3: return variant == '5' ? 5 : 4;
        case 4: return 2;
        case 6: return 9;
        case 7: return 10;
        case 8: return 6;
        case 9: return 7;
        case 10: return 12;
        case 11: return 13;
        case 12: return 15;
        case 13: return 14;
        default: return 0;
    }
}
} // namespace

//==============================================================================
CVexa2Info::CVexa2Info (bool kindFlag)
    : kind (kindFlag)
{
    // The open may leave driver null. The object is still usable then, and IsOpen tells the two
    // cases apart.
    driver = OpenVexa2Driver2 (clientName, interfaceVersion, &openResult, kind);
}

CVexa2Info::~CVexa2Info()
{
    Close();
}

CVexa2Info* CVexa2Info::Acquire (bool kind)
{
    // The handle slots and the reference count have no lock; keeping Acquire and Release on one
    // thread is what protects them.
    JUCE_ASSERT_MESSAGE_THREAD
    auto*& handle = sharedHandles[kind ? 1 : 0];

    // A handle whose driver did not open is kept and shared too, so later callers get the same
    // driverless object until it is released or reopened.
    if (handle == nullptr)
        handle = new CVexa2Info (kind);

    handle->AddRef();
    return handle;
}

std::int32_t CVexa2Info::AddRef()
{
    return ++referenceCount;
}

std::int32_t CVexa2Info::Release()
{
    JUCE_ASSERT_MESSAGE_THREAD
    jassert (referenceCount > 0);
    // Copied to a local because the member no longer exists after the delete below, while the
    // count must still be returned.
    const auto count = --referenceCount;

    if (count <= 0)
    {
        // The slot is emptied before the delete, so the next Acquire builds a new handle instead
        // of returning a dangling pointer.
        sharedHandles[kind ? 1 : 0] = nullptr;
        delete this;
    }

    return count;
}

void CVexa2Info::Close()
{
    if (driver != nullptr)
    {
        driver->Release();
        // Clearing the pointer lets Close run again, as the destructor does after an explicit
        // Close, without releasing the driver twice.
        driver = nullptr;
    }
}

bool CVexa2Info::Reopen()
{
    // The old driver has to be released before its pointer is overwritten. If the new open fails,
    // the handle stays without a driver.
    Close();
    driver = OpenVexa2Driver2 (clientName, interfaceVersion, &openResult, true);
    return driver != nullptr;
}

bool CVexa2Info::IsOpen (bool probe)
{
    if (driver == nullptr)
        return false;

    std::uint8_t system[SystemInfo::size] {};
    // Without a probe a non-null driver is enough. With one, the driver must answer a system query
    // with exactly 0, which is stricter than the count getters, where only negative results are
    // failures.
    return ! probe || driver->GetSystemInfo (system, SystemInfo::size) == 0;
}

//==============================================================================
std::uint32_t CVexa2Info::GetDeviceCount()
{
    std::uint8_t system[SystemInfo::size] {};
    return GetSystemInfo (system, SystemInfo::size) < 0 ? 0 : readU32 (system, SystemInfo::deviceCount);
}

std::uint32_t CVexa2Info::GetDSPCount (std::uint32_t device)
{
    std::uint8_t record[DeviceInfo::size] {};
    return readDeviceRecord (device, record) < 0 ? 0 : readU32 (record, DeviceInfo::dspCount);
}

std::uint32_t CVexa2Info::GetBusRecordCount()
{
    std::uint8_t system[SystemInfo::size] {};
    return GetSystemInfo (system, SystemInfo::size) < 0 ? 0 : readU32 (system, SystemInfo::bandwidthRecordCount);
}

std::int32_t CVexa2Info::GetDeviceInfo (std::uint32_t device, void* buffer, std::uint32_t size)
{
    return driver != nullptr ? driver->GetDeviceInfo (device, buffer, size) : noDriver;
}

std::int32_t CVexa2Info::GetDeviceInfoByHwID (std::uint64_t hardwareId, void* buffer, std::uint32_t size)
{
    return driver != nullptr ? driver->GetDeviceInfoByHwID (hardwareId, buffer, size) : noDriver;
}

std::int32_t CVexa2Info::readDeviceRecord (std::uint32_t device, std::uint8_t* record)
{
    // Callers pass uninitialised buffers of DeviceInfo::size bytes. Clearing them first gives
    // zeros for whatever the driver does not write, and for the whole record when there is no
    // driver.
    std::fill (record, record + DeviceInfo::size, (std::uint8_t) 0);
    return GetDeviceInfo (device, record, DeviceInfo::size);
}

Vexa2DeviceType CVexa2Info::GetDeviceType (std::uint32_t device)
{
    std::uint8_t record[DeviceInfo::size];

    if (readDeviceRecord (device, record) != 0)
        return 0;

    const auto dspCount = readU32 (record, DeviceInfo::dspCount);

    // The newer device kinds are told apart by kind and, for some, by DSP count: kind 2 with 4
    // DSPs is type 10, with 2 DSPs type 9, and with another count 0. Kinds 8 and 9 have no such
    // gap, since every count but 2 gives 15. Kinds not listed fall back to the code in the id
    // word.
    switch (readU32 (record, DeviceInfo::deviceKind))
    {
        case 2:
        case 4: return dspCount == 4 ? 10 : dspCount == 2 ? 9 : 0;
        case 3:
        case 5: return dspCount == 4 ? 7 : dspCount == 2 ? 6 : 0;
        case 6:
        case 7: return 13;
        case 10:
        case 11: return 16;
        case 8:
        case 9: return dspCount == 2 ? 14 : 15;
        default: return typeFromIdWord (readU32 (record, DeviceInfo::idWord), readU8 (record, DeviceInfo::variant));
    }
}

bool CVexa2Info::IsInterfaceKind (std::uint32_t device)
{
    std::uint8_t record[DeviceInfo::size];

    if (readDeviceRecord (device, record) != 0)
        return false;

    const auto deviceKind = readU32 (record, DeviceInfo::deviceKind);
    // Kind 4 is left out on purpose of the range: 3 and 5 to 11 qualify.
    return deviceKind == 3 || (deviceKind >= 5 && deviceKind <= 11);
}

// Answers 2 or -2 when the major firmware version required is above or below the unit's, 1 or -1
// when some other compared word is, and 0 when all compared words match. Positive means the unit
// is behind the requirement.
std::int32_t CVexa2Info::CompareFirmware (std::uint32_t device, const Vexa2FirmwareRequirement& requirement)
{
    constexpr std::uint32_t notCompared = 0xFFFFFFFF;

    // A record that cannot be read compares as zero words and no second version.
    std::uint8_t record[DeviceInfo::size];

    // Cleared a second time because a failing driver call may already have written part of the
    // record.
    if (readDeviceRecord (device, record) != 0)
        std::fill (record, record + DeviceInfo::size, (std::uint8_t) 0);

    const auto secondVersion = readU32 (record, DeviceInfo::secondVersion);
    // The top 4 bits of the id word hold the device type code, so they are masked off on both
    // sides. A second version of 0 is replaced by the largest word, so no requirement can exceed
    // it.
    const std::uint32_t unit[] = { readU32 (record, DeviceInfo::idWord) & 0x0FFFFFFF,
                                   readU32 (record, DeviceInfo::firmwareVersion),
                                   readU32 (record, DeviceInfo::thirdVersion),
                                   secondVersion == 0 ? notCompared : secondVersion };
    const std::uint32_t required[] = { requirement.idWord, requirement.firmwareVersion, requirement.thirdVersion,
                                       requirement.secondVersion };
    // The mask is applied here and not in the array, because the loops must still recognise an
    // unmasked 0xFFFFFFFF as "not compared"; masked, it would become 0x0FFFFFFF and be compared.
    const auto requiredWord = [&] (int i) { return i == 0 ? required[0] & 0x0FFFFFFF : required[i]; };

    if (requirement.firmwareVersion != notCompared)
    {
        // The major version is the top byte. Required 0x02000000 against a unit at 0x01050000
        // gives 2 at once, whatever the other words say.
        const auto requiredMajor = requirement.firmwareVersion >> 24, unitMajor = unit[1] >> 24;

        if (requiredMajor > unitMajor)
            return 2;

        if (requiredMajor < unitMajor)
            return -2;
    }

    // All words are checked for being too old before any is checked for being too new, so a unit
    // that is behind in one word and ahead in another answers 1.
    for (int i = 0; i < 4; ++i)
        if (required[i] != notCompared && requiredWord (i) > unit[i])
            return 1;

    for (int i = 0; i < 4; ++i)
        if (required[i] != notCompared && requiredWord (i) < unit[i])
            return -1;

    return 0;
}

void CVexa2Info::GetVersionText (std::uint32_t device, juce::String& versionText, juce::String* kindText)
{
    std::uint8_t record[DeviceInfo::size];

    if (readDeviceRecord (device, record) != 0)
    {
        // Only the version text is set here; kindText keeps what the caller had in it.
        versionText = "N/A";
        return;
    }

    const auto version = readU32 (record, DeviceInfo::secondVersion);

    if (version == 0xFFFFFFFF)
    {
        versionText.clear();

        if (kindText != nullptr)
            kindText->clear();

        return;
    }

    // Example: 0x01020003 becomes "1.02.003". The last part has 16 bits, so it can grow beyond
    // three digits.
    versionText = juce::String::formatted ("%d.%02d.%03d", (int) (version >> 24), (int) ((version >> 16) & 0xFF),
                                           (int) (version & 0xFFFF));

    if (kindText != nullptr)
    {
        const auto deviceKind = readU32 (record, DeviceInfo::deviceKind);
        const bool stm = deviceKind == 4 || deviceKind == 5 || (readU8 (record, DeviceInfo::controllerFlags) & 4) != 0;
        *kindText = stm ? "STM" : "AT";
    }
}

//==============================================================================
namespace
{
/** Offers the client records that count for the rate and block size (the readable ones in state 0, in order) to
    take until it answers true; offers none unless there are at least two records. */
template <typename Take>
void offerRunningClients (CVexa2Info& info, Take&& take)
{
    std::uint8_t system[SystemInfo::size] {};
    const auto count =
        info.GetSystemInfo (system, SystemInfo::size) < 0 ? 0u : readU32 (system, SystemInfo::clientCount);

    if (count < 2)
        return;

    for (std::uint32_t i = 0; i < count; ++i)
    {
        // A fresh zeroed record for each client, so nothing from the previous one can be taken for
        // this one's.
        std::uint8_t client[ClientInfo::size] {};

        if (info.GetClientInfo (i, client, ClientInfo::size) < 0 || readU32 (client, ClientInfo::state) != 0)
            continue;

        if (take (readU32 (client, ClientInfo::sampleRate), readU32 (client, ClientInfo::blockSize)))
            return;
    }
}
} // namespace

std::uint32_t CVexa2Info::GetSampleRate()
{
    auto sampleRate = neutralSampleRate;

    if (driver != nullptr)
        offerRunningClients (*this,
                             [&] (std::uint32_t rate, std::uint32_t)
                             {
                                 // The first offered client decides, even if its rate is 0, which
                                 // is why GetBufferDurationMs checks for zero before dividing.
                                 sampleRate = rate;
                                 return true;
                             });

    return sampleRate;
}

std::uint32_t CVexa2Info::GetBufferSize()
{
    auto bufferSize = neutralBlockSize;

    if (driver != nullptr)
        offerRunningClients (*this,
                             [&] (std::uint32_t rate, std::uint32_t blockSize)
                             {
                                 // The size reported is the driver's latency for the client's
                                 // block size and rate, not the block size itself. An answer of 0
                                 // moves on to the next client, so the neutral size remains if
                                 // none gives a figure.
                                 const auto samples = driver->GetLatencySamples (blockSize, 0, rate);

                                 if (samples != 0)
                                     bufferSize = samples;

                                 return samples != 0;
                             });

    return bufferSize;
}

float CVexa2Info::GetBufferDurationMs()
{
    const auto sampleRate = GetSampleRate();
    return sampleRate != 0 ? (float) GetBufferSize() * 1000.0f / (float) sampleRate : 0.0f;
}

std::uint32_t CVexa2Info::GetLatencySamples (std::uint32_t blockSize, std::uint32_t reserved, std::uint32_t sampleRate)
{
    return driver != nullptr ? driver->GetLatencySamples (blockSize, reserved, sampleRate) : 0;
}

double CVexa2Info::averageOverDsps (std::uint32_t device, const std::function<double (const std::uint8_t*)>& figure)
{
    // Also stands in for a driver check: without a driver the count is 0, so the loop that uses
    // the pointer never runs.
    const auto count = GetDSPCount (device);
    double sum = 0;

    for (std::uint32_t dsp = 0; dsp < count; ++dsp)
    {
        std::uint8_t dspRecord[DspInfo::size] {};

        if (driver->GetDSPInfo (device, dsp, dspRecord, DspInfo::size) >= 0)
            sum += figure (dspRecord);
    }

    // A DSP that could not be read adds nothing but still counts in the divisor: one at 50 and one
    // unreadable average 25.
    return count != 0 ? sum / count : 0.0;
}

float CVexa2Info::GetAverageDSPLoad (std::uint32_t device)
{
    // The load word is in hundredths, so 4250 becomes 42.5.
    return (float) averageOverDsps (device, [] (const std::uint8_t* dspRecord)
                                    { return readU32 (dspRecord, DspInfo::load) / 100.0; });
}

float CVexa2Info::GetAverageMEMLoad (std::uint32_t device)
{
    return (float) (averageOverDsps (device, [] (const std::uint8_t* dspRecord)
                                     { return share (dspRecord, DspInfo::memoryTotal, DspInfo::memoryUsed); })
                    * 100.0);
}

float CVexa2Info::GetAveragePGMLoad (std::uint32_t device)
{
    return (float) averageOverDsps (
        device,
        [] (const std::uint8_t* dspRecord)
        {
            // Each DSP counts with its fullest resource, and those peaks are averaged: peaks of 80
            // and 40 give 60.
            return std::max ({ share (dspRecord, DspInfo::resourceATotal, DspInfo::resourceAUsed),
                               share (dspRecord, DspInfo::resourceBTotal, DspInfo::resourceBUsed),
                               share (dspRecord, DspInfo::resourceCTotal, DspInfo::resourceCUsed) })
                   * 100.0;
        });
}

std::uint32_t CVexa2Info::GetRequiredBandwidth (std::uint32_t sampleRate)
{
    // 64-bit arithmetic throughout: a large stored headroom would overflow 32 bits at high rates.
    const std::int64_t rate = sampleRate != 0 ? sampleRate : GetSampleRate();
    // The block size is the current one even when the caller asks about another rate.
    const std::int64_t blockSize = GetBufferSize();

    if (blockSize == 0)
        return 0;

    const std::int64_t headroom = Vexa2Settings::GetBandwidthPercentHeadroom();
    // The division truncates before the multiplication: 48000 / 512 is 93, so d is 372. It reaches
    // 0 only when the block size exceeds the rate, and is then raised to 1.
    auto d = rate / blockSize * 4;

    if (d == 0)
        d = 1;

    const auto s = rate / 64 * 544;
    const auto f = 6 * d + s;
    const auto e = 8 * d + s;
    // The headroom is applied in thousandths, rounded to nearest for each part. At 48000 and 512,
    // s is 408000, f is 410232 and e is 410976; a headroom of 100 adds 41023 and 41098, for 903329
    // in total.
    return (std::uint32_t) (f + e + (headroom * f + 500) / 1000 + (headroom * e + 500) / 1000);
}

//==============================================================================
std::int32_t CVexa2Info::SetSampleRate (std::uint32_t sampleRate, std::uint32_t blockSize)
{
    // This and the forwarding calls below pass their arguments on unchecked and return the
    // driver's own result, so callers must be ready for noDriver as well as driver errors.
    return driver != nullptr ? driver->SetSampleRate (sampleRate, blockSize) : noDriver;
}

void CVexa2Info::Suspend()
{
    if (driver != nullptr)
        driver->SetPowerState (1);
}

void CVexa2Info::Resume()
{
    if (driver != nullptr)
        driver->SetPowerState (2);
}

std::int32_t CVexa2Info::SetMixerBusParams (std::uint64_t hardwareId, std::uint32_t input, const std::int32_t* busIds,
                                            std::uint32_t count, const std::int32_t* sides, const float* values)
{
    return driver != nullptr ? driver->SetMixerBusParams (hardwareId, input, busIds, count, sides, values) : noDriver;
}

std::int32_t CVexa2Info::SetChannelParam (std::uint64_t hardwareId, std::uint32_t channel, std::uint32_t parameter,
                                          std::uint32_t value)
{
    return driver != nullptr ? driver->SetChannelParam (hardwareId, channel, parameter, value) : noDriver;
}

std::int32_t CVexa2Info::SetDeviceParam (std::uint64_t hardwareId, std::uint32_t parameter, std::uint32_t value)
{
    return driver != nullptr ? driver->SetDeviceParam (hardwareId, parameter, value) : noDriver;
}

std::int32_t CVexa2Info::GetDeviceStatus (std::uint64_t hardwareId, std::uint32_t count, std::uint32_t reserved,
                                          std::uint32_t* words)
{
    return driver != nullptr ? driver->GetDeviceStatus (hardwareId, count, reserved, words) : noDriver;
}

std::int32_t CVexa2Info::SetDeviceSampleRate (std::uint64_t hardwareId, std::uint32_t value)
{
    return driver != nullptr ? driver->SetDeviceSampleRate (hardwareId, value) : noDriver;
}

std::int32_t CVexa2Info::SetDelayCompensation (std::uint32_t samples)
{
    return driver != nullptr ? driver->SetDelayCompensation (samples) : noDriver;
}

std::int32_t CVexa2Info::GetSystemInfo (void* buffer, std::uint32_t size)
{
    // Without a driver the buffer is left untouched, which is why the callers in this class zero
    // theirs first.
    return driver != nullptr ? driver->GetSystemInfo (buffer, size) : noDriver;
}

std::int32_t CVexa2Info::GetClientInfo (std::uint32_t clientIndex, void* buffer, std::uint32_t size)
{
    return driver != nullptr ? driver->GetClientInfo (clientIndex, buffer, size) : noDriver;
}

std::int32_t CVexa2Info::GetBusBandwidthRecord (std::uint32_t recordIndex, void* buffer, std::uint32_t size)
{
    return driver != nullptr ? driver->GetBusBandwidthRecord (recordIndex, buffer, size) : noDriver;
}

std::uint32_t CVexa2Info::GetBusBandwidthPercent (std::uint32_t which, std::uint32_t reserved)
{
    // Unlike its neighbours this returns a figure, not a status, so a missing driver shows as a
    // plausible percentage; use IsOpen to tell the difference.
    return driver != nullptr ? driver->GetBusBandwidthPercent (which, reserved) : neutralBandwidthPercent;
}
