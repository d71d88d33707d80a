#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>

class Vexa2Driver;

/** A device type code derived from a device record: 0 (not recognised) to 16. The mixer supports 6 and 7
    (Talvern), 13 (T16), 14 and 15 (Pellorin) and 16 (the 64-channel MADI unit). */
using Vexa2DeviceType = std::int32_t;

/** The firmware a caller requires of a unit (CVexa2Info::CompareFirmware). A word with all bits set is not
    compared. */
struct Vexa2FirmwareRequirement
{
    std::uint32_t idWord = 0xFFFFFFFF;          ///< required id word; only its low 28 bits count
    std::uint32_t firmwareVersion = 0xFFFFFFFF; ///< required firmware version
    std::uint32_t thirdVersion = 0xFFFFFFFF;    ///< required third version word
    std::uint32_t secondVersion = 0xFFFFFFFF;   ///< required second version word
};

/** The program's client of the driver-support library: a shared, reference-counted handle holding one driver
    object.

    At most two handles exist, one per kind flag: the mixer engine's (kind false) and the settings pages' (kind
    true). Acquire hands out the handle of a kind, creating it and opening the driver on first use; Release gives a
    reference back and closes the driver with the last one. A handle whose driver could not be opened stays in place
    and answers every call with a neutral value (-9 for the operations that pass through, 0 for counts and loads,
    44100 Hz, 512 samples), so the program runs without the driver or any unit; Reopen tries again.

    Every call is synchronous and made on the message thread; the handle takes no lock.
*/
class CVexa2Info
{
public:
    /** What the operations that pass through answer when no driver is open. */
    static constexpr std::int32_t noDriver = -9;

    //==============================================================================
    /** The shared handle of a kind, created (and the driver opened) on first use, with one more reference. */
    static CVexa2Info* Acquire (bool kind);

    /** Adds a reference; answers the new count. */
    std::int32_t AddRef();

    /** Gives a reference back and answers the new count. At 0 the driver is closed and the handle deleted; the
        next Acquire of its kind makes a new one. */
    std::int32_t Release();

    /** Releases the driver object, if any. */
    void Close();

    /** Releases the driver object, if any, and opens the driver again (always with kind flag true); true when a
        driver object came back. The reference count and the handle's own kind do not change. */
    bool Reopen();

    /** True when a driver object is held; with probe, its system record must also read. */
    bool IsOpen (bool probe);

    //==============================================================================
    /** The number of DSP devices the driver knows; 0 when it cannot be read. */
    std::uint32_t GetDeviceCount();

    /** The number of DSPs of a device; 0 when its record cannot be read. */
    std::uint32_t GetDSPCount (std::uint32_t device);

    /** The number of bus bandwidth records; 0 when it cannot be read. */
    std::uint32_t GetBusRecordCount();

    /** Fills a device record (Vexa2Records::DeviceInfo) of the device at an index. */
    std::int32_t GetDeviceInfo (std::uint32_t device, void* buffer, std::uint32_t size);

    /** Fills the device record (Vexa2Records::DeviceInfo) of the unit with a hardware id. */
    std::int32_t GetDeviceInfoByHwID (std::uint64_t hardwareId, void* buffer, std::uint32_t size);

    /** The device type code of a device; 0 when it is not recognised or its record cannot be read. */
    Vexa2DeviceType GetDeviceType (std::uint32_t device);

    /** Compares a device's firmware with a requirement: 2 or -2 when the required major version is above or below
        the unit's, else 1 when a compared word is above the unit's (the unit is older than required), -1 when one
        is below (the unit is newer), 0 when they match. */
    std::int32_t CompareFirmware (std::uint32_t device, const Vexa2FirmwareRequirement& requirement);

    //==============================================================================
    /** The driver's sample rate: that of the first running client record; 44100 without one. */
    std::uint32_t GetSampleRate();

    /** The driver's block size, from the first running client record; 512 without one. */
    std::uint32_t GetBufferSize();

    /** The driver's latency in samples for a block size at a sample rate; 0 without a driver. */
    std::uint32_t GetLatencySamples (std::uint32_t blockSize, std::uint32_t reserved, std::uint32_t sampleRate);

    /** A device's mean DSP load in percent. */
    float GetAverageDSPLoad (std::uint32_t device);

    /** A device's mean DSP memory use in percent. */
    float GetAverageMEMLoad (std::uint32_t device);

    /** A device's mean program-resource use in percent (per DSP the fullest of its three resources). */
    float GetAveragePGMLoad (std::uint32_t device);

    //==============================================================================
    /** Sets the driver's sample rate and block size. */
    std::int32_t SetSampleRate (std::uint32_t sampleRate, std::uint32_t blockSize);

    /** Suspends the driver's processing. */
    void Suspend();

    /** Resumes the driver's processing. */
    void Resume();

    /** Sets mixer-bus gains of one input of a unit (count settings of bus id, side and linear gain). */
    std::int32_t SetMixerBusParams (std::uint64_t hardwareId, std::uint32_t input, const std::int32_t* busIds,
                                    std::uint32_t count, const std::int32_t* sides, const float* values);

    /** Sets one channel parameter of a unit. */
    std::int32_t SetChannelParam (std::uint64_t hardwareId, std::uint32_t channel, std::uint32_t parameter,
                                  std::uint32_t value);

    /** Sets one device parameter of a unit. */
    std::int32_t SetDeviceParam (std::uint64_t hardwareId, std::uint32_t parameter, std::uint32_t value);

    /** Reads count words of a unit's status block. */
    std::int32_t GetDeviceStatus (std::uint64_t hardwareId, std::uint32_t count, std::uint32_t reserved,
                                  std::uint32_t* words);

    /** Sets a unit's clock: a rate in Hz, 0x80000000 | rate code, or 0x40000000 | hardware clock code. */
    std::int32_t SetDeviceSampleRate (std::uint64_t hardwareId, std::uint32_t value);

    /** Sets the delay compensation in samples. */
    std::int32_t SetDelayCompensation (std::uint32_t samples);

    /** Fills the system record (Vexa2Records::SystemInfo). */
    std::int32_t GetSystemInfo (void* buffer, std::uint32_t size);

    /** Fills one client record (Vexa2Records::ClientInfo). */
    std::int32_t GetClientInfo (std::uint32_t clientIndex, void* buffer, std::uint32_t size);

    /** Fills one bus bandwidth record (Vexa2Records::BusBandwidthRecord). */
    std::int32_t GetBusBandwidthRecord (std::uint32_t recordIndex, void* buffer, std::uint32_t size);

    /** The share of the bus bandwidth in use in percent; 65 without a driver. */
    std::uint32_t GetBusBandwidthPercent (std::uint32_t which, std::uint32_t reserved);

private:
    explicit CVexa2Info (bool kind);
    ~CVexa2Info();

    /** Reads a device record into a zeroed buffer; answers the driver's result. */
    std::int32_t readDeviceRecord (std::uint32_t device, std::uint8_t* record);

    /** The mean over a device's DSPs of a figure read from each DSP record (one that cannot be read counts 0);
        0 when the device record cannot be read or names no DSP. */
    double averageOverDsps (std::uint32_t device, const std::function<double (const std::uint8_t*)>& figure);

    std::int32_t referenceCount = 0;
    Vexa2Driver* driver = nullptr;
    std::int32_t openResult = 0;
    bool kind = false;

    JUCE_DECLARE_NON_COPYABLE (CVexa2Info)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The kind flag the handle was created with. */
    bool GetKind() const { return kind; }
    /** The result the last open reported. */
    std::int32_t GetOpenResult() const { return openResult; }
    /** True for the device kinds of audio interfaces (3, 5 to 11); false when the record cannot be read. */
    bool IsInterfaceKind (std::uint32_t device);
    /** Writes a device's second version as "%d.%02d.%03d" and its controller kind ("STM" or "AT"); both empty when
        the unit has no such version, "N/A" (and the kind untouched) when the record cannot be read. */
    void GetVersionText (std::uint32_t device, juce::String& versionText, juce::String* kindText);
    /** The length of one block in milliseconds. */
    float GetBufferDurationMs();
    /** The FireWire bandwidth the driver needs at a sample rate (0: the driver's current rate), with the headroom
        stored in the driver settings. */
    std::uint32_t GetRequiredBandwidth (std::uint32_t sampleRate);
};
