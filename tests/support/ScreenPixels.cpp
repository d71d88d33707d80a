#include "ScreenPixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

juce::Image grabScreenArea (juce::Rectangle<int> area)
{
    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr || area.isEmpty())
    {
        if (display != nullptr)
            XCloseDisplay (display);

        return {};
    }

    juce::Image result;

    if (XImage* x = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(), (unsigned) area.getWidth(),
                               (unsigned) area.getHeight(), AllPlanes, ZPixmap))
    {
        result = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);

        for (int y = 0; y < area.getHeight(); ++y)
            for (int xPos = 0; xPos < area.getWidth(); ++xPos)
            {
                const auto pixel = XGetPixel (x, xPos, y);
                result.setPixelAt (xPos, y, juce::Colour ((juce::uint8) ((pixel >> 16) & 0xff), (juce::uint8) ((pixel >> 8) & 0xff),
                                                          (juce::uint8) (pixel & 0xff)));
            }

        XDestroyImage (x);
    }

    XCloseDisplay (display);
    return result;
}
