#pragma once

#include "mixer/plugins/ParameterDescriptor.h"
#include "mixer/plugins/PluginInstancePtr.h"
#include "platform/osdata/OsDataStore.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <optional>
#include <vector>

namespace juce
{
class AudioPluginInstance;
class PluginDescription;
} // namespace juce

class MixerKnownPluginList;

/** The process-wide source of plug-in instances.

    It keeps the known plug-ins (cached between runs in the cache file "QX Mixer Engine Plugins" and brought up to
    date by a non-recursive scan of the plug-ins folder), creates instances from a description, by name, by unique
    id, by identifier string or for a menu item, and deletes them after closing every editor that shows them. It
    also keeps the plug-in clipboard of the insert menus and makes the hidden per-channel plug-ins.

    Plug-ins are only ever created from the known list, whose entries all lie in the plug-ins folder, so a name or
    id read from a document can never make the program load a plug-in from anywhere else.

    Every creation of a plug-in (and of an editor) runs with the driver setting "PluginBarDisabled" holding the
    program's own plug-in-bar flag, in memory only, and the user's stored setting answers again afterwards
    (ScopedPluginBarSetting).
    Message thread only.
*/
class MixerPluginManager : private juce::DeletedAtShutdown
{
public:
    /** The menu item id of the first known plug-in; the others follow by list index. */
    static constexpr int menuItemBase = 0x424503F4;

    /** Plug-in kinds, chosen by unique id. */
    enum PluginKind
    {
        kInsertPlugins = 0,  ///< every plug-in except the channel plug-ins
        kChannelPlugins = 1, ///< "QX9F" and "QX9T"
        kPreampPlugins = 2   ///< "QXA1", "QXA3" and "QXAT"
    };

    /** One entry of a plug-in menu. */
    struct MenuItem
    {
        int itemId;        ///< menuItemBase + the plug-in's list index
        juce::String text; ///< the plug-in's name without its maker prefixes
    };

    /** Holds the driver setting "PluginBarDisabled" at the plug-in-bar flag for its lifetime, in memory: the
        stored setting is not written, and answers again once the hold ends (whether the work in between succeeded
        or not). */
    class ScopedPluginBarSetting
    {
    public:
        ScopedPluginBarSetting();
        ~ScopedPluginBarSetting();

    private:
        const QX::OsDataHeldValue held;

        JUCE_DECLARE_NON_COPYABLE (ScopedPluginBarSetting)
    };

    //==============================================================================
    ~MixerPluginManager() override;

    // getInstance makes the manager on first use: it installs the default plug-in catalogue where bundles are
    // missing, loads the cached list, drops entries whose files are gone or lie outside the plug-ins folder, scans
    // the folder and saves the list. deleteInstance deletes it.
    JUCE_DECLARE_SINGLETON_SINGLETHREADED (MixerPluginManager, false)

    /** The known plug-ins. */
    MixerKnownPluginList& GetKnownPlugins();

    /** True when a plug-in belongs to a kind (PluginKind); no plug-in belongs to another kind. */
    static bool IsPluginOfKind (const juce::PluginDescription& description, int kind);

    //==============================================================================
    /** A new instance of a description; null when it cannot be created (the reason is not shown). */
    PluginInstancePtr CreatePluginInstance (const juce::PluginDescription& description);

    /** The known plug-in whose file is the plug-ins folder + "/Vexa " + name + ".vst", exactly; null for none. */
    PluginInstancePtr CreatePluginByName (const juce::String& name);

    /** The first known plug-in whose unique id is the hexadecimal value of the text (one to eight digits, blanks
        around them allowed); null for none and for any other text. */
    PluginInstancePtr CreatePluginByUniqueId (const juce::String& hexText);

    /** The known plug-in whose identifier string is the text; null for none. */
    PluginInstancePtr CreatePluginByIdString (const juce::String& identifier);

    /** The known plug-in for a menu item id (see GetPluginMenuItems); null for 0 and for ids outside the list. */
    PluginInstancePtr CreatePluginForMenuItem (int itemId);

    /** A stock channel plug-in: kind 1 (with a microphone preamp) is "QX9T", kind 0 "QX9F". When none can be
        made, a warning is shown, once per run, and null is answered. */
    PluginInstancePtr CreateChannelPlugin (int kind);

    /** A new instance of the same plug-in carrying the same state; null for null. */
    PluginInstancePtr ClonePlugin (juce::AudioPluginInstance* plugin);

    /** Closes every editor window and viewport editor that shows the plug-in, takes it out of the instance registry
        when it is still there, then deletes it; null is ignored. */
    static void DeletePlugin (juce::AudioPluginInstance* plugin);

    /** DeletePlugin for an owned plug-in. */
    static void DeletePlugin (PluginInstancePtr plugin) { DeletePlugin (plugin.release()); }

    //==============================================================================
    /** The first known plug-in with exactly this name; empty for none. */
    std::optional<juce::PluginDescription> FindKnownPlugin (const juce::String& name) const;

    /** The first known plug-in, in list order, with this unique id; empty for none. */
    std::optional<juce::PluginDescription> FindKnownPluginByUniqueId (int32_t uniqueId) const;

    /** The parameter descriptors the cache holds for a known plug-in; empty for none. */
    const std::vector<ParameterDescriptor>& GetParameterDescriptors (const juce::PluginDescription& description) const;

    /** One menu entry per known plug-in of a kind, in list order; the menus of the user interfaces are built from
        them and hand the chosen id to CreatePluginForMenuItem. */
    std::vector<MenuItem> GetPluginMenuItems (int kind) const;

    //==============================================================================
    /** Puts a plug-in (its description and state) on the clipboard with a kind; null is ignored. */
    void CopyPlugin (int kind, juce::AudioPluginInstance* plugin);

    /** A new instance of the clipboard's plug-in given the clipboard's state; null when the clipboard is empty or
        the plug-in cannot be created. */
    PluginInstancePtr PastePlugin();

    /** The description on the clipboard (empty name when nothing was copied). */
    const juce::PluginDescription& GetClipboardDescription() const;

    /** The kind given with the last copy; 0 at first. */
    int GetClipboardKind() const { return clipboardKind; }

    //==============================================================================
    /** The unique id of a description (the 32-bit id, or the older field when that is 0). */
    static int32_t GetUniqueId (const juce::PluginDescription& description);

    /** The text without every "Vexa " and "Debug " in it. */
    static juce::String StripPlugInNamePrefixes (const juce::String& name);

    /** The cache file of the known plug-ins. */
    static juce::File GetCacheFile();

private:
    MixerPluginManager();

    void LoadPluginList();
    void RemoveMissingPlugins();
    void RemoveForeignPlugins (const juce::File& pluginsFolder);
    void ScanPluginsFolder (const juce::File& pluginsFolder);
    PluginInstancePtr CreateKnown (const std::optional<juce::PluginDescription>& description);

    struct HostObjects;

    const std::unique_ptr<HostObjects> host; // the known plug-ins, the format and the clipboard's description
    juce::MemoryBlock clipboardState;
    int clipboardKind = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MixerPluginManager)
};

/** The driver setting "PluginBarDisabled"; false when it cannot be read. The application installs it as the plug-in
    host's reader of that setting, so each plug-in notes what it saw while it and its editor were made. */
bool GetPluginBarDisabledSetting();
