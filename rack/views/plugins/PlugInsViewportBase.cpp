#include "rack/views/plugins/PlugInsViewportBase.h"

PlugInsViewportBase::PlugInsViewportBase()
{
    PluginEditorHolder::add (*this);
}

PlugInsViewportBase::~PlugInsViewportBase()
{
    PluginEditorHolder::remove (*this);
}
