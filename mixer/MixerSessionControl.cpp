/*
 * Keeps one replaceable session control for the process: callers get the installed object, or a
 * built-in default while none is installed.
 */
#include "mixer/MixerSessionControl.h"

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
    static MixerSessionControl defaults;
    auto& installed = installedControl();
    return installed != nullptr ? *installed : defaults;
}

// Null brings the default back. The caller owns the returned object, so references obtained from
// get() last only as long as it is kept.
std::unique_ptr<MixerSessionControl> MixerSessionControl::install (std::unique_ptr<MixerSessionControl> control)
{
    auto previous = std::move (installedControl());
    installedControl() = std::move (control);
    return previous;
}
