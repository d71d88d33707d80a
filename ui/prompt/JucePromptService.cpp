#include "JucePromptService.h"

#include "FileChooserWindow.h"
#include "ModalLoop.h"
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

/** Ends a modal window once its condition holds. */
class FinishWatcher : private juce::Timer
{
public:
    FinishWatcher (juce::Component& windowToEnd, std::function<bool()> finished)
        : window (windowToEnd)
        , isFinished (std::move (finished))
    {
        startTimer (100);
    }

private:
    void timerCallback() override
    {
        if (isFinished())
        {
            stopTimer();
            window.exitModalState (0);
        }
    }

    juce::Component& window;
    std::function<bool()> isFinished;
};
std::function<int (const juce::String&)>& saveModifiedSessionDialog()
{
    static std::function<int (const juce::String&)> dialog;
    return dialog;
}
} // namespace

void JucePromptService::setSaveModifiedSessionDialog (std::function<int (const juce::String&)> dialog)
{
    saveModifiedSessionDialog() = std::move (dialog);
}

JucePromptService::~JucePromptService()
{
    for (auto& shown : messages)
        delete shown.window.getComponent();
}

void JucePromptService::runMessage (Icon icon, const juce::String& title, const juce::String& message)
{
    if (! hasDisplay())
        return PromptService::runMessage (icon, title, message);

    // A message raised again while the first still waits (at each change of the units, say) stays one window.
    messages.erase (std::remove_if (messages.begin(), messages.end(),
                                    [] (const Message& shown) { return shown.window == nullptr; }),
                    messages.end());

    for (const auto& shown : messages)
        if (shown.title == title && shown.text == message)
            return;

    auto* window = new QuestionWindow (title, message, toIconType (icon));
    window->setButtons ({ "OK" }, 0);
    messages.push_back ({ window, title, message });

    // Modal without a loop of its own: the window deletes itself once dismissed.
    window->enterModalState (true, nullptr, true);
}

int JucePromptService::runSaveModifiedSession (const juce::String& sessionName, const juce::String& message,
                                               const juce::StringArray& buttons)
{
    if (hasDisplay() && saveModifiedSessionDialog())
        return saveModifiedSessionDialog() (sessionName);

    return PromptService::runSaveModifiedSession (sessionName, message, buttons);
}

int JucePromptService::runQuestion (Icon icon, const juce::String& title, const juce::String& message,
                                    const juce::StringArray& buttons)
{
    if (! hasDisplay())
        return PromptService::runQuestion (icon, title, message, buttons);

    QuestionWindow window (title, message, toIconType (icon));
    window.setButtons (buttons, 0);
    return window.answerFor (ModalLoop::run (window));
}

juce::File JucePromptService::runFileToOpen (const juce::String& title, const juce::File& initial,
                                             const juce::String& patterns)
{
    if (! hasDisplay())
        return PromptService::runFileToOpen (title, initial, patterns);

    FileChooserWindow chooser (title, initial, patterns,
                               juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles);
    return chooser.choose();
}

juce::File JucePromptService::runFileToSave (const juce::String& title, const juce::File& initial,
                                             const juce::String& patterns)
{
    if (! hasDisplay())
        return PromptService::runFileToSave (title, initial, patterns);

    FileChooserWindow chooser (title, initial, patterns,
                               juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                   | juce::FileBrowserComponent::warnAboutOverwriting);
    return chooser.choose();
}

juce::File JucePromptService::runFolder (const juce::String& title, const juce::File& initial)
{
    if (! hasDisplay())
        return PromptService::runFolder (title, initial);

    FileChooserWindow chooser (title, initial, "*",
                               juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories);
    return chooser.choose();
}

void JucePromptService::runProgress (const juce::String& title, const juce::String& message,
                                     std::function<bool()> isFinished)
{
    if (! hasDisplay())
        return PromptService::runProgress (title, message, std::move (isFinished));

    if (isFinished())
        return;

    ProgressWindow window (title, message);
    const FinishWatcher watcher (window, std::move (isFinished));
    ModalLoop::run (window);
}
