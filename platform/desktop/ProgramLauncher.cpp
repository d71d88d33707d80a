/*
 * Copies the arguments into strings of its own, builds the null-terminated argv that the spawn
 * calls need and starts the child with this process's environment. A detached thread then waits
 * for the child.
 */
#include "ProgramLauncher.h"

#include "platform/threads/ThreadName.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>
#include <vector>

extern char** environ;

bool ProgramLauncher::launch (const juce::StringArray& arguments)
{
    if (arguments.isEmpty() || arguments[0].isEmpty())
        return false;

    std::vector<std::string> texts;

    for (const auto& argument : arguments)
        texts.emplace_back (argument.toStdString());

    // Filled only once texts is complete: a vector that still grows may move its strings and leave
    // these pointers dangling.
    std::vector<char*> argv;

    for (auto& text : texts)
        argv.push_back (text.data());

    argv.push_back (nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSID);

    // glibc reports a failed exec as the result of the call.
    pid_t child = 0;
    const auto result = texts[0].find ('/') != std::string::npos
                            ? ::posix_spawn (&child, argv[0], nullptr, &attributes, argv.data(), environ)
                            : ::posix_spawnp (&child, argv[0], nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy (&attributes);

    if (result != 0)
        return false;

    // Collects the child's exit status so that no zombie stays behind, while launch returns
    // without waiting.
    std::thread reaper ([child] { ::waitpid (child, nullptr, 0); });
    nameThread (reaper, "Child reaper");
    reaper.detach();
    return true;
}
