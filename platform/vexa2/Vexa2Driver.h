#pragma once

#include <cstdint>

/** The driver object of the driver-support library: one per successful OpenVexa2Driver2 call.

    Every query fills a caller-provided record of a fixed size (see Vexa2Records.h) and answers 0 on success, a
    negative code on failure. The stand-in here is simulated (Vexa2Simulation); only the operations the program
    calls exist. Operations are not thread-safe against each other on one object; the program calls them from the
    message thread.
*/
class Vexa2Driver
{
public:
    /** Result codes of the stand-in. */
    enum Result : std::int32_t
    {
        noError = 0,
        badArgument = -50,       ///< null or too small buffer, or an index or value outside its range
        noSuchDevice = -56,      ///< no unit with that index or hardware id
        deviceOffline = -57,     ///< the unit is listed but cannot be reached
        interfaceMismatch = -58, ///< OpenVexa2Driver2 was asked for an interface version other than 8
        settingRefused = -59     ///< the unit refused a setting and keeps what it had
    };

    /** Gives the object back; it is deleted and must not be used afterwards. */
    virtual void Release() = 0;

    /** Sets the driver's sample rate and block size; 0 on success. */
    virtual std::int32_t SetSampleRate (std::uint32_t sampleRate, std::uint32_t blockSize) = 0;

    /** Fills the system record (Vexa2Records::SystemInfo). */
    virtual std::int32_t GetSystemInfo (void* buffer, std::uint32_t size) = 0;

    /** Fills the client record of one client (Vexa2Records::ClientInfo). */
    virtual std::int32_t GetClientInfo (std::uint32_t clientIndex, void* buffer, std::uint32_t size) = 0;

    /** Fills the device record of the device at that index (Vexa2Records::DeviceInfo). */
    virtual std::int32_t GetDeviceInfo (std::uint32_t deviceIndex, void* buffer, std::uint32_t size) = 0;

    /** Fills the DSP record of one DSP of one device (Vexa2Records::DspInfo). */
    virtual std::int32_t GetDSPInfo (std::uint32_t deviceIndex, std::uint32_t dspIndex, void* buffer,
                                     std::uint32_t size) = 0;

    /** 1 suspends the driver's processing, 2 resumes it. */
    virtual std::int32_t SetPowerState (std::uint32_t state) = 0;

    /** The driver's latency in samples for a block size at a sample rate; 0 when none. */
    virtual std::uint32_t GetLatencySamples (std::uint32_t blockSize, std::uint32_t reserved,
                                             std::uint32_t sampleRate) = 0;

    /** Sets mixer-bus gains of one input of a unit: count settings, each a bus id, a side (0 left, 1 right) and a
        linear gain. */
    virtual std::int32_t SetMixerBusParams (std::uint64_t hardwareId, std::uint32_t input, const std::int32_t* busIds,
                                            std::uint32_t count, const std::int32_t* sides, const float* values) = 0;

    /** Sets one parameter of one channel of a unit. */
    virtual std::int32_t SetChannelParam (std::uint64_t hardwareId, std::uint32_t channel, std::uint32_t parameter,
                                          std::uint32_t value) = 0;

    /** Sets one device parameter of a unit. */
    virtual std::int32_t SetDeviceParam (std::uint64_t hardwareId, std::uint32_t parameter, std::uint32_t value) = 0;

    /** Reads count words (at most 32) of a unit's status block into words. */
    virtual std::int32_t GetDeviceStatus (std::uint64_t hardwareId, std::uint32_t count, std::uint32_t reserved,
                                          std::uint32_t* words) = 0;

    /** Sets a unit's clock: a rate in Hz, 0x80000000 | rate code, or 0x40000000 | hardware clock code. */
    virtual std::int32_t SetDeviceSampleRate (std::uint64_t hardwareId, std::uint32_t value) = 0;

    /** Fills one bus bandwidth record (Vexa2Records::BusBandwidthRecord). */
    virtual std::int32_t GetBusBandwidthRecord (std::uint32_t recordIndex, void* buffer, std::uint32_t size) = 0;

    /** The share of the bus bandwidth in use, in percent. */
    virtual std::uint32_t GetBusBandwidthPercent (std::uint32_t which, std::uint32_t reserved) = 0;

    /** Sets the delay compensation in samples. */
    virtual std::int32_t SetDelayCompensation (std::uint32_t samples) = 0;

    /** Fills the device record of the unit with that hardware id (Vexa2Records::DeviceInfo). */
    virtual std::int32_t GetDeviceInfoByHwID (std::uint64_t hardwareId, void* buffer, std::uint32_t size) = 0;

protected:
    /** Deleted only through Release. */
    virtual ~Vexa2Driver() = default;
};

/** Opens the driver for one client. Answers a new driver object, or null when the driver cannot be opened (then
    openResult holds a negative code). The program passes the client name "Korvala" and interface version 8. */
Vexa2Driver* OpenVexa2Driver2 (const char* clientName, std::int32_t interfaceVersion, std::int32_t* openResult,
                               bool kind);
