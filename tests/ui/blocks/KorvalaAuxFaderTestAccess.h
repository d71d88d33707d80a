#pragma once

#include "ui/blocks/KorvalaAuxFader.h"

/** What KorvalaAuxFader keeps for its tests. */
struct KorvalaAuxFader::TestAccess
{
    KorvalaAuxFader& self;

    const FaderScale* getScale() const { return self.getScale(); }
};
