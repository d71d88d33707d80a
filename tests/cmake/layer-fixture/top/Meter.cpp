#include "top/Gauge.h"
