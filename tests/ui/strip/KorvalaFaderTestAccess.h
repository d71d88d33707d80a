#pragma once

#include "ui/strip/KorvalaFader.h"

/** What KorvalaFader keeps for its tests. */
struct KorvalaFader::TestAccess
{
    KorvalaFader& self;

    bool isPressed() const { return self.isPressed(); }
};
