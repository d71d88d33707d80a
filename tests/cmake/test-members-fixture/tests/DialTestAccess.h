/*
 * Defines accessors that refer to a Dial or Widget without owning it.
 */
#pragma once

#include "platform/Dial.h"

struct Dial::TestAccess final : DialBase
{
    Dial& self;
};

struct Widget::TestAccess
{
    Widget& self;

    void resetForTests() { self.resetForTests(); }
};
