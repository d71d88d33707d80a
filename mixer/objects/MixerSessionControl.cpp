/*
 * Looks the control up on every call, so a change of the installed one shows at once.
 */
#include "mixer/objects/MixerSessionControl.h"

#include "model/EngineServices.h"

#include <juce_events/juce_events.h>

MixerSessionControl& MixerSessionControl::get()
{
    static MixerSessionControl defaults;
    const auto& installed = EngineServices::Get().sessionControl;
    return installed != nullptr ? *installed : defaults;
}
