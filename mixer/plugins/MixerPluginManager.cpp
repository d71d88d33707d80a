/*
 * Builds the list of installed plug-ins and makes, copies and deletes plug-in instances from it.
 * Construction loads the cached list, prunes it, scans the plug-ins folder and writes the cache
 * back, so the later calls work on a finished list. The creation functions differ in how they find
 * a description, by name, id, identifier string or menu position, and then meet in
 * CreatePluginInstance. They return null when nothing matches. Cloning and the clipboard both
 * carry a plug-in over as a description plus a block of state.
 */
#include "mixer/plugins/MixerPluginManager.h"

#include "device/Vexa2Settings.h"
#include "mixer/plugins/AudioPluginInstanceRegistry.h"
#include "mixer/plugins/MixerKnownPluginList.h"
#include "mixer/plugins/PluginWindowControl.h"
#include "model/CMxPointerHandles.h"
#include "platform/osdata/OsDataStore.h"
#include "platform/files/SettingsFile.h"
#include "platform/paths/Paths.h"
#include "platform/plugins/VexaPluginCatalogue.h"
#include "platform/plugins/VexaPluginFormat.h"
#include "platform/plugins/VexaPluginManifest.h"
#include "platform/prompt/PromptService.h"
#include "platform/log/ProgramLog.h"

#include <juce_events/juce_events.h>

namespace
{
// Plug-ins are made at this rate and size; the insert chains give them the session's before they run.
constexpr double creationSampleRate = 44100.0;
constexpr int creationBlockSize = 512;

constexpr const char* pluginBarValueName = "PluginBarDisabled";

const char* const channelPluginErrorText =
    "There was an error initializing the input channel plugins.  You may not be able to route audio through your "
    "Talvern until this error is fixed, and instantiating other plugins may cause crashes.\n\nPlease verify your "
    "installation, and contact QX customer support if the problem persists.";

// Each text id is turned into its number and compared with the result of GetUniqueId, so plug-ins
// that have only the older id are matched as well.
bool hasUniqueIdIn (const juce::PluginDescription& description, std::initializer_list<const char*> ids)
{
    const auto uniqueId = MixerPluginManager::GetUniqueId (description);

    for (const auto* id : ids)
        if (uniqueId == VexaPluginManifest::uniqueIdFromText (id))
            return true;

    return false;
}

juce::File fileOf (const juce::PluginDescription& description)
{
    // juce::File must never be given a relative path; such an entry names no file.
    return juce::File::isAbsolutePath (description.fileOrIdentifier) ? juce::File (description.fileOrIdentifier)
                                                                     : juce::File();
}
} // namespace

JUCE_IMPLEMENT_SINGLETON (MixerPluginManager)

struct MixerPluginManager::HostObjects
{
    MixerKnownPluginList knownPlugins;
    // An empty name here means that nothing has been copied yet; PastePlugin tests for it.
    juce::PluginDescription clipboardDescription;
    juce::AudioPluginFormatManager formatManager;
    bool channelPluginErrorShown = false; // the alert comes once in the life of a manager, which is one engine run
};

//==============================================================================
MixerPluginManager::ScopedPluginBarSetting::ScopedPluginBarSetting()
    : held (Vexa2Settings::keyPath, pluginBarValueName, PluginWindowControl::GetPluginBarDisabled() ? 1u : 0u)
{
}

MixerPluginManager::ScopedPluginBarSetting::~ScopedPluginBarSetting() = default;

// Reads the value that ScopedPluginBarSetting holds. A failed read counts as not disabled.
bool GetPluginBarDisabledSetting()
{
    std::uint32_t value = 0;
    return QX::OsDataGetVal (Vexa2Settings::keyPath, pluginBarValueName, &value, 0) == QX::osDataNoError && value != 0;
}

//==============================================================================
MixerPluginManager::MixerPluginManager()
    : host (std::make_unique<HostObjects>())
{
    // Needs host, which the initializer has already made. The disk work is done here, so creating
    // the manager waits for the whole scan.
    LoadPluginList();
}

MixerPluginManager::~MixerPluginManager()
{
    // Makes the singleton forget this object, so that its instance pointer does not dangle.
    clearSingletonInstance();
}

MixerKnownPluginList& MixerPluginManager::GetKnownPlugins()
{
    return host->knownPlugins;
}

const juce::PluginDescription& MixerPluginManager::GetClipboardDescription() const
{
    return host->clipboardDescription;
}

juce::File MixerPluginManager::GetCacheFile()
{
    return Paths::getCacheFile ("QX Mixer Engine Plugins");
}

//==============================================================================
void MixerPluginManager::LoadPluginList()
{
    const auto pluginsFolder = Paths::getPlugInsFolder();
    // The format manager takes ownership. ScanPluginsFolder fetches this format by index 0, so it
    // has to stay the first one added.
    host->formatManager.addFormat (new VexaPluginFormat());

    // A failure is only logged: the cache and the scan still run on whatever the folder holds.
    if (const auto installed = VexaPluginCatalogue::installMissing (pluginsFolder); installed.failed())
        ProgramLog::error ("ERROR: " + installed.getErrorMessage());

    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // Zero makes the file save as soon as a value changes instead of waiting for a timer.
    options.millisecondsBeforeSaving = 0;
    const auto cache = SettingsFile::open (GetCacheFile(), options);

    if (const auto cached = SettingsFile::xmlValue (*cache, "PluginCache"))
        host->knownPlugins.recreateFromCacheXml (*cached);

    // Pruning comes before the scan, so that the order the scan preserves contains only entries
    // that stay. The cache is written last and therefore records both the removals and the new
    // plug-ins.
    RemoveMissingPlugins();
    RemoveForeignPlugins (pluginsFolder);
    ScanPluginsFolder (pluginsFolder);

    if (const auto xml = host->knownPlugins.createCacheXml())
        cache->setValue ("PluginCache", xml.get());

    cache->saveIfNeeded();
}

void MixerPluginManager::RemoveMissingPlugins()
{
    // This is a copy, so removing entries from the real list does not disturb the loop. An entry
    // with a relative path becomes an empty File, which does not exist, and is removed too.
    const auto types = host->knownPlugins.getTypes();

    for (int i = types.size(); --i >= 0;)
        if (! fileOf (types.getReference (i)).exists())
            host->knownPlugins.removeType (types.getReference (i));
}

void MixerPluginManager::RemoveForeignPlugins (const juce::File& pluginsFolder)
{
    // Only the direct parent counts: with "/P" as the folder, "/P/Gate.vst" stays and
    // "/P/Sub/Gate.vst" goes.
    const auto types = host->knownPlugins.getTypes();

    // File names compare exactly: a folder spelled with other letter cases is another folder.
    for (int i = types.size(); --i >= 0;)
        if (fileOf (types.getReference (i)).getParentDirectory() != pluginsFolder)
            host->knownPlugins.removeType (types.getReference (i));
}

void MixerPluginManager::ScanPluginsFolder (const juce::File& pluginsFolder)
{
    auto* format = host->formatManager.getFormat (0);
    // Taken before the scan, as this is the only record of which plug-ins were known and in what
    // order.
    juce::StringArray listedBefore;

    for (const auto& type : host->knownPlugins.getTypes())
        listedBefore.add (type.createIdentifierString());

    {
        // The false keeps the search out of subfolders, and the empty File means no record is kept
        // of plug-ins that crash the scan. The surrounding braces destroy the scanner, which ends
        // the scan, before the list is read again.
        juce::PluginDirectoryScanner scanner (
            host->knownPlugins, *format, juce::FileSearchPath (pluginsFolder.getFullPathName()), false, juce::File());
        juce::String scanning;

        // Each call handles one file and returns false when none are left, so the body has nothing
        // to do. The true skips files whose listed entry is up to date.
        while (scanner.scanNextFile (true, scanning))
        {
        }
    }

    // Plug-ins already known keep their places; new ones follow in the order the scan found them.
    const auto types = host->knownPlugins.getTypes();
    // With B and A known and C newly found, the result is B, A, C, wherever the framework had put
    // C.
    juce::Array<juce::PluginDescription> ordered;

    for (const auto& identifier : listedBefore)
        for (const auto& type : types)
            if (type.createIdentifierString() == identifier)
                ordered.add (type);

    for (const auto& type : types)
        if (! listedBefore.contains (type.createIdentifierString()))
            ordered.add (type);

    // Descriptors are keyed by identifier string and not by position, so those read from the cache
    // survive the reordering.
    host->knownPlugins.setTypesInOrder (ordered);
}

//==============================================================================
bool MixerPluginManager::IsPluginOfKind (const juce::PluginDescription& description, int kind)
{
    switch (kind)
    {
        // Everything but the two channel plug-ins counts as an insert, so a preamp such as "QXA1"
        // belongs to both the insert and the preamp kind.
        case kInsertPlugins: return ! hasUniqueIdIn (description, { "QX9F", "QX9T" });
        case kChannelPlugins: return hasUniqueIdIn (description, { "QX9F", "QX9T" });
        case kPreampPlugins: return hasUniqueIdIn (description, { "QXA1", "QXA3", "QXAT" });
        default: return false;
    }
}

int32_t MixerPluginManager::GetUniqueId (const juce::PluginDescription& description)
{
    // The older id serves only when the newer one is zero. Comparisons of ids go through here so
    // that both sorts of description match.
    return description.uniqueId != 0 ? description.uniqueId : description.deprecatedUid;
}

juce::String MixerPluginManager::StripPlugInNamePrefixes (const juce::String& name)
{
    // Replaces every occurrence, matching letter case: "Vexa Debug Gate" becomes "Debug Gate" and
    // then "Gate".
    return name.replace ("Vexa ", "").replace ("Debug ", "");
}

//==============================================================================
PluginInstancePtr MixerPluginManager::CreatePluginInstance (const juce::PluginDescription& description)
{
    // Must be a named local: it then lives until the return and covers the whole creation, whereas
    // an unnamed temporary would end at once.
    const ScopedPluginBarSetting pluginBar;
    juce::String error;
    return host->formatManager.createPluginInstance (description, creationSampleRate, creationBlockSize, error);
}

// Lets a lookup result be passed straight in; no description gives a null instance.
PluginInstancePtr MixerPluginManager::CreateKnown (const std::optional<juce::PluginDescription>& description)
{
    return description.has_value() ? CreatePluginInstance (*description) : nullptr;
}

PluginInstancePtr MixerPluginManager::CreatePluginByName (const juce::String& name)
{
    // For "Gate" this ends in "/Vexa Gate.vst". The comparison below is on text, so the listed
    // path must be spelled exactly the same.
    const auto path = Paths::getPlugInsFolder().getFullPathName() + "/Vexa " + name + ".vst";

    for (const auto& type : host->knownPlugins.getTypes())
        if (type.fileOrIdentifier == path)
            return CreatePluginInstance (type);

    return nullptr;
}

PluginInstancePtr MixerPluginManager::CreatePluginByUniqueId (const juce::String& hexText)
{
    // One to eight hexadecimal digits and nothing else: the framework's reader skips any other character.
    const auto digits = hexText.trim();

    if (digits.isEmpty() || digits.length() > 8 || ! digits.containsOnly ("0123456789abcdefABCDEF"))
        return nullptr;

    // Eight digits may set the top bit: "FFFFFFFF" reads as -1, which still matches because the
    // listed ids are signed 32-bit numbers too.
    return CreateKnown (FindKnownPluginByUniqueId (digits.getHexValue32()));
}

PluginInstancePtr MixerPluginManager::CreatePluginByIdString (const juce::String& identifier)
{
    for (const auto& type : host->knownPlugins.getTypes())
        if (type.createIdentifierString() == identifier)
            return CreatePluginInstance (type);

    return nullptr;
}

PluginInstancePtr MixerPluginManager::CreatePluginForMenuItem (int itemId)
{
    // A JUCE popup menu returns zero when it is dismissed without a choice.
    if (itemId == 0)
        return nullptr;

    // Widened to 64 bits so that the subtraction cannot overflow for an extreme id.
    const auto index = (int64_t) itemId - menuItemBase;
    const auto types = host->knownPlugins.getTypes();

    if (index < 0 || index >= types.size())
        return nullptr;

    // The index counts through the whole list, not one kind of plug-in, just as GetPluginMenuItems
    // numbers its items. An id therefore holds only while the list keeps its order.
    return CreatePluginInstance (types.getReference ((int) index));
}

PluginInstancePtr MixerPluginManager::CreateChannelPlugin (int kind)
{
    // A kind other than 0 or 1 gives an empty id. CreatePluginByUniqueId refuses that, so it ends
    // as a failed creation with the same alert.
    const juce::String id = kind == 1 ? "QX9T" : kind == 0 ? "QX9F" : "";
    const auto hexText =
        id.isEmpty() ? juce::String() : juce::String::toHexString (VexaPluginManifest::uniqueIdFromText (id));
    auto plugin = CreatePluginByUniqueId (hexText);

    // Each failure returns null, but only the first one in a manager's life shows the message.
    if (plugin == nullptr && ! host->channelPluginErrorShown)
    {
        PromptService::get().showMessage (PromptService::Icon::warning, "Korvala", channelPluginErrorText);
        host->channelPluginErrorShown = true;
    }

    return plugin;
}

PluginInstancePtr MixerPluginManager::ClonePlugin (juce::AudioPluginInstance* plugin)
{
    if (plugin == nullptr)
        return nullptr;

    juce::PluginDescription description;
    plugin->fillInPluginDescription (description);

    juce::MemoryBlock state;
    plugin->getStateInformation (state);

    // The new instance starts in its own initial state, so the state saved above is applied
    // afterwards, and only if creation succeeded. The source plug-in is only read.
    auto clone = CreatePluginInstance (description);

    if (clone != nullptr)
        clone->setStateInformation (state.getData(), (int) state.getSize());

    return clone;
}

void MixerPluginManager::DeletePlugin (juce::AudioPluginInstance* plugin)
{
    if (plugin == nullptr)
        return;

    // Nothing may keep a deleted plug-in: its editors close, and a plug-in still registered leaves the registry.
    PluginWindowControl::CloseWindowsFor (plugin);

    if (AudioPluginInstanceRegistry::isRegistered (plugin))
        AudioPluginInstanceRegistry::unregisterInstance (plugin);

    // The steps above and this one still use the pointer, so the delete has to come last. Callers
    // must not use the plug-in after this call.
    CMxPointerHandles::forget (plugin);
    delete plugin;
}

//==============================================================================
std::optional<juce::PluginDescription> MixerPluginManager::FindKnownPlugin (const juce::String& name) const
{
    // Compares the full listed name, with any "Vexa " prefix still on it. The first match is
    // returned as a copy, because the array looped over is itself temporary.
    for (const auto& type : host->knownPlugins.getTypes())
        if (type.name == name)
            return type;

    return std::nullopt;
}

std::optional<juce::PluginDescription> MixerPluginManager::FindKnownPluginByUniqueId (int32_t uniqueId) const
{
    for (const auto& type : host->knownPlugins.getTypes())
        if (GetUniqueId (type) == uniqueId)
            return type;

    return std::nullopt;
}

const std::vector<ParameterDescriptor>&
    MixerPluginManager::GetParameterDescriptors (const juce::PluginDescription& description) const
{
    return host->knownPlugins.getParameterDescriptors (description);
}

std::vector<MixerPluginManager::MenuItem> MixerPluginManager::GetPluginMenuItems (int kind) const
{
    std::vector<MenuItem> items;
    const auto types = host->knownPlugins.getTypes();

    // Items are numbered by their place in the full list, so a filtered menu can have gaps: if
    // only entries 0 and 2 match, their ids are menuItemBase and menuItemBase + 2.
    // CreatePluginForMenuItem subtracts the base again.
    for (int i = 0; i < types.size(); ++i)
        if (IsPluginOfKind (types.getReference (i), kind))
            items.push_back ({ menuItemBase + i, StripPlugInNamePrefixes (types.getReference (i).name) });

    return items;
}

//==============================================================================
void MixerPluginManager::CopyPlugin (int kind, juce::AudioPluginInstance* plugin)
{
    // A null plug-in leaves the earlier clipboard content as it was.
    if (plugin == nullptr)
        return;

    clipboardKind = kind;
    plugin->fillInPluginDescription (host->clipboardDescription);
    // The state is captured now, so later edits to the plug-in, or its deletion, do not change
    // what gets pasted.
    plugin->getStateInformation (clipboardState);
}

PluginInstancePtr MixerPluginManager::PastePlugin()
{
    if (host->clipboardDescription.name.isEmpty())
        return nullptr;

    auto plugin = CreatePluginInstance (host->clipboardDescription);

    // The clipboard is only read, so the same copy can be pasted repeatedly, each time as a
    // separate instance.
    if (plugin != nullptr)
        plugin->setStateInformation (clipboardState.getData(), (int) clipboardState.getSize());

    return plugin;
}
