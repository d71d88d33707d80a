#include "ui/settings/SessionHasBeenModifiedDialog.h"

#include "ui/prompt/JucePromptService.h"
#include "ui/prompt/AsyncModal.h"
#include "ui/settings/SessionHasBeenModifiedContent.h"
#include "ui/window/MainKorvalaComponent.h"
#include "ui/look/FocusRingTraverser.h"
#include "ui/window/DialogWindowHints.h"
#include "platform/prompt/PromptService.h"

namespace
{
// The mixer window on screen: the desktop window whose content is the mixer's main component; null for none.
juce::Component* findShowingMixerWindow()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<juce::ResizableWindow*> (desktop.getComponent (i));
            window != nullptr && window->isShowing()
            && dynamic_cast<MainKorvalaComponent*> (window->getContentComponent()) != nullptr)
            return window;

    return nullptr;
}
} // namespace

SessionHasBeenModifiedDialog::SessionHasBeenModifiedDialog()
    : juce::DialogWindow (PromptService::modifiedSessionTitle, juce::Colour (0xff808080), false, true)
{
    setWantsKeyboardFocus (true);
}

void SessionHasBeenModifiedDialog::visibilityChanged()
{
    juce::DialogWindow::visibilityChanged();

    // Named and tied to the window it is asked over, as every question of the program is.
    if (isVisible() && isOnDesktop())
        DialogWindowHints::apply (*this, parent);
}

bool SessionHasBeenModifiedDialog::keyPressed (const juce::KeyPress& key)
{
    if (keys.handle (key))
        return true;

    const auto command = juce::ModifierKeys::commandModifier;
    int result = 0;

    if (key == juce::KeyPress ('.', command | juce::ModifierKeys::shiftModifier, 0)
        || key == juce::KeyPress ('>', command | juce::ModifierKeys::shiftModifier, 0))
        result = kCancel;
    else if (key == juce::KeyPress ('s', command, 0))
        result = kSave;
    else if (key == juce::KeyPress ('d', command, 0))
        result = kDontSave;
    else
        return false;

    exitModalState (result);
    return true;
}

SessionHasBeenModifiedDialog* SessionHasBeenModifiedDialog::create (const juce::String& sessionName)
{
    auto* dialog = new SessionHasBeenModifiedDialog();
    dialog->setTitleBarHeight (0);
    dialog->setTitleBarButtonsRequired (0, false);
    auto* content = new SessionHasBeenModifiedContent (sessionName);
    dialog->setContentOwned (content, true);
    dialog->keys.setButtons ({ &content->dontSaveButton, &content->cancelButton, &content->saveButton }, 2, 1);
    // Over the window the user works in: the active one, else the mixer window (after a closed dialog no window
    // may be active yet, although the mixer window still takes the keys).
    juce::Component* owner = juce::TopLevelWindow::getActiveTopLevelWindow();

    if (owner == nullptr)
        owner = findShowingMixerWindow();

    dialog->parent = DialogWindowHints::findParent (*dialog, owner);
    dialog->centreAroundComponent (owner, dialog->getWidth(), dialog->getHeight());
    dialog->setResizable (false, false);
    dialog->setAlwaysOnTop (true);
    return dialog;
}

void SessionHasBeenModifiedDialog::show (const juce::String& sessionName, std::function<void (int)> completion)
{
    AsyncModal::show (create (sessionName), std::move (completion));
}

int SessionHasBeenModifiedDialog::buttonIndexFor (int result)
{
    switch (result)
    {
        case kSave: return 0;
        case kDontSave: return 1;
        default: return 2;
    }
}

void SessionHasBeenModifiedDialog::installInPromptService()
{
    // The prompt service answers the question's button index: 0 Save, 1 Don't Save, 2 Cancel.
    JucePromptService::setSaveModifiedSessionDialog (
        { [] (const juce::String& sessionName) { return create (sessionName); }, &buttonIndexFor });
}

void SessionHasBeenModifiedDialog::focusGained (FocusChangeType)
{
    keys.focusHome();
}

std::unique_ptr<juce::ComponentTraverser> SessionHasBeenModifiedDialog::createKeyboardFocusTraverser()
{
    return std::make_unique<FocusRingTraverser>();
}
