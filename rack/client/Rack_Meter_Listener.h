#pragma once

/** Hears that a mirrored meter value changed: the level, peak or clip of a channel. Meters change many times a
    second, so they have this list of their own instead of the session listeners'. Message thread only. */
class Rack_Meter_Listener
{
public:
    virtual ~Rack_Meter_Listener() = default;

    virtual void meterChanged (int channel) = 0;
};
