#pragma once

#include "ui/widgets/Filmstrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

/** A mouse event on a component, pressed at downPosition, with the given modifiers; the time makes each wheel
    event count as new. */
inline juce::MouseEvent mouseEventOn (juce::Component& component, juce::Point<float> position,
                                      juce::Point<float> downPosition, juce::ModifierKeys modifiers = {},
                                      bool dragged = false, juce::Time time = juce::Time::getCurrentTime())
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                             time, downPosition, time, 1, dragged);
}

/** Presses, drags through the points and releases, as the framework would deliver it. */
inline void pressDragRelease (juce::Component& component, juce::Point<float> from,
                              std::initializer_list<juce::Point<float>> path, juce::ModifierKeys modifiers = {})
{
    const auto held = modifiers.withFlags (juce::ModifierKeys::leftButtonModifier);
    component.mouseDown (mouseEventOn (component, from, from, held));
    auto last = from;

    for (const auto& point : path)
    {
        component.mouseDrag (mouseEventOn (component, point, from, held, true));
        last = point;
    }

    component.mouseUp (mouseEventOn (component, last, from, modifiers, path.size() > 0));
}

/** A component's picture at its size; written as a PNG three times as large into $KORVALA_SNAPSHOT_DIR when that
    is set, so people can look at it. */
inline juce::Image snapshotOf (juce::Component& component, const juce::String& name)
{
    const auto image = component.createComponentSnapshot (component.getLocalBounds());

    if (const auto* folder = std::getenv ("KORVALA_SNAPSHOT_DIR"))
    {
        const auto file = juce::File (folder).getChildFile (name + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (
            component.createComponentSnapshot (component.getLocalBounds(), true, 3.0f), out);
    }

    return image;
}

/** A filmstrip of frames of one colour each, stacked vertically; the data stays alive with the strip. */
class ColourStrip
{
public:
    ColourStrip (int frameWidth, int frameHeight, std::initializer_list<juce::Colour> colours)
    {
        juce::Image image (juce::Image::ARGB, frameWidth, frameHeight * (int) colours.size(), true);
        {
            juce::Graphics g (image);
            int frame = 0;

            for (const auto& colour : colours)
            {
                g.setColour (colour);
                g.fillRect (0, frameHeight * frame++, frameWidth, frameHeight);
            }
        }

        juce::MemoryOutputStream out (png, false);
        juce::PNGImageFormat().writeImageToStream (image, out);
        out.flush();
        strip = new juce::Filmstrip (png.getData(), (juce::int32) png.getSize(), frameWidth, frameHeight);
    }

    juce::Filmstrip::Ptr strip;

private:
    juce::MemoryBlock png;
};
