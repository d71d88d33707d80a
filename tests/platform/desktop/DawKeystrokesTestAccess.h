#pragma once

#include "platform/desktop/DawKeystrokes.h"

/** What DawKeystrokes keeps for its tests. */
struct DawKeystrokes::TestAccess
{
    static void setTarget (std::unique_ptr<KeystrokeTarget> target) { DawKeystrokes::setTarget (std::move (target)); }
};
