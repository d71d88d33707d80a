#pragma once

#include "ui/automation/JSrvr_Server.h"

/** What JSrvr_Server keeps for its tests. */
struct JSrvr_Server::TestAccess
{
    JSrvr_Server& self;

    void setPort (int newPort) { self.setPort (newPort); }
};
