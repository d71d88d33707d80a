#pragma once

#include "tests/rack/views/RackCommandRecorder.h"
#include "tests/rack/views/RackMixerTreeFixture.h"

#include "rack/views/bridges/Rack_MeterBridge_OpenGL.h"
#include "rack/views/framework/Rack_CommandID.h"

#include <vector>

/** A window's document over a mixer tree without a server (edits change the mirror only), with its commands
    recorded and the bridges drawn in 2D; helpers fill slots and press the mouse on a component. */
class OverviewFixture : public RackMixerTreeFixture
{
protected:
    OverviewFixture() { Rack_MeterBridge_OpenGL::SetOpenGLEnabled (false); }

    ~OverviewFixture() override
    {
        document->commandManager.setFirstCommandTarget (nullptr);
        Rack_MeterBridge_OpenGL::SetOpenGLEnabled (true);
    }

    /** Fills a channel's slots from one letter per slot ("." empty); upper case is powered. */
    void fill (int channel, const char* slots)
    {
        for (int slot = 0; slots[slot] != 0; ++slot)
        {
            const auto c = slots[slot];
            session.SetEffectName (channel, slot,
                                   c == '.' ? juce::String() : juce::String::charToString (c).toUpperCase(), false);
            session.SetEffectPower (channel, slot, juce::CharacterFunctions::isUpperCase (c), false);
        }
    }

    /** A channel's slots in the form fill() takes. */
    juce::String slots (int channel) const
    {
        juce::String text;

        for (int slot = 0; slot < session.GetNumInsertSlots(); ++slot)
        {
            const auto name = session.GetEffectName (channel, slot);
            text += name.isEmpty() ? "." : (session.IsEffectPowered (channel, slot) ? name : name.toLowerCase());
        }

        return text;
    }

    static juce::MouseEvent mouse (juce::Component& component, juce::Point<float> position, int clicks = 1,
                                   juce::ModifierKeys mods = {})
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0, 0, 0, 0,
                                 &component, &component, juce::Time::getCurrentTime(), position,
                                 juce::Time::getCurrentTime(), clicks, false);
    }

    /** Presses at the first point, drags through the others and releases at the last. */
    static void drag (juce::Component& component, std::initializer_list<juce::Point<float>> points)
    {
        const auto* p = points.begin();
        component.mouseDown (mouse (component, *p));

        for (auto* q = p + 1; q != points.end(); ++q)
            component.mouseDrag (mouse (component, *q));

        component.mouseUp (mouse (component, *(points.end() - 1)));
    }

    /** The commands performed once the posted ones have run. */
    std::vector<int> postedCommands()
    {
        pumpPendingMessages();
        auto result = recorder.performed;
        recorder.performed.clear();
        return result;
    }

    std::unique_ptr<Rack_Document> document = makeDocument();
    RackCommandRecorder recorder { document->commandManager };
};
