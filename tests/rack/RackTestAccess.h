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
#include "tests/rack/views/bridges/Rack_FaderBridgeTestAccess.h"
#include "tests/rack/views/bridges/Rack_FaderBridge_OpenGLTestAccess.h"
#include "tests/rack/views/bridges/Rack_FaderTestAccess.h"
#include "tests/rack/views/bridges/Rack_MeterBridgeTestAccess.h"
#include "tests/rack/views/bridges/Rack_MeterBridge_OpenGLTestAccess.h"
#include "tests/rack/views/bridges/Rack_MeterTestAccess.h"
