/*
 * Lets a receiver of rack news override just the callbacks it needs, on top of those it inherits
 * from Rack_Listener. The arguments tell what changed, by channel, by channel and slot or by
 * mixer, and not the new value, so a receiver has to read that from where it is kept. Callbacks
 * without arguments concern the rack as a whole.
 */
#pragma once

#include "rack/client/Rack_Listener.h"

/** Hears of changes of the mirrored session values and of the rack's connection. Every callback does nothing
    by default. Keyed callbacks run under the lock of the value's store. */
class Rack_Session_Listener : public Rack_Listener
{
public:
    virtual void dirtyChanged() {}
    virtual void sampleRateChanged() {}
    virtual void clockSourceChanged() {}
    virtual void clockLockedChanged() {}
    virtual void tempoChanged() {}
    virtual void maxDelayCompChanged() {}
    virtual void firstMADIChannelBlockIndexChanged() {}
    virtual void controlsModeChanged() {}
    /* The cast to void marks the argument as unused on purpose, so its name can stay in the
       signature without a compiler warning. */
    virtual void channelNameChanged (int channel) { (void) channel; }
    virtual void stereoChanged (int channel) { (void) channel; }
    virtual void effectNameChanged (int channel, int slot) { (void) channel, (void) slot; }
    virtual void effectPowerChanged (int channel, int slot) { (void) channel, (void) slot; }
    virtual void effectInstanceChanged (int channel, int slot) { (void) channel, (void) slot; }
    virtual void effectStatusChanged (int channel, int slot) { (void) channel, (void) slot; }
    virtual void connectionChanged() {}
    virtual void taperedLevelChanged (int channel, bool isGain) { (void) channel, (void) isGain; }
    virtual void levelChanged (int channel, bool isGain) { (void) channel, (void) isGain; }
    virtual void isolateChanged (int channel) { (void) channel; }
    virtual void delayCompGroupChanged (int channel) { (void) channel; }
    virtual void latencyChanged (int channel) { (void) channel; }
    virtual void deviceOnlineChanged (int mixer) { (void) mixer; }
    virtual void deviceNameChanged (int mixer) { (void) mixer; }
};
