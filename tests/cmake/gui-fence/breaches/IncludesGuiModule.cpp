// refused: juce_gui_basics/juce_gui_basics.h: No such file or directory
#include <juce_gui_basics/juce_gui_basics.h>
