#pragma once

#include "ui/strip/FaderScale.h"

/** What FaderScale keeps for its tests. */
struct FaderScale::TestAccess
{
    const FaderScale& self;

    const std::vector<Mark>& getMarks() const { return self.getMarks(); }
};
