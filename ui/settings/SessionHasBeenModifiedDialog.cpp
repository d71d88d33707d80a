#include "ui/settings/SessionHasBeenModifiedDialog.h"

#include "model/ApplicationServices.h"
#include "model/CMxFileMgr.h"
#include "ui/prompt/JucePromptService.h"
#include "ui/settings/SessionHasBeenModifiedContent.h"

SessionHasBeenModifiedDialog::SessionHasBeenModifiedDialog()
    : juce::DialogWindow ({}, juce::Colour (0xff808080), false, true)
{
    setWantsKeyboardFocus (true);
}

bool SessionHasBeenModifiedDialog::keyPressed (const juce::KeyPress& key)
{
    const auto command = juce::ModifierKeys::commandModifier;
    int result = 0;

    if (key == juce::KeyPress (juce::KeyPress::escapeKey)
        || key == juce::KeyPress ('.', command | juce::ModifierKeys::shiftModifier, 0)
        || key == juce::KeyPress ('>', command | juce::ModifierKeys::shiftModifier, 0))
        result = kCancel;
    else if (key == juce::KeyPress (juce::KeyPress::returnKey) || key == juce::KeyPress ('s', command, 0))
        result = kSave;
    else if (key == juce::KeyPress ('d', command, 0))
        result = kDontSave;
    else
        return false;

    exitModalState (result);
    return true;
}

juce::String SessionHasBeenModifiedDialog::currentSessionName()
{
    auto* manager = ApplicationServices::get().getSessionFileManager();
    const auto file = manager != nullptr ? manager->GetSessionFile() : juce::File();
    return file != juce::File() ? file.getFileNameWithoutExtension() : juce::String();
}

int SessionHasBeenModifiedDialog::showModal()
{
    return showModal (currentSessionName());
}

int SessionHasBeenModifiedDialog::showModal (const juce::String& sessionName)
{
    SessionHasBeenModifiedDialog dialog;
    dialog.setTitleBarHeight (0);
    dialog.setTitleBarButtonsRequired (0, false);
    dialog.setContentOwned (new SessionHasBeenModifiedContent (sessionName), true);
    dialog.centreAroundComponent (nullptr, dialog.getWidth(), dialog.getHeight());
    dialog.setResizable (false, false);
    dialog.setAlwaysOnTop (true);
    const auto result = dialog.runModalLoop();
    dialog.clearContentComponent();
    return result;
}

int SessionHasBeenModifiedDialog::askToSaveModifiedSession()
{
    const auto result = showModal();

    if (result == kCancel)
        return 0;

    if (result == kSave)
    {
        auto* manager = ApplicationServices::get().getSessionFileManager();
        return manager != nullptr && manager->SaveSession() ? kSave : 0;
    }

    return result;
}

void SessionHasBeenModifiedDialog::installInPromptService()
{
    // The prompt service answers the question's button index: 0 Save, 1 Don't Save, 2 Cancel.
    JucePromptService::setSaveModifiedSessionDialog (
        [] (const juce::String& sessionName)
        {
            switch (showModal (sessionName))
            {
                case kSave: return 0;
                case kDontSave: return 1;
                default: return 2;
            }
        });
}
