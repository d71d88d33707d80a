#pragma once

#include "platform/simulation/SimulationScenario.h"

#include <functional>

/** The simulated driver-support library behind OpenVexa2Driver2 (whose driver objects forward here), and its
    in-process control for tests.

    The units, client records and bandwidth records come from the shared scenario (SimulationScenarioSource),
    which every driver call looks at first, so a changed scenario file is seen at the next call. Beside the scenario
    the simulation keeps per unit what the program wrote (device, channel and mixer-bus parameters, the clock
    setting) and the status block, and globally the power state, the delay compensation and the client records'
    rate and block size as SetSampleRate left them.

    Every setter call is recorded in order as one line such as "SetDeviceParam(32768, 33, 12)" (getCallLog); when
    the environment variable KORVALA_SIMULATION_LOG names a file, each line is also appended to it.

    The control operations change units through the shared scenario, so the simulated DICE bus sees the same
    units. All operations are thread-safe.
*/
class Vexa2Simulation
{
public:
    /** The driver operations whose answers can be set (setResult). */
    enum class Call
    {
        setSampleRate,
        getSystemInfo,
        getClientInfo,
        getDeviceInfo,
        getDSPInfo,
        setPowerState,
        getLatencySamples,
        setMixerBusParams,
        setChannelParam,
        setDeviceParam,
        getDeviceStatus,
        setDeviceSampleRate,
        getBusBandwidthRecord,
        getBusBandwidthPercent,
        setDelayCompensation,
        getDeviceInfoByHwID
    };

    /** Chooses the calls a set result applies to, from the call's first two numeric arguments (index or hardware
        id, then DSP index, channel, parameter or block size; 0 where the call has none). It runs inside the
        library's lock and must not call the simulation. */
    using CallFilter = std::function<bool (std::uint64_t first, std::uint64_t second)>;

    //==============================================================================
    /** Back to the start: the scenario read again from its file (or the default), unit state, set results, the
        call record, the open failure, the meter clock, the power state and the counts cleared. */
    static void reset();

    //==============================================================================

    //==============================================================================
    /** Every setter call since the last reset or clearCallLog (the newest 100000), one line each, in order. */
    static juce::StringArray getCallLog();

    /** Empties the call record. */
    static void clearCallLog();

    /** Makes later calls of one operation (those the filter accepts, or all) answer result. A negative result is a
        failure: the call does nothing. Otherwise the call does its work and answers result in place of its own
        answer (for GetLatencySamples and GetBusBandwidthPercent, result is the answer). */
    static void setResult (Call call, std::int32_t result, CallFilter filter = nullptr);

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** Plugs a unit in after the others; fails when the scenario would become invalid (hardware id or GUID 0 or
        already used). */
    static juce::Result plugUnit (const SimulationScenario::Unit& unit);
    /** Unplugs a unit; false when there is none with that id. */
    static bool unplugUnit (std::uint64_t hardwareId);
    /** Takes a unit offline (still listed, but its record reports hardware id 0 and calls to it fail) or back
        online; false when there is no such unit. */
    static bool setUnitOnline (std::uint64_t hardwareId, bool online);
    /** Switches the moving meter signal of a unit on or off; off, the meter words read as stored. */
    static bool setLiveMeters (std::uint64_t hardwareId, bool live);
    /** Stores one status word (0 to 31) of a unit, as its front panel would change it. */
    static bool setStatusWord (std::uint64_t hardwareId, int index, std::uint32_t value);
    /** One status word of a unit as a status read would answer it now. */
    static std::optional<std::uint32_t> getStatusWord (std::uint64_t hardwareId, int index);
    /** Replaces the clock of the meter signal (milliseconds); null restores the real one. */
    static void setMeterClock (std::function<double()> milliseconds);
    /** The last value written to a device parameter of a unit. */
    static std::optional<std::uint32_t> getDeviceParam (std::uint64_t hardwareId, std::uint32_t parameter);
    /** The last value written to a channel parameter of a unit. */
    static std::optional<std::uint32_t> getChannelParam (std::uint64_t hardwareId, std::uint32_t channel,
                                                         std::uint32_t parameter);
    /** The last gain written for one input, bus and side of a unit. */
    static std::optional<float> getMixerBusParam (std::uint64_t hardwareId, std::uint32_t input, std::int32_t busId,
                                                  std::int32_t side);
    /** The last SetDeviceSampleRate value of a unit. */
    static std::optional<std::uint32_t> getDeviceSampleRate (std::uint64_t hardwareId);
    /** The last power state set (1 suspended, 2 resumed); 0 before any. */
    static std::uint32_t getPowerState();
    /** The last delay compensation set, in samples. */
    static std::optional<std::uint32_t> getDelayCompensation();
    /** Lets an operation answer for itself again. */
    static void clearResult (Call call);
    /** Makes OpenVexa2Driver2 fail (as when the library or driver is missing) or work again. */
    static void setOpenFails (bool fails);
    /** Successful opens since the last reset. */
    static int getOpenCount();
    /** Driver objects open now (opened and not yet released). */
    static int getLiveDriverCount();
    /** The kind flag of the last successful open. */
    static bool getLastOpenKind();
};
