/*
 * Gives tests static entry points to the simulation, each passing its arguments to the static
 * function of the same name. No object is involved, so whatever state those functions keep belongs
 * to the process and not to a test. A test that changes something here should put it back before
 * the next one runs. Units are addressed by their 64-bit hardware ID.
 */
#pragma once

#include "platform/vexa2/Vexa2Simulation.h"

/** What Vexa2Simulation keeps for its tests. */
struct Vexa2Simulation::TestAccess
{
    /* The juce::Result carries an error text on failure, so a test can print why a unit was
       refused. */
    static juce::Result plugUnit (const SimulationScenario::Unit& unit) { return Vexa2Simulation::plugUnit (unit); }
    static bool unplugUnit (std::uint64_t hardwareId) { return Vexa2Simulation::unplugUnit (hardwareId); }
    static bool setUnitOnline (std::uint64_t hardwareId, bool online)
    {
        return Vexa2Simulation::setUnitOnline (hardwareId, online);
    }
    static bool setLiveMeters (std::uint64_t hardwareId, bool live)
    {
        return Vexa2Simulation::setLiveMeters (hardwareId, live);
    }
    static bool setStatusWord (std::uint64_t hardwareId, int index, std::uint32_t value)
    {
        return Vexa2Simulation::setStatusWord (hardwareId, index, value);
    }
    /* The optional keeps an empty answer apart from a stored word of 0, so test has_value before
       comparing. */
    static std::optional<std::uint32_t> getStatusWord (std::uint64_t hardwareId, int index)
    {
        return Vexa2Simulation::getStatusWord (hardwareId, index);
    }
    /* The function is kept as a std::function, so anything it captures by reference must live as
       long as it may still be called. */
    static void setMeterClock (std::function<double()> milliseconds)
    {
        Vexa2Simulation::setMeterClock (std::move (milliseconds));
    }
    static std::optional<std::uint32_t> getDeviceParam (std::uint64_t hardwareId, std::uint32_t parameter)
    {
        return Vexa2Simulation::getDeviceParam (hardwareId, parameter);
    }
    static std::optional<std::uint32_t> getChannelParam (std::uint64_t hardwareId, std::uint32_t channel,
                                                         std::uint32_t parameter)
    {
        return Vexa2Simulation::getChannelParam (hardwareId, channel, parameter);
    }
    /* The bus ID and side are signed, unlike the input, so negative values pass through unchanged. */
    static std::optional<float> getMixerBusParam (std::uint64_t hardwareId, std::uint32_t input, std::int32_t busId,
                                                  std::int32_t side)
    {
        return Vexa2Simulation::getMixerBusParam (hardwareId, input, busId, side);
    }
    static std::optional<std::uint32_t> getDeviceSampleRate (std::uint64_t hardwareId)
    {
        return Vexa2Simulation::getDeviceSampleRate (hardwareId);
    }
    static std::uint32_t getPowerState() { return Vexa2Simulation::getPowerState(); }
    static std::optional<std::uint32_t> getDelayCompensation() { return Vexa2Simulation::getDelayCompensation(); }
    static void clearResult (Call call) { Vexa2Simulation::clearResult (call); }
    static void setOpenFails (bool fails) { Vexa2Simulation::setOpenFails (fails); }
    static int getOpenCount() { return Vexa2Simulation::getOpenCount(); }
    static int getLiveDriverCount() { return Vexa2Simulation::getLiveDriverCount(); }
    static bool getLastOpenKind() { return Vexa2Simulation::getLastOpenKind(); }
};
