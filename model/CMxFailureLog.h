#pragma once

#include <juce_core/juce_core.h>

/** Why an operation was refused, for whoever asked for it.

    An operation that fails for a reason the user can act on (a file that cannot be written, a name a command
    cannot take) reports it here: the reason is printed as an "ERROR: " line on standard error (ProgramLog, which
    keeps a name from outside within the line) and kept until the
    caller that ran the operation for a client takes it, as the network server does after each set and post and
    sends each reason to that client's "log" path. Only the newest kMostKept reasons wait. Message thread only.
*/
class CMxFailureLog
{
public:
    /** How many reasons wait at most for a caller to take them. */
    static constexpr int kMostKept = 16;

    /** Prints "ERROR: <reason>" on standard error and keeps the reason. */
    static void Report (const juce::String& reason);

    /** The reasons reported since the last call, oldest first; none are kept afterwards. */
    static juce::StringArray Take();

    /** How many reasons have been reported so far, taken or not: an operation that compares it before and after
        the work it hands on knows whether that work said why it failed. */
    static uint64_t CountReported();
};
