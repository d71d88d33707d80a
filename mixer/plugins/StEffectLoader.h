#pragma once

#include "mixer/plugins/PluginInstancePtr.h"

#include <functional>
#include <memory>
#include <vector>

class CMxEffect;

/** A scope in which insert effects defer their plug-ins and power to its end, so a session load creates every
    plug-in first, then puts each into its chain, then switches them on.

    An activated loader becomes the current one (loaders nest; the end of one makes the previous current again).
    While a loader is current, an effect's session element records its new plug-in here instead of assigning it,
    and switching an effect on records "on" and stores off. At the end the recorded plug-ins are assigned and then
    the recorded powers set, each in the order of the effects' object ids. Message thread only.
*/
class StEffectLoader
{
public:
    /** Becomes the current loader when activate is true. */
    explicit StEffectLoader (bool activate);

    /** Ends the scope (ApplyDeferred) when it was activated. */
    ~StEffectLoader();

    /** The current loader, or null. */
    static StEffectLoader* GetCurrent();

    /** True while a loader is current. */
    static bool IsActive() { return GetCurrent() != nullptr; }

    /** Records the plug-in an effect is to get at the end; a plug-in recorded earlier for it is deleted. */
    void DeferInstance (CMxEffect* effect, PluginInstancePtr plugin);

    /** Records the power an effect is to get at the end, replacing one recorded earlier. */
    void DeferPower (CMxEffect* effect, int power);

    /** Makes the previous loader current again, then assigns the recorded plug-ins, then sets the recorded
        powers. */
    void ApplyDeferred();

    /** Drops everything recorded for an effect being destroyed, in every loader that holds it. */
    static void Forget (CMxEffect* effect);

    /** Runs a session tree load inside a chain batch and, when objects are reused (create false), an activated
        loader: the scope that session loads open around reading a tree. */
    static void RunTreeLoad (bool create, const std::function<void()>& load);

private:
    struct PendingInstance
    {
        CMxEffect* effect;
        PluginInstancePtr plugin;
    };

    struct PendingPower
    {
        CMxEffect* effect;
        int power;
    };

    void ForgetHere (CMxEffect* effect);

    StEffectLoader* previous = nullptr;
    bool activated;
    std::vector<PendingInstance> instances;
    std::vector<PendingPower> powers;

    StEffectLoader (const StEffectLoader&) = delete;
    StEffectLoader& operator= (const StEffectLoader&) = delete;
};
