/*
 * Decides what the keys do in a question window and keeps the focus on a control that shows it.
 * Keys arrive two ways, from the buttons through keyPressed and from the window through handle(),
 * and take the same path. Focus changes arrive through the desktop and may lead to focusHome().
 * Both sides share the button list and rely on the focus outline to tell a button reached by these
 * keys from one focused unasked.
 */
#include "QuestionKeys.h"

#include "ui/look/FocusRingTraverser.h"

#include <algorithm>

namespace
{
// True only without modifiers: Ctrl+Return or Shift+Escape is not plain, and handle() leaves it to
// others.
bool isPlain (const juce::KeyPress& key, int keyCode)
{
    return key.getKeyCode() == keyCode && ! key.getModifiers().isAnyModifierKeyDown();
}

bool isUsable (const juce::Button* button)
{
    return button != nullptr && button->isShowing() && button->isEnabled();
}
} // namespace

QuestionKeys::QuestionKeys (juce::Component& windowToServe)
    : window (windowToServe)
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

QuestionKeys::~QuestionKeys()
{
    // Both registrations hold a pointer to this object. The buttons can outlive it, so the
    // listener has to come off those that still exist.
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    forgetButtons();
}

void QuestionKeys::forgetButtons()
{
    for (auto& button : buttons)
        if (button != nullptr)
            button->removeKeyListener (this);

    buttons.clear();
}

void QuestionKeys::setButtons (std::vector<juce::Button*> newButtons, int defaultIndex, int escapeIndex)
{
    forgetButtons();

    // The keys reach a focused button's listeners before the button, which would press itself on Return.
    for (auto* button : newButtons)
        if (button != nullptr)
            button->addKeyListener (this);

    // A null button keeps its place in the list, so the two indexes still match the caller's
    // order. An index outside the list becomes -1: with three buttons, 3 means none.
    buttons.assign (newButtons.begin(), newButtons.end());
    defaultButton = juce::isPositiveAndBelow (defaultIndex, (int) buttons.size()) ? defaultIndex : -1;
    escapeButton = juce::isPositiveAndBelow (escapeIndex, (int) buttons.size()) ? escapeIndex : -1;
}

void QuestionKeys::focusHome()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // Reading focused is sound here: focusedButton() gives 0 or more only when a component has the
    // focus.
    const bool unaskedButton = focusedButton() >= 0 && ! focused->hasFocusOutline();

    if (focused != nullptr && focused != &window && window.isParentOf (focused) && ! unaskedButton)
        return;

    juce::Component* target = home.getComponent();

    // Also reached when the home control has been deleted, since its safe pointer then reads as
    // null.
    if (target == nullptr && defaultButton >= 0)
        target = buttons[(size_t) defaultButton].getComponent();

    if (target != nullptr && target->isShowing() && target->getWantsKeyboardFocus())
        FocusRingTraverser::focusWithRing (*target);
}

int QuestionKeys::focusedButton() const
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    for (size_t i = 0; i < buttons.size(); ++i)
        if (focused != nullptr && buttons[i].getComponent() == focused)
            return (int) i;

    return -1;
}

bool QuestionKeys::handle (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    if (key.getKeyCode() == juce::KeyPress::tabKey && ! (mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown()))
        return moveFocus (! mods.isShiftDown());

    // The arrows are taken only from a button or the window itself, so a text field keeps them for
    // its cursor.
    const bool onButtons = focusedButton() >= 0 || juce::Component::getCurrentlyFocusedComponent() == &window;

    if (onButtons && (isPlain (key, juce::KeyPress::leftKey) || isPlain (key, juce::KeyPress::upKey)))
        return moveAlongButtons (false);

    if (onButtons && (isPlain (key, juce::KeyPress::rightKey) || isPlain (key, juce::KeyPress::downKey)))
        return moveAlongButtons (true);

    if (isPlain (key, juce::KeyPress::returnKey))
    {
        // Only a button that shows the ring: one focused unasked hands the focus on, and meanwhile is not pressed.
        const auto focused = focusedButton();
        const auto ringed = focused >= 0 && buttons[(size_t) focused]->hasFocusOutline();
        const auto pressed = ringed ? focused : defaultButton;

        if (pressed < 0)
            return false;

        // The key counts as taken even if the button is disabled or hidden and press() does
        // nothing.
        press (buttons[(size_t) pressed].getComponent());
        return true;
    }

    if (isPlain (key, juce::KeyPress::escapeKey))
    {
        // Taken even without an escape button, so the window's own Escape never answers another button.
        if (escapeButton >= 0)
            press (buttons[(size_t) escapeButton].getComponent());

        return true;
    }

    return false;
}

bool QuestionKeys::moveFocus (bool forwards)
{
    const auto all = FocusRingTraverser().getAllComponents (&window);

    if (all.empty())
        return false;

    // If the focus is on none of the controls, as when the window itself has it, Tab starts at the
    // first and Shift+Tab at the last.
    const auto current = std::find (all.begin(), all.end(), juce::Component::getCurrentlyFocusedComponent());
    auto* next = forwards ? all.front() : all.back();

    if (current != all.end())
    {
        const auto index = (size_t) std::distance (all.begin(), current);
        // Wraps at both ends: of three controls, forwards from 2 gives 0, and backwards from 0
        // gives (0 + 3 - 1) % 3 = 2. The size is added first because the index is unsigned and
        // must not go below zero.
        next = all[forwards ? (index + 1) % all.size() : (index + all.size() - 1) % all.size()];
    }

    FocusRingTraverser::focusWithRing (*next);
    return true;
}

bool QuestionKeys::moveAlongButtons (bool forwards)
{
    const auto count = (int) buttons.size();
    const auto index = focusedButton();

    // From the window itself the arrows go to the default button first.
    if (index < 0 && defaultButton >= 0 && isUsable (buttons[(size_t) defaultButton].getComponent()))
    {
        FocusRingTraverser::focusWithRing (*buttons[(size_t) defaultButton].getComponent());
        return true;
    }

    // Tries each button once, skipping those that are hidden, disabled or deleted, and ends on the
    // starting one. An empty list never enters the loop, so there is no division by zero.
    for (int step = 1; step <= count; ++step)
    {
        const auto from = index >= 0 ? index : (forwards ? -1 : count);
        // The second "+ count" lifts a negative remainder: of three buttons, one step back from 0
        // is -1 % 3 = -1, then 2. With no button focused, from is -1 or 3, so the first try is
        // button 0 or 2.
        const auto candidate = ((from + (forwards ? step : -step)) % count + count) % count;

        if (auto* button = buttons[(size_t) candidate].getComponent(); isUsable (button))
        {
            FocusRingTraverser::focusWithRing (*button);
            return true;
        }
    }

    return false;
}

void QuestionKeys::press (juce::Button* button)
{
    // triggerClick posts the click as a message, so the window is not closed while its key handler
    // is still running.
    if (isUsable (button))
        button->triggerClick();
}

bool QuestionKeys::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    return handle (key);
}

void QuestionKeys::globalFocusChanged (juce::Component* focused)
{
    // The framework tells of a change asynchronously: the focus may have moved on since.
    if (focused != nullptr && focused == juce::Component::getCurrentlyFocusedComponent() && window.isShowing()
        && (focused == &window || (focusedButton() >= 0 && ! focused->hasFocusOutline())))
        focusHome();
}
