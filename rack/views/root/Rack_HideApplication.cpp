#include "Rack_HideApplication.h"

#include <juce_gui_basics/juce_gui_basics.h>

void Rack_HideApplication()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* window = dynamic_cast<juce::TopLevelWindow*> (desktop.getComponent (i)))
            window->setVisible (false);
}
