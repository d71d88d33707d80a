#pragma once

#include <cstdint>

class CVexa2Info;

/** Blinks a unit's front-panel LEDs so the user can tell which physical unit a mixer belongs to.

    Start arms a fixed series of LED modes (device parameter 29); the root calls Step on every 20 ms tick, which
    sends the next mode once the current step's time has run. The sequence takes about 1.5 s and leaves the unit
    in mode 0. Message thread only.
*/
class IdentifyLEDSequencer
{
public:
    /** The device parameter that carries a unit's LED mode. */
    static constexpr uint32_t kLEDModeParameter = 29;

    /** Stores the driver client the modes are sent through (null: every send answers -9). */
    void SetDriver (CVexa2Info* driver) noexcept { info = driver; }

    /** The driver client the modes are sent through. */

    /** Starts (or restarts) the sequence for a real unit; other ids are ignored. */
    void Start (uint64_t hardwareId);

    /** Sends the next mode once the current step's time has passed; ends the sequence at its end marker. */
    void Step();

    /** Stops a running sequence and sends one mode to a unit at once (any id). */
    void SetLEDMode (uint64_t hardwareId, int32_t mode);

    /** True while a sequence runs. */
    bool IsRunning() const noexcept { return stepIndex >= 0; }

private:
    int32_t SendMode (uint64_t hardwareId, int32_t mode);

    int32_t duration = 0;
    int32_t stepIndex = -1;
    uint64_t unit = 0;
    uint64_t stepStart = 0;
    CVexa2Info* info = nullptr;

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The unit being blinked; 0 while idle. */
    uint64_t GetUnit() const noexcept { return unit; }
};
