#pragma once

// The test accessors of a layer's classes and the helper that reaches them.

#include "tests/support/TestAccess.h"

#include "tests/engine/SessionFileManagerTestAccess.h"
