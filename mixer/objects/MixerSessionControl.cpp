#include "mixer/objects/MixerSessionControl.h"

#include <juce_events/juce_events.h>

namespace
{
std::unique_ptr<MixerSessionControl>& installedControl()
{
    static std::unique_ptr<MixerSessionControl> control;
    return control;
}
} // namespace

MixerSessionControl& MixerSessionControl::get()
{
    JUCE_ASSERT_MESSAGE_THREAD
    static MixerSessionControl defaults;
    auto& installed = installedControl();
    return installed != nullptr ? *installed : defaults;
}

std::unique_ptr<MixerSessionControl> MixerSessionControl::install (std::unique_ptr<MixerSessionControl> control)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto previous = std::move (installedControl());
    installedControl() = std::move (control);
    return previous;
}
