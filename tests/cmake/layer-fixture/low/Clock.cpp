#include "Clock.h"

#include "mid/Mixer.h"
