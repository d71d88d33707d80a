#pragma once

#include "MessagePump.h"

#include <juce_core/juce_core.h>

#include <csignal>
#include <string>
#include <vector>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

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
        std::vector<std::string> words { KORVALA_PROGRAM };

        for (const auto& argument : arguments)
            words.push_back (argument.toStdString());

        std::vector<char*> argv;

        for (auto& word : words)
            argv.push_back (word.data());

        argv.push_back (nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, 1, log.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC,
                                          0600);
        if (errorLog == juce::File())
            posix_spawn_file_actions_adddup2 (&actions, 1, 2);
        else
            posix_spawn_file_actions_addopen (&actions, 2, errorLog.getFullPathName().toRawUTF8(),
                                              O_WRONLY | O_CREAT | O_TRUNC, 0600);

        if (folder != juce::File())
            posix_spawn_file_actions_addchdir_np (&actions, folder.getFullPathName().toRawUTF8());

        if (posix_spawn (&pid, KORVALA_PROGRAM, &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;

        posix_spawn_file_actions_destroy (&actions);
    }

    ~ProgramRun()
    {
        if (pid > 0 && ! hasEnded())
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, nullptr, 0);
        }
    }

    bool hasEnded()
    {
        if (exitStatus < 0 && pid > 0)
        {
            int status = 0;

            if (::waitpid (pid, &status, WNOHANG) == pid)
                exitStatus = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
        }

        return exitStatus >= 0;
    }

    /** The exit code once the program has ended within the time; -1 when it still runs. The time is generous: a
        sanitized start beside other tests on a loaded machine takes many seconds. */
    int waitForExit (int timeoutMs = 180000)
    {
        pumpMessagesUntil ([this] { return hasEnded(); }, timeoutMs);
        return exitStatus;
    }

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

    bool started() const { return pid > 0; }

private:
    juce::File log, errorLog;
    pid_t pid = -1;
    int exitStatus = -1;
};
