#include "low/Clock.h"
#include "top/root/App.h"
