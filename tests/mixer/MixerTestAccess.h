#pragma once

// The test accessors of a layer's classes and the helper that reaches them.

#include "tests/support/TestAccess.h"

#include "tests/mixer/devices/IdentifyLEDSequencerTestAccess.h"
#include "tests/mixer/devices/MixerDeviceListTestAccess.h"
#include "tests/mixer/objects/CMxAuxBusTestAccess.h"
#include "tests/mixer/objects/CMxInputTestAccess.h"
#include "tests/mixer/objects/CMxRootTestAccess.h"
#include "tests/mixer/plugins/CMxPluginHelperGraphTestAccess.h"
#include "tests/mixer/plugins/CMxPluginHelperTestAccess.h"
