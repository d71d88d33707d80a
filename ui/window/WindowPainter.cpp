// The X11 declarations come with the framework's module only when asked for before its first inclusion.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/window/WindowPainter.h"

void WindowPainter::paintNow (juce::Component& window)
{
    auto* peer = window.getPeer();

    if (peer == nullptr)
        return;

    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;

    if (display == nullptr)
        return;

    const auto handle = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    auto& x = *juce::X11Symbols::getInstance();

    // A window whose previous picture the server has not taken yet paints nothing: collect those answers first.
    // All of it is painted: where a menu or dialog just closed, the server's request to paint has not been read.
    x.xSync (display, False);
    window.repaint();
    system->processPendingPaintsForWindow (handle);
    peer->performAnyPendingRepaintsNow();
    x.xSync (display, False);
}
