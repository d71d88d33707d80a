#pragma once

#include <functional>
#include <memory>
#include <tuple>
#include <utility>

/** A completion that is called exactly once: by the work it was handed to, with that work's result, or, when every
    copy of it has gone without a call (the work's owner, its prompt or its queue went first), with the cancelled
    result it was made with.

    Work that may wait takes one of these and returns nothing, so its caller cannot take "not yet" for a result,
    and whoever waits for the answer hears one even when the work is dropped. Copies share the one call, so a
    completion travels inside std::function objects and lambdas; calls after the first do nothing. A completion
    made from an empty function calls nothing.

    The cancelled call runs where the last copy goes, on the thread that drops it. One thread at a time: the
    program's completions live on the message thread.

    @code
    void loadLater (std::function<void (int)> loaded)
    {
        OnceCompletion<int> done (std::move (loaded), kMxErrSession);
        askSomething ([done] (bool ok) { done (ok ? load() : kMxErrSession); }); // dropped unanswered: cancelled
    }
    @endcode
*/
template <typename... Args>
class OnceCompletion
{
public:
    using Function = std::function<void (Args...)>;

    /** A completion calling the function once, with the cancelled arguments when no copy of it was called. */
    OnceCompletion (Function function, Args... cancelled)
        : state (std::make_shared<State> (std::move (function), std::make_tuple (std::move (cancelled)...)))
    {
    }

    /** Calls the function with the result, unless a copy of this completion was called before. */
    void operator() (Args... result) const
    {
        // The function may drop the last copy of this completion: the state lives until the call has returned.
        const auto keep = state;
        keep->call (std::move (result)...);
    }

    /** True once this completion or a copy of it was called. */
    bool wasCalled() const noexcept { return state->called; }

private:
    struct State
    {
        State (Function f, std::tuple<Args...> c)
            : function (std::move (f))
            , cancelled (std::move (c))
        {
        }

        ~State()
        {
            if (! called && function != nullptr)
                std::apply (function, std::move (cancelled));
        }

        void call (Args... result)
        {
            if (std::exchange (called, true))
                return;

            if (auto f = std::exchange (function, nullptr))
                f (std::move (result)...);
        }

        Function function;
        std::tuple<Args...> cancelled;
        bool called = false;
    };

    std::shared_ptr<State> state;
};
