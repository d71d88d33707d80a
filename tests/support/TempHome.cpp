/*
 * Redirects the process's home and XDG folders through its environment and undoes this on
 * destruction. The constructor saves the listed variables before changing any, and the destructor
 * restores just those, so a variable newly set here must also join the list. Nested objects must
 * go in reverse order, as each restores what it found.
 */
#include "TempHome.h"

#include <cstdlib>
#include <sys/stat.h>

namespace
{
// USER is saved but not changed by the constructor, so a change made during the object's lifetime
// is undone too.
const char* const variables[] = { "HOME",
                                  "XDG_CONFIG_HOME",
                                  "XDG_DATA_HOME",
                                  "XDG_CACHE_HOME",
                                  "XDG_STATE_HOME",
                                  "XDG_RUNTIME_DIR",
                                  "KORVALA_SIMULATION",
                                  "KORVALA_SIMULATION_LOG",
                                  "USER" };
}

TempHome::TempHome()
    : home (juce::File::createTempFile ("korvala-home"))
{
    home.createDirectory();

    for (const auto* name : variables)
    {
        const char* value = std::getenv (name);
        // Keeps a copy, and tells an unset variable from an empty one, so that the destructor can
        // unset it again.
        previous[name] = value != nullptr ? std::optional<std::string> (value) : std::nullopt;
    }

    // The XDG rules want the runtime folder open to its owner only, whatever the umask gave it.
    const auto runtime = home.getChildFile ("runtime");
    runtime.createDirectory();
    ::chmod (runtime.getFullPathName().toRawUTF8(), 0700);

    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_DATA_HOME", home.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CACHE_HOME", home.getChildFile (".cache").getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_STATE_HOME", home.getChildFile (".local/state").getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_RUNTIME_DIR", runtime.getFullPathName().toRawUTF8(), 1);
    ::unsetenv ("KORVALA_SIMULATION");
    ::unsetenv ("KORVALA_SIMULATION_LOG");
}

TempHome::~TempHome()
{
    for (const auto& [name, value] : previous)
    {
        if (value.has_value())
            ::setenv (name.c_str(), value->c_str(), 1);
        else
            ::unsetenv (name.c_str());
    }

    home.deleteRecursively();
}
