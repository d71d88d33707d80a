#pragma once

// The test accessors of a layer's classes and the helper that reaches them.

#include "tests/support/TestAccess.h"

#include "tests/model/EngineServicesTestAccess.h"
#include "tests/model/GlobalSettingsTestAccess.h"
#include "tests/model/SessionLimitsTestAccess.h"
