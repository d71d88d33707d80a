#pragma once

#include "rack/client/Rack_FileList.h"

/** What Rack_FileList keeps for its tests. */
struct Rack_FileList::TestAccess
{
    Rack_FileList& self;

    const std::vector<TopEntry>& GetEntries() const noexcept { return self.GetEntries(); }
};
