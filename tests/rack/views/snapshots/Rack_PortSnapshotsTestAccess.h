/*
 * Hands tests the waiting button and the volume list, which is static and therefore shared by all
 * dialogs.
 */
#pragma once

#include "rack/views/snapshots/Rack_PortSnapshots.h"

/** What Rack_PortSnapshots keeps for its tests. */
struct Rack_PortSnapshots::TestAccess
{
    Rack_PortSnapshots& self;

    static Rack_FileList& GetVolumeList() { return Rack_PortSnapshots::GetVolumeList(); }
    Rack_TextButton* GetWaitingButton() const noexcept { return self.GetWaitingButton(); }
};
