#pragma once

#include <functional>

/** Lets a posted command, or a set, give its answer after it returned, when its work goes on elsewhere (a file
    written on the writer thread, a session load waiting for the user's answer).

    A caller that can send the answer later (the network server, for a peer's post or set) runs the post or set
    inside a Scope. Work that finishes later takes the scope's answer with Defer() and calls it once, on the message
    thread, with its result; the value it returned is then no answer. Outside a scope Defer() gives nothing, and the
    command finishes before it returns. Message thread only.
*/
class PostedCommandAnswer
{
public:
    using Answer = std::function<void (int result)>;

    /** While it lives, Defer() hands out its answer. Scopes may nest; the innermost one counts. */
    class Scope
    {
    public:
        explicit Scope (Answer answerLater);
        ~Scope();

        /** True once a command took the answer. */
        bool WasDeferred() const noexcept { return deferred; }

    private:
        Answer answer;
        Scope* const outer;
        bool deferred = false;

        friend class PostedCommandAnswer;
    };

    /** The answer of the innermost scope, which then counts as deferred; empty outside a scope or once taken. */
    static Answer Defer();
};
