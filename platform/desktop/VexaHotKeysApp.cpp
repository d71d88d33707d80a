/*
 * Shares one process-wide key source among the objects that install themselves. The list of
 * installed objects decides when it runs: the first install starts it with deliver as its
 * callback, and the uninstall that empties the list stops it.
 */
#include "VexaHotKeysApp.h"

#include "X11HotKeySource.h"

#include <X11/keysym.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <vector>

const VexaHotKeysApp::HotKey VexaHotKeysApp::hotKeys[3] = {
    { 0, XK_F10, "Ctrl+F10" },
    { 1, XK_F12, "Ctrl+F12" },
    { 2, XK_F11, "Ctrl+F11" },
};

namespace
{
std::unique_ptr<HotKeySource> source;
std::vector<VexaHotKeysApp*> installed;

void deliver (int hotKeyId)
{
    // A handler may uninstall itself or others: each object still installed hears the press once.
    const auto listeners = installed;

    for (auto* app : listeners)
        if (std::find (installed.begin(), installed.end(), app) != installed.end())
            app->hotKeyPressed (hotKeyId);
}
} // namespace

VexaHotKeysApp::~VexaHotKeysApp()
{
    uninstallHotKeys();
}

void VexaHotKeysApp::installHotKeys()
{
    if (std::find (installed.begin(), installed.end(), this) != installed.end())
        return;

    installed.push_back (this);

    // A size of 1 right after the push means the list was empty, so a second object joins the
    // running source without starting it again.
    if (installed.size() == 1)
    {
        // The source is kept after a stop, so a later first install restarts the same object, or
        // the one setSource put in.
        if (source == nullptr)
            source = std::make_unique<X11HotKeySource>();

        source->start (deliver);
    }
}

void VexaHotKeysApp::uninstallHotKeys()
{
    const auto found = std::find (installed.begin(), installed.end(), this);

    if (found == installed.end())
        return;

    installed.erase (found);

    if (installed.empty())
        source->stop();
}

void VexaHotKeysApp::setSource (std::unique_ptr<HotKeySource> newSource)
{
    jassert (installed.empty());
    source = std::move (newSource);
}
