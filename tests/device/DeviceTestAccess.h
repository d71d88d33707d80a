#pragma once

// The test accessors of a layer's classes and the helper that reaches them.

#include "tests/support/TestAccess.h"

#include "tests/device/CVexa2InfoTestAccess.h"
#include "tests/device/Vexa2BusBandwidthListTestAccess.h"
#include "tests/device/Vexa2BusBandwidthMeterDataTestAccess.h"
