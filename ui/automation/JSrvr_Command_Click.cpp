/*
 * Carries out a click on the component a path names, by one of two routes. A button is triggered
 * through triggerClick, which posts the click, so execute returns before the button acts and
 * buttonClicked tidies up afterwards. Other components get their mouse-down and mouse-up directly,
 * before execute returns. The listenedTo array links the two halves of the button route and lets
 * the destructor unhook whatever is still pending.
 */
#include "JSrvr_Command_Click.h"

#include "ui/automation/JSrvr_Maps.h"
#include "ui/automation/JSrvr_PropertyID.h"
#include "ui/automation/JSrvr_ScreenLimits.h"

JSrvr_Command_Click::JSrvr_Command_Click()
    : JSrvr_Command ("click")
{
}

JSrvr_Command_Click::~JSrvr_Command_Click()
{
    // A button can outlive this command and would then call a destroyed listener. One that was
    // deleted earlier reads as null here.
    for (auto& button : listenedTo)
        if (button != nullptr)
            button->removeListener (this);
}

void JSrvr_Command_Click::usage (juce::DynamicObject& result)
{
    JSrvr_Command::usage (result);
    result.setProperty ("path", "<component path>");
    result.setProperty ("x", "<X Location>");
    result.setProperty ("y", "<Y Location>");
}

int JSrvr_Command_Click::execute (const juce::var& data)
{
    if (! data.isObject())
        return kJSrvrNotSupported;

    auto* component = JSrvr_Maps::findComponent (data["path"].toString());

    if (component == nullptr || ! reachesAsAClick (*component))
        return kJSrvrNotSupported;

    if (auto* button = dynamic_cast<juce::Button*> (component))
    {
        button->addListener (this);
        listenedTo.addIfNotAlreadyThere (button);
        button->triggerClick();
        return kJSrvrDone;
    }

    // Integer division gives the default centre: a component 101 pixels wide is clicked at x = 50.
    const auto x = JSrvr_ScreenLimits::positionIn (data, "x", true, component->getWidth() / 2);
    const auto y = JSrvr_ScreenLimits::positionIn (data, "y", false, component->getHeight() / 2);

    if (! x || ! y)
        return kJSrvrNotSupported;

    const juce::Point<float> position ((float) (int) *x, (float) (int) *y);
    const auto now = juce::Time::getCurrentTime();
    const juce::ModifierKeys buttons (juce::ModifierKeys::leftButtonModifier);
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), position, buttons,
                                  juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                  juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                  juce::MouseInputSource::defaultTiltY, component, component, now, position, now, 1,
                                  false);

    // The mouse-down may delete the component (a click that closes what it is on).
    juce::Component::SafePointer<juce::Component> target (component);
    component->mouseDown (event);

    if (target != nullptr)
        target->mouseUp (event);

    return kJSrvrDone;
}

void JSrvr_Command_Click::buttonClicked (juce::Button* button)
{
    // triggerClick shows the button as pressed for a moment; this ends that state at once. The
    // listener goes too, so later clicks by the user do not come here.
    button->setState (juce::Button::buttonNormal);
    button->repaint();
    button->removeListener (this);
    listenedTo.removeAllInstancesOf (button);
}
