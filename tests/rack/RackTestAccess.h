#pragma once

// The test accessors of a layer's classes and the helper that reaches them.

#include "TestAccess.h"

#include "tests/rack/client/Ntwk_Socket_SetMgrTestAccess.h"
#include "tests/rack/client/Rack_BroadcasterTestAccess.h"
#include "tests/rack/client/Rack_ClientTestAccess.h"
#include "tests/rack/client/Rack_FileListTestAccess.h"
#include "tests/rack/client/Rack_ListenerTestAccess.h"
#include "tests/rack/client/Rack_MIDITestAccess.h"
#include "tests/rack/client/Rack_MixerPathsTestAccess.h"
#include "tests/rack/client/Rack_Path_ListenerTestAccess.h"
#include "tests/rack/client/Rack_PlugInImagesTestAccess.h"
#include "tests/rack/client/Rack_SessionDataTestAccess.h"
#include "tests/rack/client/Rack_SessionTestAccess.h"
#include "tests/rack/client/Rack_SnapshotsTestAccess.h"
#include "tests/rack/client/Rack_ValueMapTestAccess.h"
#include "tests/rack/views/channel/Rack_ChannelHeaderTestAccess.h"
#include "tests/rack/views/channel/Rack_ChannelSettingsTestAccess.h"
#include "tests/rack/views/channel/Rack_ChannelTestAccess.h"
#include "tests/rack/views/framework/Rack_SelectionTestAccess.h"
#include "tests/rack/views/info/Rack_GetTempoDialogTestAccess.h"
#include "tests/rack/views/info/Rack_InfoSectionTestAccess.h"
#include "tests/rack/views/widgets/Rack_HoverPopupTestAccess.h"
#include "tests/rack/views/widgets/Rack_ImagesTestAccess.h"
#include "tests/rack/views/widgets/Rack_Ordered_ViewTestAccess.h"
#include "tests/rack/views/widgets/Rack_TextureImageTestAccess.h"
