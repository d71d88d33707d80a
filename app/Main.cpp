#include "PlaceholderApplication.h"

START_JUCE_APPLICATION (PlaceholderApplication)
