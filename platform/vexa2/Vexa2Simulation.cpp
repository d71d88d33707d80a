/*
 * Answers the driver's calls from one process-wide simulated library instead of hardware, and lets
 * a caller steer that library and inspect what reached it. Each driver query or setter builds an
 * Access, which fetches the current scenario, takes the lock and brings the units in line before
 * the operation fills a record or stores a setting. Plugging, unplugging and switching units
 * changes only the shared scenario, so the units follow at the next Access. Results set in advance
 * can replace an operation's answer or stop it from running. All driver objects share the same
 * state, so a setting made through one is visible through the others.
 */
#include "Vexa2Simulation.h"

#include "SimulatedUnit.h"
#include "Vexa2Driver.h"
#include "Vexa2Records.h"

#include "platform/simulation/SimulationScenarioSource.h"
#include "platform/text/NumberText.h"
#include "platform/log/ProgramLog.h"

#include <deque>
#include <mutex>

namespace
{
using Call = Vexa2Simulation::Call;

/** Everything the simulated library keeps beside the scenario. */
struct LibraryState
{
    // Guards every field below. It is not recursive: code that holds it, including a meter clock
    // or a call filter being run, must not call anything here that locks again.
    std::mutex lock;
    // Null at the start and after a reset, which makes the next Access take units and clients
    // afresh.
    std::shared_ptr<const SimulationScenario> applied; ///< the scenario the units below follow
    std::map<std::uint64_t, SimulatedUnit> units;      ///< by hardware id
    std::vector<SimulationScenario::Client> clients;   ///< the client records as SetSampleRate left them
    // 0 until a valid SetPowerState call, then 1 or 2.
    std::uint32_t powerState = 0;
    // Empty until the first accepted call, so a compensation of 0 samples can be told from none
    // set.
    std::optional<std::uint32_t> delayCompensation;
    std::deque<juce::String> callLog; ///< the newest maxCallLogLines setter calls
    // One entry per call: the code to answer and the filter that picks the arguments it applies
    // to. An empty filter matches all arguments.
    std::map<Call, std::pair<std::int32_t, Vexa2Simulation::CallFilter>> results;
    bool openFails = false;
    // Counts successful opens; a failed one leaves it and lastOpenKind unchanged.
    int openCount = 0;
    // Kept by the driver object's constructor and destructor alone. A reset leaves it, since
    // objects handed out earlier still count down when released.
    int liveDrivers = 0;
    bool lastOpenKind = false;
    // Milliseconds for the meter signal; when empty, JUCE's high-resolution counter is used.
    std::function<double()> meterClock;
    std::string unwritableLog; ///< the log file last found unwritable, said once until it can be written again
};

/** The call record keeps this many lines, so a long run does not grow without end. */
constexpr size_t maxCallLogLines = 100000;

// The state is built on the first call and lives until the program ends. This function takes no
// lock: the caller must hold the state's lock before touching a field.
LibraryState& libraryState()
{
    static LibraryState state;
    return state;
}

/** Brings the unit state in line with a scenario: units that stay keep what was written to them, new units start
    fresh, unplugged units are forgotten. The client records are taken again only when the scenario's changed. */
void follow (LibraryState& state, const std::shared_ptr<const SimulationScenario>& scenario)
{
    // Compared by address, so calls under an unchanged scenario cost almost nothing. This relies
    // on a changed scenario arriving as a new object.
    if (scenario == state.applied)
        return;

    // Collected in a new map, so a unit the scenario no longer lists is dropped with the old map,
    // together with everything written to it.
    std::map<std::uint64_t, SimulatedUnit> units;

    for (const auto& description : scenario->units)
    {
        if (auto existing = state.units.find (description.hardwareId); existing != state.units.end())
        {
            // The new description is taken before the move, while the old entry still holds the
            // unit. If two descriptions shared a hardware id, emplace would keep the first.
            existing->second.follow (description);
            units.emplace (description.hardwareId, std::move (existing->second));
        }
        else
        {
            units.emplace (description.hardwareId, SimulatedUnit (description));
        }
    }

    // Compares the two scenarios, not the live records, so that rates set through the driver
    // survive unrelated changes. If both scenarios say 48000 and SetSampleRate made it 96000,
    // unplugging a unit leaves 96000.
    if (state.applied == nullptr || state.applied->clients != scenario->clients)
        state.clients = scenario->clients;

    // Replaced last, because the steps above still read the old units and the old scenario.
    // Pointers to units obtained earlier are invalid from here on.
    state.units = std::move (units);
    state.applied = scenario;
}

/** The library state, locked and following the current scenario, for the length of one call. The scenario is
    fetched before the lock is taken, since fetching may call the scenario's listeners. */
class Access
{
public:
    // The members are initialised in the order of their declaration below, which is what puts the
    // fetch before the lock. Only one Access may exist per thread at a time, as a second would
    // wait for the first one's lock.
    Access()
        : scenario (SimulationScenarioSource::getCurrent())
        , guard (libraryState().lock)
    {
        follow (libraryState(), scenario);
    }

    // Gives changeable state even from a const Access: the constness covers the lock and the
    // scenario pointer, not the library.
    LibraryState* operator->() const { return &libraryState(); }

    // The reference stays valid as long as this Access, which shares ownership of the scenario,
    // even if the current scenario is replaced meanwhile.
    const SimulationScenario& getScenario() const { return *scenario; }

    /** The unit with this hardware id, or null. */
    SimulatedUnit* findUnit (std::uint64_t hardwareId) const
    {
        // The pointer may be used only while this Access lives; once the lock is released, another
        // call can replace the map.
        auto found = libraryState().units.find (hardwareId);
        return found != libraryState().units.end() ? &found->second : nullptr;
    }

    /** The unit at this driver index, or null. */
    SimulatedUnit* unitAt (std::uint32_t index) const
    {
        // Driver indices follow the scenario's order, not the map's order by id. With units 7 and
        // 3 listed in that order, index 0 is unit 7 although the map holds 3 first.
        return index < scenario->units.size() ? findUnit (scenario->units[index].hardwareId) : nullptr;
    }

    /** The result set for this call and these arguments, if any. */
    std::optional<std::int32_t> getSetResult (Call call, std::uint64_t first, std::uint64_t second) const
    {
        const auto found = libraryState().results.find (call);

        // The filter runs with the lock held. What first and second mean depends on the call: a
        // hardware id and an input for setMixerBusParams, the state and 0 for setPowerState.
        if (found == libraryState().results.end() || (found->second.second && ! found->second.second (first, second)))
            return std::nullopt;

        return found->second.first;
    }

    /** Runs one operation unless a failure is set for it; a set result replaces the operation's own. */
    template <typename Operation>
    std::int32_t run (Call call, std::uint64_t first, std::uint64_t second, Operation&& operation) const
    {
        // Looked up once, so a filter that counts its calls sees one per operation.
        const auto setResult = getSetResult (call, first, second);

        // A negative result stands for a failed call: the operation is skipped, so no setting is
        // stored and no buffer is filled.
        if (setResult.has_value() && *setResult < 0)
            return *setResult;

        // With a result of 0 or more the operation still runs and only its answer is replaced. If
        // 0 is set for SetPowerState, state 5 is still not stored, but the caller gets 0 instead
        // of badArgument.
        const std::int32_t result = operation();
        return setResult.value_or (result);
    }

    /** Records one setter call, and appends it to the log file when one is named. */
    void record (const juce::String& line) const
    {
        // The setters call this before run, so calls that are then refused or fail are in the log
        // as well.
        auto& state = libraryState();
        state.callLog.push_back (line);

        // One line was added, so removing one is enough to hold the limit; the oldest goes first.
        if (state.callLog.size() > maxCallLogLines)
            state.callLog.pop_front();

        // Read again for each line, so the log file can be named or changed during a run. Without
        // a name the line is kept in memory only.
        const auto* path = std::getenv ("KORVALA_SIMULATION_LOG");

        if (path == nullptr || *path == 0)
            return;

        // Opened for each line, so the file is complete whenever someone reads it.
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (path));
        // An existing file is continued, not replaced: a JUCE file output stream starts at the end
        // of the file.
        juce::FileOutputStream log (file);

        // Written as UTF-8 without a byte order mark, with the line feed left as it is on every
        // platform.
        if (log.openedOk() && log.writeText (line + "\n", false, false, nullptr))
        {
            // Forgetting the name here lets a later failure of the same file be reported again.
            state.unwritableLog.clear();
            return;
        }

        // Every setter call would fail the same way: the file is named once, and again only after it was written.
        if (state.unwritableLog == path)
            return;

        state.unwritableLog = path;
        ProgramLog::error ("ERROR: cannot write the simulation log " + file.getFullPathName() + ": "
                           + log.getStatus().getErrorMessage()
                           + " (the settings sent to the units are not logged until it can be written)");
    }

    /** Finds the unit a setter addresses: noError with the unit, or the failure to answer. */
    std::pair<std::int32_t, SimulatedUnit*> reach (std::uint64_t hardwareId) const
    {
        // The pointer is non-null exactly when the code is noError. Callers rely on this: they
        // test the pointer alone before storing and then return the code unchanged.
        auto* unit = findUnit (hardwareId);

        if (unit == nullptr)
            return { Vexa2Driver::noSuchDevice, nullptr };

        // An offline unit keeps its entry and its stored settings; it only stops answering until
        // the scenario has it online again.
        if (! unit->getDescription().online)
            return { Vexa2Driver::deviceOffline, nullptr };

        return { Vexa2Driver::noError, unit };
    }

    // The time in milliseconds for the meter signal. A clock that was set is called with the
    // library lock held, so it must not call back into the simulation.
    double now() const
    {
        const auto& clock = libraryState().meterClock;
        return clock ? clock() : juce::Time::getMillisecondCounterHiRes();
    }

private:
    // Must stay declared before guard: the order fetches the scenario before locking, and on
    // destruction releases the lock before the scenario is let go.
    std::shared_ptr<const SimulationScenario> scenario;
    std::lock_guard<std::mutex> guard;
};

// Builds one log line in the form of a call: the name SetSampleRate with 48000 and 64 gives
// SetSampleRate(48000, 64).
juce::String callText (const char* name, std::initializer_list<juce::String> arguments)
{
    return juce::String (name) + "("
           + juce::StringArray (arguments.begin(), (int) arguments.size()).joinIntoString (", ") + ")";
}

// The cast picks the unsigned 64-bit string constructor, so hardware ids with the top bit set do
// not print as negative.
juce::String number (std::uint64_t value)
{
    return juce::String ((juce::uint64) value);
}

// For bus ids and sides, which are signed: -1 prints as -1, where number would give
// 18446744073709551615.
juce::String signedNumber (std::int64_t value)
{
    return juce::String ((juce::int64) value);
}

//==============================================================================
/** The driver object OpenVexa2Driver2 hands out: each operation works on the one simulated library. */
class SimulatedVexa2Driver final : public Vexa2Driver
{
public:
    // Takes the plain lock, since only the count is touched. Whoever creates the object must not
    // hold the lock.
    SimulatedVexa2Driver()
    {
        const std::lock_guard<std::mutex> guard (libraryState().lock);
        ++libraryState().liveDrivers;
    }

    ~SimulatedVexa2Driver() override
    {
        const std::lock_guard<std::mutex> guard (libraryState().lock);
        --libraryState().liveDrivers;
    }

    // The object must come from new, as in OpenVexa2Driver2. Only this object goes; units and
    // settings belong to the library and stay.
    void Release() override { delete this; }

    std::int32_t SetSampleRate (std::uint32_t sampleRate, std::uint32_t blockSize) override
    {
        const Access library;
        library.record (callText ("SetSampleRate", { number (sampleRate), number (blockSize) }));

        return library.run (Call::setSampleRate, sampleRate, blockSize,
                            [&]
                            {
                                // Checked before the loop, so a refused call changes no client.
                                if (sampleRate == 0 || blockSize == 0)
                                    return badArgument;

                                // The driver runs at one rate: every running client follows it.
                                for (auto& client : library->clients)
                                {
                                    // State 0 means the client runs. With clients in states 0 and
                                    // 1, only the first takes the new rate and block size.
                                    if (client.state == 0)
                                    {
                                        client.sampleRate = sampleRate;
                                        client.blockSize = blockSize;
                                    }
                                }

                                return noError;
                            });
    }

    std::int32_t GetSystemInfo (void* buffer, std::uint32_t size) override
    {
        using namespace Vexa2Records;
        const Access library;

        return library.run (
            Call::getSystemInfo, 0, 0,
            [&]
            {
                // A larger buffer is accepted, but only the record's own size is written.
                if (buffer == nullptr || size < SystemInfo::size)
                    return badArgument;

                const auto& scenario = library.getScenario();
                // Cleared first, so that the bytes without a named field read as 0 whatever the
                // caller's buffer held.
                std::memset (buffer, 0, SystemInfo::size);
                // Counts offline units too, so the indices from 0 to this count minus 1 are those
                // GetDeviceInfo can look up.
                writeU32 (buffer, SystemInfo::deviceCount, (std::uint32_t) scenario.units.size());
                // Taken from the live list that GetClientInfo indexes, not from the scenario, so
                // count and records agree.
                writeU32 (buffer, SystemInfo::clientCount, (std::uint32_t) library->clients.size());
                // The signed figure is stored by its bits: -1 is written as 0xFFFFFFFF, and
                // readI32 gives -1 back.
                writeU32 (buffer, SystemInfo::figure, (std::uint32_t) scenario.systemFigure);
                writeU32 (buffer, SystemInfo::secondFigure, (std::uint32_t) scenario.secondSystemFigure);
                writeU32 (buffer, SystemInfo::bandwidthRecordCount, (std::uint32_t) scenario.bandwidthRecords.size());
                return noError;
            });
    }

    std::int32_t GetClientInfo (std::uint32_t clientIndex, void* buffer, std::uint32_t size) override
    {
        using namespace Vexa2Records;
        const Access library;

        return library.run (Call::getClientInfo, clientIndex, 0,
                            [&]
                            {
                                if (buffer == nullptr || size < ClientInfo::size
                                    || clientIndex >= library->clients.size())
                                    return badArgument;

                                const auto& client = library->clients[clientIndex];
                                std::memset (buffer, 0, ClientInfo::size);
                                writeU32 (buffer, ClientInfo::sampleRate, client.sampleRate);
                                writeU32 (buffer, ClientInfo::blockSize, client.blockSize);
                                writeU32 (buffer, ClientInfo::state, client.state);
                                return noError;
                            });
    }

    // Looks a unit up by index and answers for offline units as well, with noError.
    // GetDeviceInfoByHwID instead fails with deviceOffline and leaves the buffer untouched.
    std::int32_t GetDeviceInfo (std::uint32_t deviceIndex, void* buffer, std::uint32_t size) override
    {
        const Access library;

        return library.run (Call::getDeviceInfo, deviceIndex, 0,
                            [&]
                            {
                                if (buffer == nullptr || size < Vexa2Records::DeviceInfo::size)
                                    return badArgument;

                                const auto* unit = library.unitAt (deviceIndex);

                                if (unit == nullptr)
                                    return noSuchDevice;

                                unit->fillDeviceInfo (buffer);
                                return noError;
                            });
    }

    std::int32_t GetDSPInfo (std::uint32_t deviceIndex, std::uint32_t dspIndex, void* buffer,
                             std::uint32_t size) override
    {
        const Access library;

        return library.run (Call::getDSPInfo, deviceIndex, dspIndex,
                            [&]
                            {
                                if (buffer == nullptr || size < Vexa2Records::DspInfo::size)
                                    return badArgument;

                                const auto* unit = library.unitAt (deviceIndex);

                                if (unit == nullptr)
                                    return noSuchDevice;

                                // Unlike the device record, DSP records are readable only while
                                // the unit is online.
                                if (! unit->getDescription().online)
                                    return deviceOffline;

                                // An unknown DSP index counts as a bad argument, not as an unknown
                                // device.
                                return unit->fillDspInfo (dspIndex, buffer) ? noError : badArgument;
                            });
    }

    std::int32_t SetPowerState (std::uint32_t state) override
    {
        const Access library;
        library.record (callText ("SetPowerState", { number (state) }));

        return library.run (Call::setPowerState, state, 0,
                            [&]
                            {
                                // Any other value is refused and the previous state stays.
                                if (state != 1 && state != 2)
                                    return badArgument;

                                library->powerState = state;
                                return noError;
                            });
    }

    // Answers a number of samples, not a result code, so it does not go through run, which would
    // treat a negative set result as a failure. A block size of 256 gives 256 at any sample rate.
    std::uint32_t GetLatencySamples (std::uint32_t blockSize, std::uint32_t, std::uint32_t sampleRate) override
    {
        const Access library;

        // One block of latency; a set result is the answer itself.
        if (const auto setResult = library.getSetResult (Call::getLatencySamples, blockSize, sampleRate))
            return (std::uint32_t) *setResult;

        return blockSize;
    }

    std::int32_t SetMixerBusParams (std::uint64_t hardwareId, std::uint32_t input, const std::int32_t* busIds,
                                    std::uint32_t count, const std::int32_t* sides, const float* values) override
    {
        const Access library;
        // Decided before logging, because the loop below reads the arrays. If one is null, the
        // call is logged with its count and three empty lists, and then answers badArgument.
        const bool readable = busIds != nullptr && sides != nullptr && values != nullptr;
        juce::StringArray busTexts, sideTexts, valueTexts;

        for (std::uint32_t i = 0; readable && i < count; ++i)
        {
            busTexts.add (signedNumber (busIds[i]));
            sideTexts.add (signedNumber (sides[i]));
            valueTexts.add (NumberText::format (values[i]));
        }

        library.record (
            callText ("SetMixerBusParams",
                      { number (hardwareId), number (input), number (count), "[" + busTexts.joinIntoString (", ") + "]",
                        "[" + sideTexts.joinIntoString (", ") + "]", "[" + valueTexts.joinIntoString (", ") + "]" }));

        // A filter for this call sees the hardware id and the input; buses, sides and gains are
        // not passed to it.
        return library.run (Call::setMixerBusParams, hardwareId, input,
                            [&]
                            {
                                // The cast gives all returns of the lambda the same type, which
                                // its deduced return type requires; the result from reach is a
                                // plain 32-bit integer.
                                if (! readable || count == 0)
                                    return (std::int32_t) badArgument;

                                const auto [result, unit] = library.reach (hardwareId);

                                // A refused input turns down the whole call, so none of its gains
                                // is stored.
                                if (unit != nullptr && unit->refusesBusInput (input))
                                    return (std::int32_t) settingRefused;

                                // Each gain has its own key of input, bus and side, so other sides
                                // and buses keep theirs. If a call names the same bus and side
                                // twice, the later gain wins.
                                for (std::uint32_t i = 0; unit != nullptr && i < count; ++i)
                                    unit->busParams[{ input, busIds[i], sides[i] }] = values[i];

                                return result;
                            });
    }

    std::int32_t SetChannelParam (std::uint64_t hardwareId, std::uint32_t channel, std::uint32_t parameter,
                                  std::uint32_t value) override
    {
        const Access library;
        library.record (callText ("SetChannelParam",
                                  { number (hardwareId), number (channel), number (parameter), number (value) }));

        // A filter sees the hardware id and the channel, not the parameter, so a set result covers
        // all parameters of the channels it matches.
        return library.run (Call::setChannelParam, hardwareId, channel,
                            [&]
                            {
                                const auto [result, unit] = library.reach (hardwareId);

                                // Asked only of a unit that was reached, so an unknown or offline
                                // unit answers its own code, not settingRefused.
                                if (unit != nullptr && unit->refusesChannelParam (channel, parameter))
                                    return (std::int32_t) settingRefused;

                                if (unit != nullptr)
                                    unit->channelParams[{ channel, parameter }] = value;

                                return result;
                            });
    }

    std::int32_t SetDeviceParam (std::uint64_t hardwareId, std::uint32_t parameter, std::uint32_t value) override
    {
        const Access library;
        library.record (callText ("SetDeviceParam", { number (hardwareId), number (parameter), number (value) }));

        return library.run (Call::setDeviceParam, hardwareId, parameter,
                            [&]
                            {
                                const auto [result, unit] = library.reach (hardwareId);

                                if (unit != nullptr && unit->refusesDeviceParam (parameter))
                                    return (std::int32_t) settingRefused;

                                // The latest value replaces the earlier one; the parameter number
                                // and value are stored as given, without a range check.
                                if (unit != nullptr)
                                    unit->deviceParams[parameter] = value;

                                return result;
                            });
    }

    std::int32_t GetDeviceStatus (std::uint64_t hardwareId, std::uint32_t count, std::uint32_t,
                                  std::uint32_t* words) override
    {
        const Access library;

        return library.run (Call::getDeviceStatus, hardwareId, count,
                            [&]
                            {
                                // Keeps the read within the 32-word block: a count of 32 passes,
                                // 33 is refused before a word is written.
                                if (words == nullptr || count > Vexa2Records::statusWordCount)
                                    return (std::int32_t) badArgument;

                                const auto [result, unit] = library.reach (hardwareId);

                                // Words are filled only for a unit that is online; otherwise the
                                // caller's array stays as it was.
                                if (unit != nullptr)
                                    unit->readStatus (words, count, library.now());

                                return result;
                            });
    }

    std::int32_t SetDeviceSampleRate (std::uint64_t hardwareId, std::uint32_t value) override
    {
        const Access library;
        library.record (callText ("SetDeviceSampleRate", { number (hardwareId), number (value) }));

        return library.run (Call::setDeviceSampleRate, hardwareId, value,
                            [&]
                            {
                                const auto [result, unit] = library.reach (hardwareId);

                                if (unit != nullptr && unit->getDescription().refusesSampleRate)
                                    return (std::int32_t) settingRefused;

                                // Kept exactly as sent, including the marker bits: 0x80000000 | 3
                                // is stored as 0x80000003. The clients' sample rates are not
                                // touched.
                                if (unit != nullptr)
                                    unit->clockSetting = value;

                                return result;
                            });
    }

    std::int32_t GetBusBandwidthRecord (std::uint32_t recordIndex, void* buffer, std::uint32_t size) override
    {
        using namespace Vexa2Records;
        const Access library;

        return library.run (Call::getBusBandwidthRecord, recordIndex, 0,
                            [&]
                            {
                                const auto& records = library.getScenario().bandwidthRecords;

                                // The index is checked before the record is taken; with no records
                                // in the scenario, every index is refused.
                                if (buffer == nullptr || size < BusBandwidthRecord::size
                                    || recordIndex >= records.size())
                                    return badArgument;

                                const auto& record = records[recordIndex];
                                std::memset (buffer, 0, BusBandwidthRecord::size);
                                writeU32 (buffer, BusBandwidthRecord::busId, (std::uint32_t) record.busId);
                                writeU32 (buffer, BusBandwidthRecord::capacity, record.capacity);
                                writeU32 (buffer, BusBandwidthRecord::counterA, record.counters[0]);
                                writeU32 (buffer, BusBandwidthRecord::counterB, record.counters[1]);
                                writeU32 (buffer, BusBandwidthRecord::counterC, record.counters[2]);
                                writeU32 (buffer, BusBandwidthRecord::counterD, record.counters[3]);
                                return noError;
                            });
    }

    std::uint32_t GetBusBandwidthPercent (std::uint32_t which, std::uint32_t reserved) override
    {
        const Access library;

        // The answer is a percentage, not a result code, so a set result is returned directly
        // instead of passing through run.
        if (const auto setResult = library.getSetResult (Call::getBusBandwidthPercent, which, reserved))
            return (std::uint32_t) *setResult;

        return library.getScenario().bandwidthPercent;
    }

    std::int32_t SetDelayCompensation (std::uint32_t samples) override
    {
        const Access library;
        library.record (callText ("SetDelayCompensation", { number (samples) }));

        return library.run (Call::setDelayCompensation, samples, 0,
                            [&]
                            {
                                // Every value is accepted; only a negative set result keeps it
                                // from being stored.
                                library->delayCompensation = samples;
                                return noError;
                            });
    }

    std::int32_t GetDeviceInfoByHwID (std::uint64_t hardwareId, void* buffer, std::uint32_t size) override
    {
        const Access library;

        return library.run (Call::getDeviceInfoByHwID, hardwareId, 0,
                            [&]
                            {
                                if (buffer == nullptr || size < Vexa2Records::DeviceInfo::size)
                                    return (std::int32_t) badArgument;

                                const auto [result, unit] = library.reach (hardwareId);

                                if (unit != nullptr)
                                    unit->fillDeviceInfo (buffer);

                                return result;
                            });
    }
};

/** Applies a change to one unit of the shared scenario; false when there is no such unit. */
bool changeUnit (std::uint64_t hardwareId, const std::function<void (SimulationScenario::Unit&)>& change)
{
    // Set from inside the callback, so the answer relies on modify running it before returning. No
    // library lock is held here; the library's own unit takes the change at the next Access.
    bool found = false;
    SimulationScenarioSource::modify (
        [&] (SimulationScenario& scenario)
        {
            if (auto* unit = scenario.findUnit (hardwareId))
            {
                change (*unit);
                found = true;
            }
        });
    return found;
}
} // namespace

//==============================================================================
Vexa2Driver* OpenVexa2Driver2 (const char*, std::int32_t interfaceVersion, std::int32_t* openResult, bool kind)
{
    // Fetched before locking, for the same reason as in Access. Units are not brought in line
    // here, since opening needs none of them.
    const auto scenario = SimulationScenarioSource::getCurrent();
    auto& state = libraryState();
    std::int32_t result = Vexa2Driver::noError;

    {
        // The lock ends with this block, because the driver object's constructor below takes the
        // same lock and would otherwise block forever.
        const std::lock_guard<std::mutex> guard (state.lock);

        // The version is tested first, so a wrong version answers interfaceMismatch even when the
        // driver is also unavailable.
        if (interfaceVersion != 8)
            result = Vexa2Driver::interfaceMismatch;
        else if (state.openFails || ! scenario->driverAvailable)
            result = Vexa2Driver::noSuchDevice;

        if (result == Vexa2Driver::noError)
        {
            ++state.openCount;
            state.lastOpenKind = kind;
        }
    }

    // The code is optional for the caller; the returned pointer alone tells success from failure.
    if (openResult != nullptr)
        *openResult = result;

    return result == Vexa2Driver::noError ? new SimulatedVexa2Driver() : nullptr;
}

//==============================================================================
void Vexa2Simulation::reset()
{
    // Done before locking, so that no scenario work happens under the library lock.
    SimulationScenarioSource::reload();
    auto& state = libraryState();
    const std::lock_guard<std::mutex> guard (state.lock);
    // With no applied scenario, the next Access rebuilds the units and takes the client records
    // again, which is why the clients need no clearing here.
    state.applied.reset();
    state.units.clear();
    state.powerState = 0;
    state.delayCompensation.reset();
    state.callLog.clear();
    state.results.clear();
    state.openFails = false;
    state.openCount = 0;
    state.meterClock = nullptr;
    state.unwritableLog.clear();
}

// The unit goes to the end of the list, so the driver indices of the units already plugged in do
// not change.
juce::Result Vexa2Simulation::plugUnit (const SimulationScenario::Unit& unit)
{
    return SimulationScenarioSource::modify ([&] (SimulationScenario& scenario) { scenario.units.push_back (unit); });
}

// Units after the removed one move down an index: removing the first of three turns indices 1 and
// 2 into 0 and 1. What was written to the unit is lost, even if it is plugged in again after the
// library has followed the removal.
bool Vexa2Simulation::unplugUnit (std::uint64_t hardwareId)
{
    bool found = false;
    SimulationScenarioSource::modify (
        [&] (SimulationScenario& scenario)
        {
            auto& units = scenario.units;
            const auto unit = std::find_if (units.begin(), units.end(),
                                            [&] (const auto& candidate) { return candidate.hardwareId == hardwareId; });
            // Noted before the erase, which invalidates the iterator.
            found = unit != units.end();

            if (found)
                units.erase (unit);
        });
    return found;
}

// Settings written to the unit survive going offline and coming back, since it stays in the
// scenario.
bool Vexa2Simulation::setUnitOnline (std::uint64_t hardwareId, bool online)
{
    return changeUnit (hardwareId, [&] (SimulationScenario::Unit& unit) { unit.online = online; });
}

bool Vexa2Simulation::setLiveMeters (std::uint64_t hardwareId, bool live)
{
    return changeUnit (hardwareId, [&] (SimulationScenario::Unit& unit) { unit.liveMeters = live; });
}

// Changes the library's stored block, not the scenario. The value therefore lasts until the
// scenario's own status words for this unit change, or the unit is unplugged or the library reset.
bool Vexa2Simulation::setStatusWord (std::uint64_t hardwareId, int index, std::uint32_t value)
{
    const Access library;
    auto* unit = library.findUnit (hardwareId);

    // The range check also turns away negative indices, before the cast to an unsigned index.
    if (unit == nullptr || ! juce::isPositiveAndBelow (index, (int) Vexa2Records::statusWordCount))
        return false;

    unit->status[(size_t) index] = value;
    return true;
}

// Reads through readStatus as the driver does, so with live meters a meter word can differ from
// the stored one. Unlike GetDeviceStatus, it also answers for an offline unit.
std::optional<std::uint32_t> Vexa2Simulation::getStatusWord (std::uint64_t hardwareId, int index)
{
    const Access library;
    const auto* unit = library.findUnit (hardwareId);

    if (unit == nullptr || ! juce::isPositiveAndBelow (index, (int) Vexa2Records::statusWordCount))
        return std::nullopt;

    std::array<std::uint32_t, Vexa2Records::statusWordCount> words {};
    unit->readStatus (words.data(), (std::uint32_t) words.size(), library.now());
    return words[(size_t) index];
}

// An empty function brings back the real time. A fixed clock makes the meter words repeatable, as
// the signal depends on the channel and the time.
void Vexa2Simulation::setMeterClock (std::function<double()> milliseconds)
{
    const std::lock_guard<std::mutex> guard (libraryState().lock);
    libraryState().meterClock = std::move (milliseconds);
}

// Empty for an unknown unit as well as for a parameter that was never stored, for example because
// the unit refused it.
std::optional<std::uint32_t> Vexa2Simulation::getDeviceParam (std::uint64_t hardwareId, std::uint32_t parameter)
{
    const Access library;

    if (const auto* unit = library.findUnit (hardwareId))
        if (const auto found = unit->deviceParams.find (parameter); found != unit->deviceParams.end())
            return found->second;

    return std::nullopt;
}

std::optional<std::uint32_t> Vexa2Simulation::getChannelParam (std::uint64_t hardwareId, std::uint32_t channel,
                                                               std::uint32_t parameter)
{
    const Access library;

    if (const auto* unit = library.findUnit (hardwareId))
        if (const auto found = unit->channelParams.find ({ channel, parameter }); found != unit->channelParams.end())
            return found->second;

    return std::nullopt;
}

// Finds a gain only under the exact input, bus and side it was set with.
std::optional<float> Vexa2Simulation::getMixerBusParam (std::uint64_t hardwareId, std::uint32_t input,
                                                        std::int32_t busId, std::int32_t side)
{
    const Access library;

    if (const auto* unit = library.findUnit (hardwareId))
        if (const auto found = unit->busParams.find ({ input, busId, side }); found != unit->busParams.end())
            return found->second;

    return std::nullopt;
}

// Empty when the unit is unknown or its clock was never set; otherwise the raw value, marker bits
// included.
std::optional<std::uint32_t> Vexa2Simulation::getDeviceSampleRate (std::uint64_t hardwareId)
{
    const Access library;
    const auto* unit = library.findUnit (hardwareId);
    return unit != nullptr ? unit->clockSetting : std::nullopt;
}

// Needs only the lock, not an Access, because the value does not depend on the scenario.
std::uint32_t Vexa2Simulation::getPowerState()
{
    const std::lock_guard<std::mutex> guard (libraryState().lock);
    return libraryState().powerState;
}

std::optional<std::uint32_t> Vexa2Simulation::getDelayCompensation()
{
    const std::lock_guard<std::mutex> guard (libraryState().lock);
    return libraryState().delayCompensation;
}

// Returns a copy, oldest line first, so the caller can go through it while further calls are
// recorded.
juce::StringArray Vexa2Simulation::getCallLog()
{
    const std::lock_guard<std::mutex> guard (libraryState().lock);
    juce::StringArray lines;

    for (const auto& line : libraryState().callLog)
        lines.add (line);

    return lines;
}

// Empties the record in memory only; lines already written to the log file stay.
void Vexa2Simulation::clearCallLog()
{
    const std::lock_guard<std::mutex> guard (libraryState().lock);
    libraryState().callLog.clear();
}

// Replaces an earlier result for the same call together with its filter, so two filters cannot be
// active for one call. It holds until cleared or reset.
void Vexa2Simulation::setResult (Call call, std::int32_t result, CallFilter filter)
{
    const std::lock_guard<std::mutex> guard (libraryState().lock);
    libraryState().results[call] = { result, std::move (filter) };
}

void Vexa2Simulation::clearResult (Call call)
{
    const std::lock_guard<std::mutex> guard (libraryState().lock);
    libraryState().results.erase (call);
}

// Affects later opens only; driver objects already handed out keep working.
void Vexa2Simulation::setOpenFails (bool fails)
{
    const std::lock_guard<std::mutex> guard (libraryState().lock);
    libraryState().openFails = fails;
}

int Vexa2Simulation::getOpenCount()
{
    const std::lock_guard<std::mutex> guard (libraryState().lock);
    return libraryState().openCount;
}

// Objects opened and not yet released, so 0 means that every one was given back.
int Vexa2Simulation::getLiveDriverCount()
{
    const std::lock_guard<std::mutex> guard (libraryState().lock);
    return libraryState().liveDrivers;
}

bool Vexa2Simulation::getLastOpenKind()
{
    const std::lock_guard<std::mutex> guard (libraryState().lock);
    return libraryState().lastOpenKind;
}
