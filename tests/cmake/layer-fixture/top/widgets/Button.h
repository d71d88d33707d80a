#pragma once

#include "top/frame/Frame.h"
