/*
 * Plays a left-button drag on a component as a press, a run of drags and a release. The execute
 * method checks the request and works out both end points while the caller waits, then queues the
 * events and returns, so its result says nothing about how the component reacted. The queued part
 * holds only a SafePointer and the two points, and tests the component again before using it,
 * since it may be gone or blocked by then.
 */
#include "JSrvr_Command_Drag.h"

#include "ui/automation/JSrvr_Maps.h"
#include "ui/automation/JSrvr_PropertyID.h"
#include "ui/automation/JSrvr_ScreenLimits.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// A whole-pixel coordinate of the data, or the fallback when it has none; false when it is out of reach.
bool coordinate (const juce::var& data, const char* name, bool horizontal, float fallback, float& result)
{
    const auto value = JSrvr_ScreenLimits::positionIn (data, name, horizontal, fallback);

    if (! value)
        return false;

    result = (float) (int) *value;
    return true;
}

// Every event repeats the position and time of the press, from which JUCE works out the drag
// distance and how long the button was held.
juce::MouseEvent eventAt (juce::Component& component, juce::Point<float> position, juce::Point<float> downPosition,
                          juce::Time downTime, bool dragged)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, juce::Time::getCurrentTime(),
                             downPosition, downTime, 1, dragged);
}
} // namespace

JSrvr_Command_Drag::JSrvr_Command_Drag()
    : JSrvr_Command ("drag")
{
}

void JSrvr_Command_Drag::usage (juce::DynamicObject& result)
{
    JSrvr_Command::usage (result);
    result.setProperty ("path", "<component path>");
    result.setProperty ("x", "<X Location>");
    result.setProperty ("y", "<Y Location>");
    result.setProperty ("toX", "<X Destination>");
    result.setProperty ("toY", "<Y Destination>");
}

int JSrvr_Command_Drag::execute (const juce::var& data)
{
    if (! data.isObject())
        return kJSrvrNotSupported;

    auto* component = JSrvr_Maps::findComponent (data["path"].toString());

    if (component == nullptr || ! reachesAsAClick (*component))
        return kJSrvrNotSupported;

    juce::Point<float> from, to;

    // The order matters: the destination falls back to the start, so from must be filled first. On
    // a 200 by 100 component with only toX = 180 given, from is (100, 50) and to is (180, 50).
    if (! coordinate (data, "x", true, (float) (component->getWidth() / 2), from.x)
        || ! coordinate (data, "y", false, (float) (component->getHeight() / 2), from.y)
        || ! coordinate (data, "toX", true, from.x, to.x) || ! coordinate (data, "toY", false, from.y, to.y))
        return kJSrvrNotSupported;

    juce::MessageManager::callAsync (
        [target = juce::Component::SafePointer<juce::Component> (component), from, to]
        {
            // Any event may delete the component (a release that closes what it is on).
            const auto downTime = juce::Time::getCurrentTime();

            // A window that became modal meanwhile blocks the drag as it would the mouse.
            if (target == nullptr || ! reachesAsAClick (*target))
                return;

            target->mouseDown (eventAt (*target, from, from, downTime, false));
            const bool moves = from != to;

            // The last step lands exactly on the destination: from x = 100 to x = 180 the drags
            // fall at 110, 120 and so on up to 180.
            for (int step = 1; moves && step <= steps && target != nullptr; ++step)
                target->mouseDrag (
                    eventAt (*target, from + (to - from) * ((float) step / (float) steps), from, downTime, true));

            // Without movement the release is not marked as dragged, so handlers can take it for a
            // plain click.
            if (target != nullptr)
                target->mouseUp (eventAt (*target, to, from, downTime, moves));
        });

    return kJSrvrDone;
}
