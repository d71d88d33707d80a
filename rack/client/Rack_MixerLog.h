#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <map>

/** The lines the current mixer sent to this rack's "log" path: the reasons it gave for what it refused. The newest
    kMostKept lines are kept, each cut to kLongestLine characters, so a log page opened later shows them and a
    mixer cannot make the rack hold more; watchers hear of each line as it comes. Message thread only. */
class Rack_MixerLog
{
public:
    static constexpr int kMostKept = 500;
    static constexpr int kLongestLine = 4096;

    using Watcher = std::function<void (const juce::String& line)>;

    /** Keeps a line (one without its final line feed) and tells every watcher. */
    void Add (const juce::String& line);

    /** The lines kept, oldest first. */
    const juce::StringArray& GetLines() const noexcept { return lines; }

    /** Lets a watcher hear of every line added from now on; the number removes it again. */
    int AddWatcher (Watcher watcher);
    void RemoveWatcher (int id);

private:
    juce::StringArray lines;
    std::map<int, Watcher> watchers;
    int nextWatcher = 1;
};
