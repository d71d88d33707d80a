#include "Rack_HideApplication.h"

#include "platform/log/ProgramLog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace
{
std::vector<juce::Component::SafePointer<juce::Component>> hiddenWindows;
} // namespace

void Rack_HideApplication()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
    {
        if (auto* window = dynamic_cast<juce::TopLevelWindow*> (desktop.getComponent (i));
            window != nullptr && window->isVisible())
        {
            window->setVisible (false);
            hiddenWindows.emplace_back (window);
        }
    }

    // With no window left the program runs on for its clients: the user is told how to reach it.
    ProgramLog::trace ("***** Korvala's windows are closed and it runs on: a later launch (korvala) shows them "
                       "again, korvala -quit ends it");
}

void Rack_ShowApplication()
{
    // Back to front, the order they were hidden in reversed.
    for (auto it = hiddenWindows.rbegin(); it != hiddenWindows.rend(); ++it)
        if (auto* window = it->getComponent())
            window->setVisible (true);

    hiddenWindows.clear();
}
