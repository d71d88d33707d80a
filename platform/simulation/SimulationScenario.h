#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

/** The description of the simulated hardware: the units the driver-support library reports, the DICE bus they sit
    on, the driver's client records and its bus bandwidth figures.

    Plain data, read from the scenario file (JSON, see the README) or built in code by tests. Every simulated layer
    takes its view of the hardware from one shared scenario (SimulationScenarioSource); the layers keep their own
    run-time state (status words, parameters written) beside it.
*/
struct SimulationScenario
{
    /** Figures of one DSP of a unit, as the driver's DSP record reports them. A total of 0 means the resource is
        absent. */
    struct Dsp
    {
        std::uint32_t resourceATotal = 4096, resourceAUsed = 0; ///< program resource A
        std::uint32_t resourceBTotal = 4096, resourceBUsed = 0; ///< program resource B
        std::uint32_t resourceCTotal = 4096, resourceCUsed = 0; ///< program resource C
        std::uint32_t memoryTotal = 65536, memoryUsed = 0;      ///< DSP memory
        std::uint32_t load = 0;                                 ///< DSP load in hundredths of a percent
        std::uint32_t secondLoad = 0;                           ///< second load figure, hundredths of a percent
    };

    /** How a unit appears on the simulated DICE FireWire bus. */
    struct Dice
    {
        std::uint64_t guid = 0;    ///< the unit's 64-bit bus GUID; never 0, unique in the scenario
        juce::String nickname;     ///< the nickname stored on the unit (UTF-8; may be empty)
        bool master = false;       ///< true for the bus's master device
        std::int32_t clock = 0;    ///< the current clock code the bus reports while this unit is its master
        bool rateReadOnly = false; ///< true when the bus reports its rate as read-only
        juce::String json; ///< the whole "dice" object as JSON text, so the bus layer can read fields of its own
    };

    /** One unit: what the driver-support library reports about it and how it appears on the DICE bus. */
    struct Unit
    {
        std::uint64_t hardwareId = 0;               ///< the unit's hardware id; never 0, unique in the scenario
        std::uint32_t deviceKind = 3;               ///< device kind word of the device record
        std::vector<Dsp> dsps { Dsp(), Dsp() };     ///< one entry per DSP; their number is the unit's DSP count
        std::uint32_t idWord = 0;                   ///< id word (top 4 bits: model family of older kinds)
        std::uint32_t firmwareVersion = 0x05000000; ///< firmware version; top byte is the major version
        std::uint32_t thirdVersion = 0;             ///< third version word
        std::uint32_t secondVersion = 0xFFFFFFFF;   ///< second version word; all bits set means none
        std::uint8_t variant = 0;                   ///< variant character (for instance '5'); 0 when none
        std::uint32_t flagWord = 0;                 ///< flag word of the device record
        std::uint8_t controllerFlags = 0;           ///< controller flags (bit 2 set: the "STM" controller)
        bool online = true;     ///< false: listed by the driver but unreachable (record hardware id 0, calls fail)
        bool liveMeters = true; ///< true: the meter words of the status block carry a moving test signal
        std::vector<std::uint32_t> refusedBusInputs; ///< inputs whose mixer-bus gains the unit refuses
        /// (channel, parameter) pairs of the channel parameters the unit refuses
        std::vector<std::pair<std::uint32_t, std::uint32_t>> refusedChannelParams;
        std::vector<std::uint32_t> refusedDeviceParams; ///< device parameters the unit refuses
        bool refusesSampleRate = false;                 ///< true: the unit refuses every clock and rate setting
        std::array<std::uint32_t, 32> status {};        ///< the status block as the unit starts with it
        std::optional<Dice> dice;                       ///< present when the unit is on the DICE bus

        /** The status block a unit has when the scenario gives none: clock locked, monitor at 0 dB, 40 degrees,
            no custom preamp steps. */
        static std::array<std::uint32_t, 32> getDefaultStatus();

        Unit()
            : status (getDefaultStatus())
        {
        }
    };

    /** One client record of the driver (one per process that opened it). */
    struct Client
    {
        std::uint32_t sampleRate = 48000; ///< the client's sample rate
        std::uint32_t blockSize = 256;    ///< the client's block size
        std::uint32_t state = 0;          ///< 0: running; other values as the driver defines them

        bool operator== (const Client&) const;
    };

    /** One bus bandwidth record of the driver (one per bus member). */
    struct BandwidthRecord
    {
        std::int32_t busId = 0;                   ///< the bus the record belongs to
        std::uint32_t capacity = 0;               ///< the bus member's capacity, the divisor of every share
        std::array<std::uint32_t, 4> counters {}; ///< counters A to D
    };

    /** The simulated DICE bus as a whole. */
    struct Bus
    {
        std::array<std::uint32_t, 5> errors {}; ///< the bus's five error counters
        juce::String json;                      ///< the whole "bus" object as JSON text, for the bus layer
    };

    bool driverAvailable = true;                        ///< false: opening the driver fails, as without the library
    std::int32_t systemFigure = 100;                    ///< first system figure of the system record
    std::int32_t secondSystemFigure = 1;                ///< second system figure of the system record
    std::vector<Client> clients { Client(), Client() }; ///< the driver's client records, in order
    std::uint32_t bandwidthPercent = 20;                ///< what the driver answers as its bus bandwidth percent
    std::vector<BandwidthRecord> bandwidthRecords;      ///< the driver's bus bandwidth records, in order
    std::optional<Bus> bus;                             ///< present when the scenario describes the DICE bus
    std::vector<Unit> units;                            ///< the units, in the driver's device order

    //==============================================================================
    /** Reads a scenario from its JSON text. On failure the result names the offending field and `scenario` is
        left unchanged. */
    static juce::Result parse (const juce::String& jsonText, SimulationScenario& scenario);

    /** The scenario used when there is no scenario file: one Talvern unit (hardware id 32768, device kind 3 with
        two DSPs, device type 6), read from the program's embedded DefaultSimulatedUnits.json. */
    static SimulationScenario makeDefault();

    /** Checks what the parser checks of the units: hardware ids and DICE GUIDs non-zero and unique. */
    juce::Result validate() const;

    /** The unit with this hardware id, or null. */
    const Unit* findUnit (std::uint64_t hardwareId) const;

    /** The unit with this hardware id, or null. */
    Unit* findUnit (std::uint64_t hardwareId);
};
