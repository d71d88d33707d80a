#include "mixer/objects/MixerSessionControl.h"

#include "model/EngineServices.h"

#include <juce_events/juce_events.h>

MixerSessionControl& MixerSessionControl::get()
{
    JUCE_ASSERT_MESSAGE_THREAD
    static MixerSessionControl defaults;
    const auto& installed = EngineServices::Get().sessionControl;
    return installed != nullptr ? *installed : defaults;
}
