/*
 * Passes a folder choice to the service held by reference, moving the callback along; the service
 * must outlive the accessor.
 */
#pragma once

#include "platform/prompt/PromptService.h"

/** What PromptService keeps for its tests. */
struct PromptService::TestAccess
{
    PromptService& self;

    void chooseFolder (const juce::String& title, const juce::File& initial,
                       std::function<void (const juce::File&)> chosen)
    {
        self.chooseFolder (title, initial, std::move (chosen));
    }
};
