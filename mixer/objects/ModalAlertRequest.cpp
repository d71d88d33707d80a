/*
 * Turns the alert's fields into one question for the prompt service, and the index of the chosen
 * button into the value the alert's caller expects.
 */
#include "mixer/objects/ModalAlertRequest.h"

#include "platform/prompt/PromptService.h"

namespace
{
PromptService::Icon iconOf (int iconType)
{
    switch (iconType)
    {
        case 1: return PromptService::Icon::question;
        case 2: return PromptService::Icon::warning;
        case 3: return PromptService::Icon::info;
        default: return PromptService::Icon::none;
    }
}
} // namespace

void ModalAlertRequest::Run (std::function<void (int)> answered) const
{
    juce::StringArray buttons { button1 };

    if (numButtons >= 2)
        buttons.add (button2);

    if (numButtons >= 3)
        buttons.add (button3);

    // The completion carries its own copy of the last index, so it needs nothing of this request
    // when the answer comes. With three buttons last is 2: indexes 0, 1 and 2 answer 1, 2 and 0. A
    // negative index answers 0.
    PromptService::get().askQuestion (iconOf (iconType), title, message, buttons,
                                      [answered = std::move (answered), last = buttons.size() - 1] (int chosen)
                                      {
                                          // The last button (the only one, when there is one) answers 0; the others
                                          // their position from 1.
                                          if (answered)
                                              answered (chosen < 0 || chosen == last ? 0 : chosen + 1);
                                      });
}
