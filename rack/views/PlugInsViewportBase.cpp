/*
 * Keeps each viewport registered with PluginEditorHolder from construction to destruction.
 */
#include "rack/views/PlugInsViewportBase.h"

PlugInsViewportBase::PlugInsViewportBase()
{
    PluginEditorHolder::add (*this);
}

PlugInsViewportBase::~PlugInsViewportBase()
{
    PluginEditorHolder::remove (*this);
}
