#pragma once

#include <cstdint>

class CVexa2Info;

/** The process-wide token through which the mixer objects send parameters to their units.

    MixerServer::AcquireDriverRef makes the one proxy over the shared driver client; its operations forward to
    that client and answer its result unchanged (-9 while no driver is open). Unit writes of the root, the mixers
    and the channels all pass here, addressed by the mixer's hardware id.
*/
class CVexa2InfoDebugProxy
{
public:
    /** A proxy over the shared driver client (not owned; the mixer server gives its references back). */
    explicit CVexa2InfoDebugProxy (CVexa2Info* driver);

    /** The shared driver client behind the proxy, for the calls that are not unit writes (rate, block size,
        delay compensation, device records). */
    CVexa2Info* GetDriver() const noexcept { return info; }

    /** Sets one device parameter of a unit. */
    int32_t SetDeviceParam (int64_t hardwareId, uint32_t parameter, uint32_t value);

    /** Sets one channel parameter of a unit; a float travels as its 32-bit pattern. */
    int32_t SetChannelParam (int64_t hardwareId, uint32_t channel, uint32_t parameter, uint32_t value);

    /** Sets mixer-bus gains of one channel of a unit (count settings of bus id, side and linear gain). */
    int32_t SetMixerBusParams (int64_t hardwareId, uint32_t channel, const int32_t* busIds, uint32_t count,
                               const int32_t* sides, const float* values);

    /** Sets a unit's clock: a rate in Hz, 0x80000000 | rate code, or 0x40000000 | hardware clock code. */
    int32_t SetDeviceSampleRate (int64_t hardwareId, uint32_t value);

private:
    CVexa2Info* info;
};
