#pragma once

#include "platform/simulation/SimulationScenario.h"

#include <map>
#include <tuple>

/** One simulated unit as the driver sees it: its description from the scenario and the state it gathers while it
    is plugged in (its status block, the parameters written to it, its clock setting). Fills the driver's device and
    DSP records and answers status reads, with a moving test signal in the meter words when live meters are on.
*/
class SimulatedUnit
{
public:
    /** A unit as the scenario describes it, with its starting status block. */
    explicit SimulatedUnit (const SimulationScenario::Unit& description);

    /** Takes a new description of the same unit. The status block is taken from it only when the scenario's status
        words changed; parameters and the clock setting stay. */
    void follow (const SimulationScenario::Unit& newDescription);

    /** The unit as the scenario describes it. */
    const SimulationScenario::Unit& getDescription() const { return description; }

    /** True when the scenario has the unit refuse the mixer-bus gains of this input. */
    bool refusesBusInput (std::uint32_t input) const;

    /** True when the scenario has the unit refuse this parameter of this channel. */
    bool refusesChannelParam (std::uint32_t channel, std::uint32_t parameter) const;

    /** True when the scenario has the unit refuse this device parameter. */
    bool refusesDeviceParam (std::uint32_t parameter) const;

    /** True for the 64-channel MADI units (device kinds 10 and 11), whose meter words are all 16-bit pairs. */
    bool hasOnlySixteenBitMeters() const;

    /** Fills a device record of Vexa2Records::DeviceInfo::size bytes. An offline unit reports hardware id 0. */
    void fillDeviceInfo (void* record) const;

    /** Fills a DSP record of Vexa2Records::DspInfo::size bytes; false when there is no DSP with that index. */
    bool fillDspInfo (std::uint32_t dspIndex, void* record) const;

    /** The first count status words as a read at the given time answers them. */
    void readStatus (std::uint32_t* words, std::uint32_t count, double milliseconds) const;

    /** The test signal of one meter channel at a time: a slow sine between about -66 and -6 dB, each channel with
        its own period and phase, scaled to fullScale. */
    static std::uint32_t getMeterLevel (int channel, double milliseconds, std::uint32_t fullScale);

    //==============================================================================
    std::array<std::uint32_t, 32> status;                                             ///< the stored status block
    std::map<std::uint32_t, std::uint32_t> deviceParams;                              ///< parameter -> value
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> channelParams;   ///< (channel, parameter) -> value
    std::map<std::tuple<std::uint32_t, std::int32_t, std::int32_t>, float> busParams; ///< (input, bus, side) -> gain
    std::optional<std::uint32_t> clockSetting; ///< the last value of SetDeviceSampleRate

private:
    SimulationScenario::Unit description;
};
