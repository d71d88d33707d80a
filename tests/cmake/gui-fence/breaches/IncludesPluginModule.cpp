// refused: juce_audio_processors/juce_audio_processors.h: No such file or directory
#include <juce_audio_processors/juce_audio_processors.h>
