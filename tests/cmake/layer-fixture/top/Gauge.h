#pragma once

#include "low/Clock.h"
