#pragma once

#include "model/CMxObject.h"

/** How a settings page refreshes its controls from the mixer model. */
class VexaSettingsMixerServerUpdateCallback
{
public:
    /** Refreshes the page's controls for a unit (a kMixer object; null when no unit is bound); true when done. */
    virtual bool mixerServerUpdate (DMixer::CMxObject* mixer) = 0;

protected:
    ~VexaSettingsMixerServerUpdateCallback() = default;
};
