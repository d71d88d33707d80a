/*
 * Keeps one immutable scenario for the whole process and replaces it when the file on disk differs
 * from the stamp of the last look. checkForChanges does the loading, and getCurrent and modify go
 * through it first, so a scenario exists before they touch one. reload only clears the stamp and
 * lets checkForChanges do the rest. State sits in a single object behind a non-recursive mutex,
 * which is released before listeners are told, so a listener may call back into the source.
 */
#include "SimulationScenarioSource.h"

#include "platform/files/FileChangeWatcher.h"
#include "platform/paths/Paths.h"
#include "platform/files/RegularFileReader.h"
#include "platform/log/ProgramLog.h"

#include <cstdlib>
#include <mutex>
#include <sys/stat.h>

namespace
{
/** What identifies one version of the scenario file: a change of any field means the file must be read again.
    An editor that saves through a rename changes the inode; one that writes in place changes the times. */
struct FileStamp
{
    juce::String path;
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified {}, changed {};

    // stat follows symbolic links, so the stamp describes the target. For a missing file only the
    // path is filled in: two stamps of the same absent path compare equal, and the default is not
    // built again at every poll.
    static FileStamp of (const juce::File& file)
    {
        FileStamp stamp;
        stamp.path = file.getFullPathName();
        struct stat info
        {
        };

        // Whatever is at the path counts: what is no regular file is refused by the read, with a line naming it.
        if (::stat (stamp.path.toRawUTF8(), &info) == 0)
        {
            stamp.exists = true;
            stamp.device = info.st_dev;
            stamp.inode = info.st_ino;
            stamp.size = info.st_size;
            stamp.modified = info.st_mtim;
            stamp.changed = info.st_ctim;
        }

        return stamp;
    }

    bool operator== (const FileStamp& other) const
    {
        const auto sameTime = [] (const timespec& a, const timespec& b)
        { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; };

        return path == other.path && exists == other.exists && device == other.device && inode == other.inode
               && size == other.size && sameTime (modified, other.modified) && sameTime (changed, other.changed);
    }
};

using ListenerList = juce::ListenerList<SimulationScenarioSource::Listener,
                                        juce::Array<SimulationScenarioSource::Listener*, juce::CriticalSection>>;

// The mutex guards all the fields except the listener list, which brings its own critical section.
struct SourceState
{
    std::mutex lock;
    // Readers share ownership, so a scenario they hold stays alive and unchanged after a
    // replacement.
    std::shared_ptr<const SimulationScenario> current;
    // 0 until the first scenario is installed, which gets version 1.
    std::uint64_t version = 0;
    // Empty before the first load and after reload; an empty stamp equals no file's stamp, which
    // forces a read.
    std::optional<FileStamp> stamp;
    FileChangeWatcher watcher;
    juce::String lastError;
    ListenerList listeners;
};

// Built on first use, so callers running during static initialisation find it ready.
SourceState& getState()
{
    static SourceState state;
    return state;
}

void notify (const std::shared_ptr<const SimulationScenario>& scenario, std::uint64_t version)
{
    getState().listeners.call ([&] (SimulationScenarioSource::Listener& listener)
                               { listener.simulationScenarioChanged (scenario, version); });
}
} // namespace

//==============================================================================
std::shared_ptr<const SimulationScenario> SimulationScenarioSource::getCurrent()
{
    // Must come before the guard: checkForChanges takes the same mutex, and locking it twice on
    // one thread is undefined.
    checkForChanges();
    auto& state = getState();
    const std::lock_guard<std::mutex> guard (state.lock);
    return state.current;
}

std::uint64_t SimulationScenarioSource::getVersion()
{
    auto& state = getState();
    const std::lock_guard<std::mutex> guard (state.lock);
    return state.version;
}

bool SimulationScenarioSource::checkForChanges()
{
    const auto file = Paths::getSimulationScenarioFile();
    auto& state = getState();

    {
        // The file is looked at only when inotify reports that it may have changed (or it cannot be watched).
        const std::lock_guard<std::mutex> guard (state.lock);

        // The scenario path is asked for at each call, so the watcher moves along when it names
        // another file.
        if (state.watcher.getFile() != file)
            state.watcher.watch (file);

        if (! state.watcher.mayHaveChanged() && state.current != nullptr && state.stamp.has_value())
            return false;
    }

    const auto stamp = FileStamp::of (file);
    std::shared_ptr<const SimulationScenario> replacement;
    std::uint64_t version = 0;

    {
        const std::lock_guard<std::mutex> guard (state.lock);

        // A second look under the lock: if another thread loaded this same state of the file
        // meanwhile, there is nothing left to do.
        if (state.current != nullptr && state.stamp == stamp)
            return false;

        // Taken before reading, so a file still being written is read again once its writer is done.
        state.stamp = stamp;
        // Starting from the default covers both a missing file and a first read that fails.
        auto scenario = SimulationScenario::makeDefault();
        state.lastError.clear();

        if (const char* named = std::getenv ("KORVALA_SIMULATION"); ! stamp.exists && named != nullptr && *named != 0)
        {
            // Without the file the program's own default is used; a file named on purpose and missing is said.
            state.lastError = "scenario file " + file.getFullPathName()
                              + " (named by KORVALA_SIMULATION) does not exist: the default unit until it does";
            ProgramLog::error ("WARNING: simulated units: " + state.lastError);
        }
        else if (stamp.exists)
        {
            const auto read = RegularFileReader::read (file, RegularFileReader::Kind::scenario);
            const auto result =
                read.wasRead() ? SimulationScenario::parse (read.text(), scenario) : juce::Result::fail (read.problem);

            if (result.failed())
            {
                state.lastError = read.wasRead() ? file.getFullPathName() + ": " + result.getErrorMessage()
                                                 : result.getErrorMessage();
                ProgramLog::error ("ERROR: simulated units: " + state.lastError + " (the units stay as they were)");

                // The new stamp stays stored, so the same broken file is neither parsed nor
                // reported at each poll. With no scenario yet, control goes on and installs the
                // default, which keeps getCurrent from returning null.
                if (state.current != nullptr)
                    return false;
            }
        }

        replacement = std::make_shared<const SimulationScenario> (std::move (scenario));
        state.current = replacement;
        version = ++state.version;
    }

    notify (replacement, version);
    return true;
}

juce::Result SimulationScenarioSource::modify (const std::function<void (SimulationScenario&)>& change)
{
    checkForChanges();
    auto& state = getState();
    std::shared_ptr<const SimulationScenario> replacement;
    std::uint64_t version = 0;

    {
        const std::lock_guard<std::mutex> guard (state.lock);
        // The edit works on a copy, so a refused one leaves the shared scenario and version alone.
        // The callback runs with the mutex held and must not call the source's own functions that
        // lock it, such as getCurrent or getVersion.
        auto scenario = *state.current;
        change (scenario);

        if (const auto valid = scenario.validate(); valid.failed())
            return valid;

        replacement = std::make_shared<const SimulationScenario> (std::move (scenario));
        // The stamp is not touched, so the unchanged file does not overwrite the edit at the next
        // check.
        state.current = replacement;
        version = ++state.version;
    }

    notify (replacement, version);
    return juce::Result::ok();
}

void SimulationScenarioSource::reload()
{
    {
        auto& state = getState();
        const std::lock_guard<std::mutex> guard (state.lock);
        // The inner scope ends here to free the mutex before checkForChanges locks it.
        state.stamp.reset();
    }

    checkForChanges();
}

juce::String SimulationScenarioSource::getLastError()
{
    auto& state = getState();
    const std::lock_guard<std::mutex> guard (state.lock);
    return state.lastError;
}

void SimulationScenarioSource::addListener (Listener* listener)
{
    // Adding sends no first notification; a layer that needs the present scenario asks getCurrent.
    getState().listeners.add (listener);
}

void SimulationScenarioSource::removeListener (Listener* listener)
{
    getState().listeners.remove (listener);
}
