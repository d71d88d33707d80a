/*
 * Runs one child at a time and holds either its pid or, once it is reaped, its exit status.
 * Polling, destruction and a new start all end in the same kill, which signals the group, reaps
 * the child and stores the status. Waiting only repeats the poll while the message loop runs.
 */
#include "SpawnedProcess.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

SpawnedProcess::~SpawnedProcess()
{
    kill();
}

bool SpawnedProcess::start (const juce::StringArray& arguments, const Options& options)
{
    kill();
    // Comes after the kill, which stores the earlier child's status; left in place, that status
    // would make the new child look ended.
    exitStatus = -1;

    if (arguments.isEmpty() || arguments[0].isEmpty())
        return false;

    // Everything the child needs is made here, before the spawn: nothing of ours runs in it.
    std::vector<std::string> words;

    for (const auto& argument : arguments)
        words.push_back (argument.toStdString());

    std::vector<char*> argv;

    // Pointers are taken only once the list is complete, as a growing vector moves its strings and
    // would leave them dangling.
    for (auto& word : words)
        argv.push_back (word.data());

    argv.push_back (nullptr);

    const auto outputPath =
        options.output == juce::File() ? std::string ("/dev/null") : options.output.getFullPathName().toStdString();
    const auto errorsPath = options.errors.getFullPathName().toStdString();
    const auto folderPath = options.folder.getFullPathName().toStdString();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    // Duplicating descriptor 1, opened just before, shares its file offset, so errors and output
    // follow each other instead of overwriting.
    if (options.errors == juce::File())
        posix_spawn_file_actions_adddup2 (&actions, 1, 2);
    else
        posix_spawn_file_actions_addopen (&actions, 2, errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    posix_spawn_file_actions_addclosefrom_np (&actions, 3);

    if (options.folder != juce::File())
        posix_spawn_file_actions_addchdir_np (&actions, folderPath.c_str());

    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // Group 0 means a new group whose id is the child's pid, which is what lets kill signal the
    // negated pid.
    posix_spawnattr_setpgroup (&attributes, 0);
    sigset_t none, all;
    sigemptyset (&none);
    sigfillset (&all);
    // Blocked and ignored signals would otherwise pass from the test to the program.
    posix_spawnattr_setsigmask (&attributes, &none);
    posix_spawnattr_setsigdefault (&attributes, &all);

    // glibc reports a failed exec as the result of the call.
    const auto result = words[0].find ('/') != std::string::npos
                            ? posix_spawn (&pid, argv[0], &actions, &attributes, argv.data(), environ)
                            : posix_spawnp (&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy (&attributes);
    posix_spawn_file_actions_destroy (&actions);

    if (result != 0)
        pid = -1;

    return pid > 0;
}

int SpawnedProcess::getExitStatus()
{
    if (exitStatus < 0 && pid > 0)
    {
        // Looked at without reaping it, so its group id stays its own while what it started in the group is
        // killed with it.
        siginfo_t info {};

        // While the child runs, the call also returns 0 but leaves the pid in info at 0, hence the
        // second check.
        if (::waitid (P_PID, (id_t) pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
            kill();
    }

    return exitStatus;
}

bool SpawnedProcess::isRunning()
{
    return pid > 0 && getExitStatus() < 0;
}

int SpawnedProcess::waitForExit (int timeoutMs)
{
    // Running out of time does not kill the program; the result is then -1 and a later call can go
    // on waiting.
    pumpMessagesUntil ([this] { return ! isRunning(); }, timeoutMs);
    return getExitStatus();
}

void SpawnedProcess::kill()
{
    if (pid <= 0)
        return;

    ::kill (-pid, SIGKILL);
    int status = 0;

    // An exit code of 3 gives 3, and death by SIGKILL (9) gives 137. A child that had already
    // ended keeps its own status, since the signal no longer changes it.
    if (::waitpid (pid, &status, 0) == pid)
        exitStatus = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);

    // Once reaped, the id may go to another process, so it must not be signalled again.
    pid = -1;
}
