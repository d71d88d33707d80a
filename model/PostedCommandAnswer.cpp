#include "model/PostedCommandAnswer.h"

#include <juce_events/juce_events.h>

namespace
{
PostedCommandAnswer::Scope* innermost = nullptr;
} // namespace

PostedCommandAnswer::Scope::Scope (Answer answerLater)
    : answer (std::move (answerLater))
    , outer (innermost)
{
    JUCE_ASSERT_MESSAGE_THREAD
    innermost = this;
}

PostedCommandAnswer::Scope::~Scope()
{
    innermost = outer;
}

PostedCommandAnswer::Answer PostedCommandAnswer::Defer()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (innermost == nullptr || innermost->deferred || ! innermost->answer)
        return {};

    innermost->deferred = true;
    return std::move (innermost->answer);
}
