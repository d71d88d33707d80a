#pragma once

#include "mid/objects/Root.h"
#include "mid/devices/Units.h"
