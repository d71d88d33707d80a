#pragma once

#include "MessagePump.h"
#include "SpawnedProcess.h"

#include <juce_core/juce_core.h>

/** One run of the built program (KORVALA_PROGRAM) with this process's environment, its output going to a log file
    (its standard error too, unless a file of its own is given for it); a run that is still going when the object
    goes is killed. */
class ProgramRun
{
public:
    ProgramRun (const juce::StringArray& arguments, const juce::File& logFile, const juce::File& folder = {},
                const juce::File& errorLogFile = {})
        : log (logFile)
        , errorLog (errorLogFile)
    {
        juce::StringArray command { KORVALA_PROGRAM };
        command.addArray (arguments);
        begun = process.start (command, { log, errorLog, folder });
    }

    bool started() const { return begun; }

    bool hasEnded() { return process.getExitStatus() >= 0; }

    /** The exit code once the program has ended within the time; -1 when it still runs. The time is generous: a
        sanitized start beside other tests on a loaded machine takes many seconds. */
    int waitForExit (int timeoutMs = 180000) { return process.waitForExit (timeoutMs); }

    juce::String output() const { return log.loadFileAsString(); }

    /** What went to the standard error, when it has a file of its own, without the line with which a Debug build of
        the framework announces its version ("JUCE v7.0.5") before the program starts. */
    juce::String errors() const
    {
        auto lines = juce::StringArray::fromLines (errorLog.loadFileAsString());

        if (lines[0].startsWith ("JUCE v"))
            lines.remove (0);

        return lines.joinIntoString ("\n");
    }

    bool waitForOutput (const juce::String& text, int timeoutMs = 120000) const
    {
        return pumpMessagesUntil ([&] { return output().contains (text); }, timeoutMs);
    }

private:
    juce::File log, errorLog;
    SpawnedProcess process;
    bool begun = false;
};
