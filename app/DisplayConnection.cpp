// The X11 declarations come with the framework's module only when asked for before its first inclusion.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "DisplayConnection.h"

#include "platform/desktop/X11DisplayLoss.h"

#include <cstdlib>
#include <optional>
#include <string>

void DisplayConnection::open (std::function<int()> onLost)
{
    if (juce::XWindowSystem::getInstanceWithoutCreating() == nullptr)
    {
        const char* named = std::getenv ("DISPLAY");
        const std::optional<std::string> previous =
            named != nullptr ? std::optional<std::string> (named) : std::nullopt;

        // The window system tries once, when it is made: a name no display can have leaves it without one.
        if (! previous.has_value() || previous->empty())
            ::setenv ("DISPLAY", ":none", 1);

        juce::XWindowSystem::getInstance();

        if (! previous.has_value())
            ::unsetenv ("DISPLAY");
        else
            ::setenv ("DISPLAY", previous->c_str(), 1);
    }

    // After the window system, which installs its own handler when it is made.
    X11DisplayLoss::install (std::move (onLost));
    X11DisplayLoss::watch (juce::XWindowSystem::getInstance()->getDisplay());
}

void DisplayConnection::endWithoutMessageThread()
{
    X11DisplayLoss::cutFromAnotherThread();
}

void DisplayConnection::close()
{
    X11DisplayLoss::uninstall();
}
