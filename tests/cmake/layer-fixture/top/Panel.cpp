#include "low/Clock.h"
#include "top/frame/Frame.h"
