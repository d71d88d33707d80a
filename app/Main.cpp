#include "VexaKorvalaApp.h"

START_JUCE_APPLICATION (VexaKorvalaApp)
