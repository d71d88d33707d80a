#pragma once

#include "platform/desktop/X11HotKeySource.h"

/** What X11HotKeySource keeps for its tests. */
struct X11HotKeySource::TestAccess
{
    const X11HotKeySource& self;

    bool isGrabbed (int hotKeyId) const { return self.isGrabbed (hotKeyId); }
};
