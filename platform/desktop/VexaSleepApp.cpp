/*
 * Passes the watcher's sleep and wake notices on to the installed objects. The watcher is made by
 * the first install, with deliver as its callback, and destroyed by the uninstall that empties the
 * list.
 */
#include "VexaSleepApp.h"

#include "LogindSleepWatcher.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
juce::String busAddress;
std::unique_ptr<LogindSleepWatcher> watcher;
std::vector<VexaSleepApp*> installed;

void deliver (bool sleeping)
{
    // Iterates a copy because a handler may install or uninstall, which changes the list; the
    // search below skips an object that has left meanwhile and may be destroyed.
    const auto listeners = installed;

    for (auto* app : listeners)
    {
        if (std::find (installed.begin(), installed.end(), app) == installed.end())
            continue;

        if (sleeping)
            app->systemWillSleep();
        else
            app->systemDidWake();
    }

    // Comes after the loop so that the listeners' work is done first. The watcher is null when the
    // handlers uninstalled the last object.
    if (sleeping && watcher != nullptr)
        watcher->allowSleep();
}
} // namespace

VexaSleepApp::~VexaSleepApp()
{
    uninstallSleepNotifications();
}

void VexaSleepApp::installSleepNotifications()
{
    if (std::find (installed.begin(), installed.end(), this) != installed.end())
        return;

    installed.push_back (this);

    if (watcher == nullptr)
        watcher = std::make_unique<LogindSleepWatcher> (busAddress, deliver);
}

void VexaSleepApp::uninstallSleepNotifications()
{
    const auto found = std::find (installed.begin(), installed.end(), this);

    if (found == installed.end())
        return;

    installed.erase (found);

    if (installed.empty())
        watcher.reset();
}

void VexaSleepApp::setBusAddress (const juce::String& address)
{
    busAddress = address;
}

const LogindSleepWatcher* VexaSleepApp::getWatcher()
{
    return watcher.get();
}
