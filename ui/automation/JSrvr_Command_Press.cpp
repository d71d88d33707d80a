/*
 * Finds the component by its path, checks that no modal window blocks it, and runs its
 * accessibility press action before returning.
 */
#include "JSrvr_Command_Press.h"

#include "ui/automation/JSrvr_Maps.h"
#include "ui/automation/JSrvr_PropertyID.h"

#include <juce_gui_basics/juce_gui_basics.h>

JSrvr_Command_Press::JSrvr_Command_Press()
    : JSrvr_Command ("press")
{
}

void JSrvr_Command_Press::usage (juce::DynamicObject& result)
{
    JSrvr_Command::usage (result);
    result.setProperty ("path", "<component path>");
}

int JSrvr_Command_Press::execute (const juce::var& data)
{
    if (! data.isObject())
        return kJSrvrNotSupported;

    auto* component = JSrvr_Maps::findComponent (data["path"].toString());

    if (component == nullptr || ! reachesAsAClick (*component))
        return kJSrvrNotSupported;

    auto* handler = component->getAccessibilityHandler();

    // invoke returns false when the component offers no press action, so that case and a missing
    // handler give the same result code.
    if (handler == nullptr || ! handler->getActions().invoke (juce::AccessibilityActionType::press))
        return kJSrvrNotSupported;

    return kJSrvrDone;
}
