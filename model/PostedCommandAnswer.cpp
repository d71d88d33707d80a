/*
 * Open scopes form a stack linked through outer, so they must end in the reverse order of their
 * making.
 */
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
    innermost = this;
}

PostedCommandAnswer::Scope::~Scope()
{
    innermost = outer;
}

PostedCommandAnswer::Answer PostedCommandAnswer::Defer()
{
    if (innermost == nullptr || innermost->deferred || ! innermost->answer)
        return {};

    // The flag marks the answer as taken, since a moved-from std::function need not be empty.
    innermost->deferred = true;
    return std::move (innermost->answer);
}
