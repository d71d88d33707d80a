#pragma once

#include "MessagePump.h"

#include <juce_core/juce_core.h>

#include <sys/types.h>

/** A program a test starts beside itself, through posix_spawn.

    A test process has many threads, so a child made by fork may only run async-signal-safe code until it execs: an
    allocation there can wait forever on a lock another thread held at the fork. posix_spawn runs nothing of ours in
    the child. The program's standard input is /dev/null and its output goes to files (or /dev/null), never to the
    test's own, which ctest reads until every holder has closed it; no other descriptor of the test reaches it. It
    runs in a process group of its own, and the whole group is killed and reaped when the object goes, whichever
    way the test ends. Message thread only.
*/
class SpawnedProcess
{
public:
    struct Options
    {
        juce::File output; ///< where standard output goes (none: /dev/null)
        juce::File errors; ///< where standard error goes (none: with the output)
        juce::File folder; ///< the folder it starts in (none: the test's)
    };

    SpawnedProcess() = default;
    ~SpawnedProcess();

    /** Starts the program: arguments[0] is a path, or a name looked up on PATH. False when it could not start. */
    bool start (const juce::StringArray& arguments, const Options& options);
    bool start (const juce::StringArray& arguments) { return start (arguments, {}); }

    bool isRunning();

    /** Runs the message loop until the program has ended, or the time has passed; its exit status (128 plus the
        signal when a signal ended it), or -1 while it runs. */
    int waitForExit (int timeoutMs = hangGuardMs);

    /** Its exit status once it has ended (as waitForExit), else -1; does not wait. */
    int getExitStatus();

    /** Kills its process group and reaps it. */
    void kill();

private:
    pid_t pid = -1;
    int exitStatus = -1;

    JUCE_DECLARE_NON_COPYABLE (SpawnedProcess)
};
