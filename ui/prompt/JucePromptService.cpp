/*
 * Turns prompt requests into JUCE windows and brings the user's answer back through the reply.
 * Questions, choosers and progress notices go through showFor, which ties a window and its reply
 * together both ways: the modal result answers the reply, and closing the reply deletes the
 * window. Plain messages have no reply and are tracked in a list of their own. The lambdas capture
 * the reply but not the service, so a result can still be delivered without touching the service's
 * members.
 */
#include "JucePromptService.h"

#include "FileChooserWindow.h"
#include "AsyncModal.h"
#include "ProgressWindow.h"
#include "QuestionWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

namespace
{
juce::MessageBoxIconType toIconType (PromptService::Icon icon)
{
    switch (icon)
    {
        case PromptService::Icon::info: return juce::MessageBoxIconType::InfoIcon;
        case PromptService::Icon::warning: return juce::MessageBoxIconType::WarningIcon;
        case PromptService::Icon::question: return juce::MessageBoxIconType::QuestionIcon;
        // Leaves the switch for the NoIcon return below, which also takes any value outside the
        // four cases.
        case PromptService::Icon::none: break;
    }

    return juce::MessageBoxIconType::NoIcon;
}

/** Windows need a display; without one the prompt service's own answers stand in, instead of failing inside the
    window system. */
bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

/** One pop-up at a time: a prompt that shows closes the menus still open, as a click elsewhere would, so no menu
    and prompt are modal together. */
void closeOpenMenus()
{
    juce::PopupMenu::dismissAllActiveMenus();
}

// One dialog for the whole program, shared by all service objects. As a static inside the function
// it is built at first use, so it can be installed at any point of the start-up.
JucePromptService::SaveModifiedSessionDialog& saveModifiedSessionDialog()
{
    static JucePromptService::SaveModifiedSessionDialog dialog;
    return dialog;
}
} // namespace

void JucePromptService::setSaveModifiedSessionDialog (SaveModifiedSessionDialog dialog)
{
    saveModifiedSessionDialog() = std::move (dialog);
}

JucePromptService::JucePromptService (bool progressInWindowsToUse)
    : progressInWindows (progressInWindowsToUse)
{
}

JucePromptService::~JucePromptService()
{
    // The entries are safe pointers: a window that was dismissed and deleted earlier reads as
    // null, and deleting null does nothing.
    for (auto& shown : messages)
        delete shown.window.getComponent();

    for (auto& window : windows)
        delete window.getComponent();
}

void JucePromptService::showFor (juce::Component* window, const ReplyPtr& reply, std::function<void (int)> answer)
{
    // Drops the entries of windows already deleted, so the list does not grow with each prompt
    // shown.
    windows.erase (std::remove (windows.begin(), windows.end(), nullptr), windows.end());
    closeOpenMenus();
    const auto shown = AsyncModal::show (window, std::move (answer));
    windows.push_back (shown);
    // Holds a safe pointer, not a raw one: the reply may close after the user has dismissed the
    // window, and the delete then gets null.
    reply->onClose ([shown] { delete shown.getComponent(); });
}

void JucePromptService::runMessage (Icon icon, const juce::String& title, const juce::String& message)
{
    // The class name in front calls the base version directly. A plain runMessage here would be a
    // virtual call back into this method, without end; the same holds for the other overrides.
    if (! hasDisplay())
        return PromptService::runMessage (icon, title, message);

    // A message raised again while the first still waits (at each change of the units, say) stays one window.
    messages.erase (std::remove_if (messages.begin(), messages.end(),
                                    [] (const Message& shown) { return shown.window == nullptr; }),
                    messages.end());

    // Compares title and text but not the icon. Dismissed messages must be gone from the list by
    // now, or their old entries would keep the same message from ever showing again. A repeat
    // returns before the menus are closed.
    for (const auto& shown : messages)
        if (shown.title == title && shown.text == message)
            return;

    auto* window = new QuestionWindow (title, message, toIconType (icon));
    window->setButtons ({ "OK" }, 0);
    messages.push_back ({ window, title, message });
    closeOpenMenus();

    // Modal without a loop of its own: the window deletes itself once dismissed.
    window->enterModalState (true, nullptr, true);
}

void JucePromptService::runSaveModifiedSession (const juce::String& sessionName, const juce::String& message,
                                                const juce::StringArray& buttons, ReplyPtr reply)
{
    // The installed dialog is given the session name alone; message and buttons serve only the
    // base version. Only create is tested, so a dialog that has it must bring answerFor too.
    const auto& dialog = saveModifiedSessionDialog();

    if (! hasDisplay() || ! dialog.create)
        return PromptService::runSaveModifiedSession (sessionName, message, buttons, std::move (reply));

    // Copies answerFor into the callback: the shared dialog may be replaced while this window is
    // open, and its result still needs the mapping it was made with.
    showFor (dialog.create (sessionName), reply,
             [reply, answerFor = dialog.answerFor] (int result) { reply->answer (answerFor (result)); });
}

void JucePromptService::runQuestion (Icon icon, const juce::String& title, const juce::String& message,
                                     const juce::StringArray& buttons, ReplyPtr reply)
{
    if (! hasDisplay())
        return PromptService::runQuestion (icon, title, message, buttons, std::move (reply));

    auto* window = new QuestionWindow (title, message, toIconType (icon));
    window->setButtons (buttons, 0);
    // The buttons are copied because the answer comes after this method has returned. Modal result
    // 2 answers button 1; result 0, a window closed without a button, answers the escape button of
    // the list.
    showFor (window, reply,
             [reply, buttons] (int result)
             { reply->answer (result > 0 ? result - 1 : PromptService::escapeButton (buttons)); });
}

// Shared by the file and folder prompts. It does not test for a display itself, so each caller has
// to do that first.
void JucePromptService::runChooser (const juce::String& title, const juce::File& initial, const juce::String& patterns,
                                    int flags, ReplyPtr reply)
{
    auto* chooser = new FileChooserWindow (title, initial, patterns, flags);
    chooser->centreWithDefaultSize (nullptr);
    const juce::Component::SafePointer<FileChooserWindow> safe (chooser);
    // The choice is read from the window when the result arrives. A result of 0, or a chooser
    // deleted by then, answers an empty File, which callers get as "nothing chosen".
    showFor (chooser, reply,
             [reply, safe] (int result)
             { reply->answer (result != 0 && safe != nullptr ? safe->getChosen() : juce::File()); });
}

void JucePromptService::runFileToOpen (const juce::String& title, const juce::File& initial,
                                       const juce::String& patterns, ReplyPtr reply)
{
    if (! hasDisplay())
        return PromptService::runFileToOpen (title, initial, patterns, std::move (reply));

    runChooser (title, initial, patterns,
                juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles, std::move (reply));
}

void JucePromptService::runFileToSave (const juce::String& title, const juce::File& initial,
                                       const juce::String& patterns, ReplyPtr reply)
{
    if (! hasDisplay())
        return PromptService::runFileToSave (title, initial, patterns, std::move (reply));

    // With warnAboutOverwriting the chooser asks before it accepts a file that exists, so the
    // reply needs no second question for that.
    runChooser (title, initial, patterns,
                juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                    | juce::FileBrowserComponent::warnAboutOverwriting,
                std::move (reply));
}

void JucePromptService::runFolder (const juce::String& title, const juce::File& initial, ReplyPtr reply)
{
    if (! hasDisplay())
        return PromptService::runFolder (title, initial, std::move (reply));

    // Without canSelectFiles only a directory can be chosen.
    runChooser (title, initial, "*",
                juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                std::move (reply));
}

void JucePromptService::runProgress (const juce::String& title, const juce::String& message, ReplyPtr reply)
{
    // Either condition alone is enough to leave the notice to the base version.
    if (! hasDisplay() || ! progressInWindows)
        return PromptService::runProgress (title, message, std::move (reply));

    // The window closes once the owner finishes the reply; its user closing it (Escape) finishes it too.
    showFor (new ProgressWindow (title, message), reply, [reply] (int) { reply->finish(); });
}

void JucePromptService::runOwnQuestion (const std::function<void (ReplyPtr)>& show, Icon icon,
                                        const juce::String& title, const juce::String& message,
                                        const juce::StringArray& buttons, ReplyPtr reply)
{
    if (! hasDisplay())
        return PromptService::runQuestion (icon, title, message, buttons, std::move (reply));

    // Here show makes the window and takes over the reply. The service keeps no pointer to that
    // window, so its destructor does not close it. Icon, title, message and buttons are used only
    // without a display.
    closeOpenMenus();
    show (std::move (reply));
}

void JucePromptService::runOwnDialog (const juce::String& title, const std::function<void (ReplyPtr)>& show,
                                      ReplyPtr reply)
{
    if (! hasDisplay())
        return PromptService::runOwnDialog (title, show, std::move (reply));

    closeOpenMenus();
    show (std::move (reply));
}
