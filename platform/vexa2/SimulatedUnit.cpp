/*
 * Answers for a device from a scenario's description: which requests it refuses, what its info
 * records hold and what its status words read. The status words are kept apart from the
 * description, and follow brings both up to date when the scenario changes. With live meters,
 * readStatus lays levels computed from the given time over the stored words without changing them.
 */
#include "SimulatedUnit.h"

#include "Vexa2Records.h"

#include <algorithm>
#include <cmath>

namespace
{
bool isSixteenBitPairWord (std::uint32_t word, bool onlySixteenBit)
{
    // Word 14 is in neither range, because readStatus treats it on its own.
    if ((word >= 5 && word <= 13) || (word >= 19 && word <= 22))
        return true;

    return onlySixteenBit && word >= 15 && word <= 17;
}
} // namespace

SimulatedUnit::SimulatedUnit (const SimulationScenario::Unit& unitDescription)
    : status (unitDescription.status)
    , description (unitDescription)
{
}

void SimulatedUnit::follow (const SimulationScenario::Unit& newDescription)
{
    // Compared with the previous description, not with the current words, so a change elsewhere in
    // the scenario leaves the status alone. This must come before the description is replaced.
    if (newDescription.status != description.status)
        status = newDescription.status;

    description = newDescription;
}

bool SimulatedUnit::refusesBusInput (std::uint32_t input) const
{
    const auto& refused = description.refusedBusInputs;
    return std::find (refused.begin(), refused.end(), input) != refused.end();
}

bool SimulatedUnit::refusesChannelParam (std::uint32_t channel, std::uint32_t parameter) const
{
    const auto& refused = description.refusedChannelParams;
    // Channel and parameter must match together: refusing (2, 7) still allows (2, 8) and (3, 7).
    return std::find (refused.begin(), refused.end(), std::make_pair (channel, parameter)) != refused.end();
}

bool SimulatedUnit::refusesDeviceParam (std::uint32_t parameter) const
{
    const auto& refused = description.refusedDeviceParams;
    return std::find (refused.begin(), refused.end(), parameter) != refused.end();
}

bool SimulatedUnit::hasOnlySixteenBitMeters() const
{
    return description.deviceKind == 10 || description.deviceKind == 11;
}

void SimulatedUnit::fillDeviceInfo (void* record) const
{
    using namespace Vexa2Records;
    // The record must have room for DeviceInfo::size bytes; clearing it first makes whatever is
    // not written below read as 0.
    std::memset (record, 0, DeviceInfo::size);
    writeU32 (record, DeviceInfo::deviceKind, description.deviceKind);
    writeU32 (record, DeviceInfo::dspCount, (std::uint32_t) description.dsps.size());
    // Being offline clears only this id; the other fields, the guid included, stay as described.
    writeU64 (record, DeviceInfo::hardwareId, description.online ? description.hardwareId : 0);
    writeU32 (record, DeviceInfo::idWord, description.idWord);
    writeU32 (record, DeviceInfo::firmwareVersion, description.firmwareVersion);
    writeU32 (record, DeviceInfo::thirdVersion, description.thirdVersion);
    writeU8 (record, DeviceInfo::variant, description.variant);
    writeU32 (record, DeviceInfo::flagWord, description.flagWord);
    writeU32 (record, DeviceInfo::secondVersion, description.secondVersion);
    writeU8 (record, DeviceInfo::controllerFlags, description.controllerFlags);
    writeU64 (record, DeviceInfo::guid, description.dice.has_value() ? description.dice->guid : 0);
}

bool SimulatedUnit::fillDspInfo (std::uint32_t dspIndex, void* record) const
{
    using namespace Vexa2Records;

    // Returns before the record is touched, so the caller's bytes stay as they were.
    if (dspIndex >= description.dsps.size())
        return false;

    const auto& dsp = description.dsps[dspIndex];
    std::memset (record, 0, DspInfo::size);
    writeU32 (record, DspInfo::resourceATotal, dsp.resourceATotal);
    writeU32 (record, DspInfo::resourceAUsed, dsp.resourceAUsed);
    writeU32 (record, DspInfo::resourceBTotal, dsp.resourceBTotal);
    writeU32 (record, DspInfo::resourceBUsed, dsp.resourceBUsed);
    writeU32 (record, DspInfo::resourceCTotal, dsp.resourceCTotal);
    writeU32 (record, DspInfo::resourceCUsed, dsp.resourceCUsed);
    writeU32 (record, DspInfo::memoryTotal, dsp.memoryTotal);
    writeU32 (record, DspInfo::memoryUsed, dsp.memoryUsed);
    writeU32 (record, DspInfo::load, dsp.load);
    writeU32 (record, DspInfo::secondLoad, dsp.secondLoad);
    return true;
}

void SimulatedUnit::readStatus (std::uint32_t* words, std::uint32_t count, double milliseconds) const
{
    const bool sixteenBitOnly = hasOnlySixteenBitMeters();

    // Stops at the smaller of the two counts; words of the caller beyond it are not written.
    for (std::uint32_t word = 0; word < count && word < Vexa2Records::statusWordCount; ++word)
    {
        auto value = status[word];

        if (description.liveMeters)
        {
            // Each word packs two channels: word 5 holds channel 10 in its upper half and channel
            // 11 in its lower.
            const auto upper = (int) word * 2, lower = upper + 1;

            // Must be tested before the next case: on units with only 16-bit meters words 15 to 17
            // meet both conditions, and the other order would scale them to 4095. Word 14 keeps
            // its stored value on those units.
            if (isSixteenBitPairWord (word, sixteenBitOnly))
                value = getMeterLevel (upper, milliseconds, 65535) << 16 | getMeterLevel (lower, milliseconds, 65535);
            else if (word >= 15 && word <= 17)
                value = getMeterLevel (upper, milliseconds, 4095) << 16 | getMeterLevel (lower, milliseconds, 4095);
            else if (word == 14 && ! sixteenBitOnly)
                value = getMeterLevel (upper, milliseconds, 65535) << 16
                        | (value & 0xFFFF); // the low half holds the temperature
        }

        words[word] = value;
    }
}

std::uint32_t SimulatedUnit::getMeterLevel (int channel, double milliseconds, std::uint32_t fullScale)
{
    // Periods run from 3000 to 7200 ms and recur every seven channels: channels 3 and 10 both take
    // 5100 ms. The phase of 0.9 per channel keeps such channels from moving together.
    const auto period = 3000.0 + 700.0 * (channel % 7);
    const auto decibels =
        -36.0 + 30.0 * std::sin (juce::MathConstants<double>::twoPi * milliseconds / period + 0.9 * channel);
    // The level swings between -66 and -6 dB, so it stays below full scale and fits its half of
    // the word: 65535 gives about 33 to 32845, 4095 gives 2 to 2052.
    return (std::uint32_t) std::lround (std::pow (10.0, decibels / 20.0) * fullScale);
}
