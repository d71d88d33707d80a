#pragma once

#include <functional>

/** The answer of a property setter whose work calls back with its result, at once or once the user has answered
    a question (a preset or session load of a newer version).

    A setter must answer when it returns; the answer follows the question all the same: when the work has called
    back by then, its result is the setter's answer; otherwise the setter answers kMxPending (the set stores,
    marks and announces nothing now) and the result, once known, goes to the answer the set's caller waits for
    (PostedCommandAnswer), if any. Message thread only.
*/
class LaterSetAnswer
{
public:
    using Work = std::function<void (std::function<void (int result)> done)>;
    using Heard = std::function<void (int result, bool waited)>;

    /** Runs the work, handing it the completion to call once (a completion dropped uncalled gives
        kMxErrSession), and answers what the setter answers. heard (when given) hears the result first, with
        whether the setter had returned before it. */
    static int Run (const Work& work, Heard heard = {});
};
