#include "PromptService.h"

#include "platform/events/NestedMessageLoop.h"

#include <juce_events/juce_events.h>

#include <iostream>

#include <juce_events/juce_events.h>

namespace
{
std::unique_ptr<PromptService>& installedService()
{
    static std::unique_ptr<PromptService> service;
    return service;
}

int openPrompts = 0;

void printPrompt (const juce::String& title, const juce::String& message)
{
    std::cout << "***** " << title << (message.isNotEmpty() ? ": " + message : juce::String()) << std::endl;
}
} // namespace

/** Counts a prompt as open for its lifetime. */
class PromptService::OpenPrompt
{
public:
    OpenPrompt() { ++openPrompts; }
    ~OpenPrompt() { --openPrompts; }
};

PromptService& PromptService::get()
{
    auto& service = installedService();

    if (service == nullptr)
        service = std::make_unique<PromptService>();

    return *service;
}

std::unique_ptr<PromptService> PromptService::install (std::unique_ptr<PromptService> service)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto previous = std::move (installedService());
    installedService() = std::move (service);
    return previous;
}

bool PromptService::isShowingPrompt()
{
    return openPrompts > 0;
}

int PromptService::escapeButton (const juce::StringArray& buttons)
{
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i].trim().equalsIgnoreCase ("Cancel"))
            return i;

    return buttons.size() == 1 ? 0 : -1;
}

void PromptService::showMessage (Icon icon, const juce::String& title, const juce::String& message)
{
    JUCE_ASSERT_MESSAGE_THREAD
    runMessage (icon, title, message);
}

void PromptService::runMessage (Icon icon, const juce::String& title, const juce::String& message)
{
    runQuestion (icon, title, message, { "OK" });
}

bool PromptService::askOkCancel (Icon icon, const juce::String& title, const juce::String& message,
                                 const juce::String& okText, const juce::String& cancelText)
{
    JUCE_ASSERT_MESSAGE_THREAD
    return askQuestion (icon, title, message, { okText, cancelText }) == 0;
}

int PromptService::askQuestion (Icon icon, const juce::String& title, const juce::String& message,
                                const juce::StringArray& buttons)
{
    JUCE_ASSERT_MESSAGE_THREAD
    jassert (buttons.size() >= 1 && buttons.size() <= 3);
    const OpenPrompt open;
    const auto answer = runQuestion (icon, title, message, buttons);
    return juce::isPositiveAndBelow (answer, buttons.size()) ? answer : -1;
}

int PromptService::askToSaveModifiedSession (const juce::String& sessionName, const juce::String& message,
                                             const juce::StringArray& buttons)
{
    JUCE_ASSERT_MESSAGE_THREAD
    jassert (buttons.size() == 3);
    const OpenPrompt open;
    const auto answer = runSaveModifiedSession (sessionName, message, buttons);
    return juce::isPositiveAndBelow (answer, buttons.size()) ? answer : 2;
}

int PromptService::runSaveModifiedSession (const juce::String&, const juce::String& message,
                                           const juce::StringArray& buttons)
{
    return runQuestion (Icon::question, {}, message, buttons);
}

int PromptService::runQuestion (Icon, const juce::String& title, const juce::String& message, const juce::StringArray&)
{
    printPrompt (title, message);
    return 0;
}

juce::File PromptService::runFileToOpen (const juce::String&, const juce::File&, const juce::String&)
{
    return {};
}

juce::File PromptService::runFileToSave (const juce::String&, const juce::File&, const juce::String&)
{
    return {};
}

juce::File PromptService::runFolder (const juce::String&, const juce::File&)
{
    return {};
}

void PromptService::runProgress (const juce::String& title, const juce::String& message,
                                 std::function<bool()> isFinished)
{
    if (isFinished())
        return;

    printPrompt (title, message);

    NestedMessageLoop::runUntil (isFinished);
}

juce::File PromptService::chooseFileToOpen (const juce::String& title, const juce::File& initial,
                                            const juce::String& patterns)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const OpenPrompt open;
    return runFileToOpen (title, initial, patterns);
}

juce::File PromptService::chooseFileToSave (const juce::String& title, const juce::File& initial,
                                            const juce::String& patterns)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const OpenPrompt open;
    return runFileToSave (title, initial, patterns);
}

juce::File PromptService::chooseFolder (const juce::String& title, const juce::File& initial)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const OpenPrompt open;
    return runFolder (title, initial);
}

void PromptService::showProgressUntil (const juce::String& title, const juce::String& message,
                                       std::function<bool()> isFinished)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const OpenPrompt open;
    runProgress (title, message, std::move (isFinished));
}
