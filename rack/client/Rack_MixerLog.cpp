/*
 * Stores each cut line and drops the oldest ones before telling the watchers, so a watcher that
 * reads GetLines already finds the new line there.
 */
#include "Rack_MixerLog.h"

void Rack_MixerLog::Add (const juce::String& line)
{
    auto text = line.trimCharactersAtEnd ("\r\n");

    if (text.length() > kLongestLine)
        text = text.substring (0, kLongestLine) + "...";

    lines.add (text);

    if (lines.size() > kMostKept)
        lines.removeRange (0, lines.size() - kMostKept);

    // A watcher may leave while another hears of the line.
    const auto copy = watchers;

    // A watcher removed by an earlier one in this round is skipped.
    for (const auto& [id, watcher] : copy)
        if (watchers.count (id) != 0)
            watcher (text);
}

int Rack_MixerLog::AddWatcher (Watcher watcher)
{
    const int id = nextWatcher++;
    watchers.emplace (id, std::move (watcher));
    return id;
}

void Rack_MixerLog::RemoveWatcher (int id)
{
    watchers.erase (id);
}
