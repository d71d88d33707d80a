#pragma once

#include "top/widgets/Button.h"
