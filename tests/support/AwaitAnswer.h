#pragma once

#include "MessagePump.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

/** Opens a prompt that answers through a completion, given to ask, and serves the message loop until it has
    answered; the answer (a default one, with a failure, when none came). */
template <typename Answer>
Answer awaitAnswer (const std::function<void (std::function<void (Answer)>)>& ask)
{
    auto answer = std::make_shared<std::optional<Answer>>();
    ask ([answer] (Answer given) { *answer = given; });
    EXPECT_TRUE (pumpMessagesUntil ([answer] { return answer->has_value(); })) << "the prompt never answered";
    return answer->value_or (Answer {});
}
