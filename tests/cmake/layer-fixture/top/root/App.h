#pragma once

#include "top/Window.h"
#include "top/frame/Frame.h"
