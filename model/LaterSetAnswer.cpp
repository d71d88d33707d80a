/*
 * Turns work that calls back with a result into a setter's return value: a result that arrives
 * inside the call is returned directly, a later one goes through the deferred answer.
 */
#include "model/LaterSetAnswer.h"

#include "model/CMxTypes.h"
#include "model/PostedCommandAnswer.h"
#include "platform/events/OnceCompletion.h"

#include <memory>
#include <optional>
#include <utility>

int LaterSetAnswer::Run (const Work& work, Heard heard)
{
    struct State
    {
        std::optional<int> result;
        bool waiting = false;
        PostedCommandAnswer::Answer answerLater;
    };

    // Shared, since the completion may run after Run has returned and its locals are gone.
    auto state = std::make_shared<State>();
    work (OnceCompletion<int> (
        [state, heard = std::move (heard)] (int result)
        {
            state->result = result;

            if (heard)
                heard (result, state->waiting);

            if (const auto answer = std::exchange (state->answerLater, nullptr))
                answer (result);
        },
        kMxErrSession));

    if (state->result.has_value())
        return *state->result;

    state->waiting = true;
    state->answerLater = PostedCommandAnswer::Defer();
    return kMxPending;
}
