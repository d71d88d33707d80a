/*
 * Keeps the process-wide values behind the static methods of VexaHost. The mode is atomic and the
 * reader is guarded by readerLock, while the time record and the editor maker have no lock and
 * depend on being used from one thread.
 */
#include "VexaHost.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <mutex>
#include <utility>

namespace
{
std::atomic<int> editKnobMode { 0 };
std::mutex readerLock;
std::function<bool()> pluginBarReader;

VexaHost::EditorMaker& installedEditorMaker()
{
    static VexaHost::EditorMaker maker;
    return maker;
}
} // namespace

void VexaHost::setEditKnobMode (int mode)
{
    editKnobMode = mode;
}

int VexaHost::getEditKnobMode()
{
    return editKnobMode;
}

VexaHostTimeInfo& VexaHost::getSharedTimeInfo()
{
    static VexaHostTimeInfo timeInfo;
    return timeInfo;
}

std::function<bool()> VexaHost::setPluginBarSettingReader (std::function<bool()> reader)
{
    const std::lock_guard<std::mutex> lock (readerLock);
    return std::exchange (pluginBarReader, std::move (reader));
}

std::optional<bool> VexaHost::readPluginBarSetting()
{
    std::function<bool()> reader;

    {
        // The lock covers only the copy. The reader runs after its release, so it may itself call
        // setPluginBarSettingReader without deadlock, and replacing it meanwhile does not destroy
        // the running copy.
        const std::lock_guard<std::mutex> lock (readerLock);
        reader = pluginBarReader;
    }

    if (reader == nullptr)
        return std::nullopt;

    return reader();
}

VexaHost::EditorMaker VexaHost::setEditorMaker (EditorMaker maker)
{
    return std::exchange (installedEditorMaker(), std::move (maker));
}

const VexaHost::EditorMaker& VexaHost::getEditorMaker()
{
    return installedEditorMaker();
}
