/*
 * Gives the program's icon to its native windows, both those already open and those reported
 * later. The constructor registers giveIcon as the callback for new windows, builds the icon data
 * once and then goes through the existing peers.
 */
#include "ui/window/ProgramWindowIcon.h"

#include "ui/look/ArtworkResources.h"

ProgramWindowIcon::ProgramWindowIcon()
{
    // The window system made the window before this hears of it, on the same thread: its peer is there.
    if (! windows.start ([this] (unsigned long window) { giveIcon (reinterpret_cast<void*> (window)); }))
        return;

    const auto image = getIcon();

    if (! image.isValid())
        return;

    // The data is the width, the height and then one ARGB value per pixel, row by row; a 128 by
    // 128 picture makes 16386 entries.
    icon = { (unsigned long) image.getWidth(), (unsigned long) image.getHeight() };

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            icon.push_back (image.getPixelAt (x, y).getARGB());

    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        giveIcon (juce::ComponentPeer::getPeer (i)->getNativeHandle());
}

juce::Image ProgramWindowIcon::getIcon()
{
    const auto data = ArtworkResources::find ("korvala_icon_128.png");
    return data.isValid() ? juce::ImageCache::getFromMemory (data.bytes, data.size) : juce::Image();
}

void ProgramWindowIcon::giveIcon (void* nativeWindow)
{
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
    {
        auto* peer = juce::ComponentPeer::getPeer (i);

        // Windows without a JUCE peer and temporary ones, such as menus, get no icon.
        if (peer->getNativeHandle() == nativeWindow
            && (peer->getStyleFlags() & juce::ComponentPeer::windowIsTemporary) == 0)
        {
            windows.setIcon (reinterpret_cast<unsigned long> (nativeWindow), icon);
            return;
        }
    }
}
