// The X11 declarations come with the framework's module only when asked for before its first inclusion.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/window/DialogWindowHints.h"

namespace
{
::Window handleOf (const juce::Component& component)
{
    // A component has a peer only once it is on the desktop; 0 stands for no window.
    auto* peer = component.getPeer();
    return peer != nullptr ? (::Window) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
}
} // namespace

juce::Component* DialogWindowHints::findParent (const juce::Component& dialog, juce::Component* owner)
{
    // An owner that sits inside the dialog itself, or whose top-level window is not on the
    // desktop, falls through to the active window.
    if (owner != nullptr)
        if (auto* top = owner->getTopLevelComponent(); top != &dialog && top->isOnDesktop())
            return top;

    auto* active = juce::TopLevelWindow::getActiveTopLevelWindow();
    return active != nullptr && active != &dialog && active->isOnDesktop() ? active : nullptr;
}

void DialogWindowHints::apply (juce::Component& dialog, juce::Component* owner)
{
    // Uses the X connection only if one already exists, and never opens one.
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;
    const auto window = handleOf (dialog);

    if (display == nullptr || window == 0)
        return;

    auto& x = *juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto title = dialog.getName().toStdString();
    // Format 8 makes the length a count of bytes, so the title goes without its terminating null.
    x.xChangeProperty (display, window, x.xInternAtom (display, "_NET_WM_NAME", False),
                       x.xInternAtom (display, "UTF8_STRING", False), 8, PropModeReplace,
                       reinterpret_cast<const unsigned char*> (title.data()), (int) title.size());

    if (auto* parent = findParent (dialog, owner))
    {
        // Xlib reads format 32 data as an array of longs, which is the size of a Window, so the
        // local's address can be passed with a count of 1.
        auto parentWindow = handleOf (*parent);
        x.xChangeProperty (display, window, XA_WM_TRANSIENT_FOR, XA_WINDOW, 32, PropModeReplace,
                           reinterpret_cast<const unsigned char*> (&parentWindow), 1);
    }
}
