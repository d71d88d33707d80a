#pragma once

#include "mid/objects/Root.h"
