#pragma once

#include "mixer/plugins/PluginEditorHolder.h"

/** The base of the rack's plug-in viewports: a holder of plug-in editors that the engine knows from the viewport's
    construction to its destruction, so that the engine can have every live viewport drop its editors of a
    plug-in before the plug-in goes. Message thread only.
*/
class PlugInsViewportBase : public PluginEditorHolder
{
public:
    PlugInsViewportBase();
    ~PlugInsViewportBase() override;

private:
    PlugInsViewportBase (const PlugInsViewportBase&) = delete;
    PlugInsViewportBase& operator= (const PlugInsViewportBase&) = delete;
};
