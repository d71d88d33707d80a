#pragma once

#include "mid/devices/Units.h"
#include "mid/commands/Registry.h"
