#pragma once

#include <juce_core/juce_core.h>

/** Every location the program reads or writes, answered in one place.

    The folders follow the XDG base-directory rules and honour HOME and the XDG variables at every call, so tests
    can point them at a temporary folder. Folders of our own are created on first use: private ones (config, data,
    runtime) with mode 0700, the user's document folders with the default mode.
*/
class Paths
{
public:
    //==============================================================================
    /** The "Brenmoor" folder of the user's configuration ($XDG_CONFIG_HOME/Brenmoor), created when missing. */
    static juce::File getConfigFolder();

    /** Where getConfigFolder is, without creating it: for what only names the folder (the usage text). */
    static juce::File getConfigFolderLocation();

    /** A settings (properties) file in the config folder: the name plus ".ini". */
    static juce::File getSettingsFile (const juce::String& name);

    /** A cache (properties) file in the config folder: the name plus ".cache". */
    static juce::File getCacheFile (const juce::String& name);

    /** The last-used session copy ("LastUsedSession.vexamix" in the config folder). */
    static juce::File getLastUsedSessionFile();

    /** The folder of the automatic session copies ("Modified" in the config folder). Not created here. */
    static juce::File getModifiedSessionsFolder();

    /** The records of file commands in progress ("Unfinished Moves" in the config folder). Not created here. */
    static juce::File getUnfinishedMovesFolder();

    /** The name a session built for newly found units carries ("newDeviceSession" in the config folder, no
        extension); the file itself is never written. */
    static juce::File getNewDeviceSessionFile();

    /** The file that stands in for the driver's OS data store. */
    static juce::File getOsDataStoreFile();

    /** The scenario of simulated units: $KORVALA_SIMULATION when set, else "Simulated Units.json" in the config
        folder. The file need not exist. */
    static juce::File getSimulationScenarioFile();

    /** Where getSimulationScenarioFile is, without creating the config folder. */
    static juce::File getSimulationScenarioFileLocation();

    //==============================================================================
    /** The user's documents folder: XDG_DOCUMENTS_DIR from user-dirs.dirs, else ~/Documents. Not created here. */
    static juce::File getDocumentsFolder();

    /** "Brenmoor" in the user's documents folder. Not created here. */
    static juce::File getMakerDocumentsFolder();

    /** "Brenmoor/Sessions" in the user's documents, created when missing. */
    static juce::File getDefaultSessionsFolder();

    /** Where getDefaultSessionsFolder is, without creating it. */
    static juce::File getDefaultSessionsFolderLocation();

    /** The session the program writes at every quit: "Default.vexamix" in the sessions folder. */
    static juce::File getDefaultSessionFile();

    /** "Brenmoor/Snapshots" in the user's documents. Not created here. */
    static juce::File getSnapshotsFolder();

    //==============================================================================
    /** The maker's application data folder ($XDG_DATA_HOME/Brenmoor), created when missing. */
    static juce::File getMakerSupportFolder();

    /** Where getMakerSupportFolder is, without creating it. */
    static juce::File getMakerSupportFolderLocation();

    /** The presets folder of one plug-in name ("Presets/<name>" in the maker's data folder). Not created here. */
    static juce::File getPresetsFolder (const juce::String& plugInName);

    /** The user's plug-in icons ("Plug-In Icons" in the maker's data folder). */
    static juce::File getPlugInIconsFolder();

    /** The plug-in icons that ship with the program: "Plug-In Icons" in the program's data folder, found from the
        executable as installed ("<prefix>/share/korvala/Plug-In Icons" for "<prefix>/bin/korvala"). */
    static juce::File getBundledPlugInIconsFolder();

    /** The legacy plug-ins folder ("Vexa-2 Fluxon" in the maker's data folder). */
    static juce::File getLegacyPlugInsFolder();

    /** The interface plug-ins folder ("Talvern/Plugins" in the maker's data folder). */
    static juce::File getInterfacePlugInsFolder();

    /** The folder of the plug-in bundles: the interface plug-ins folder when it exists, else the legacy one.
        The folder need not exist. */
    static juce::File getPlugInsFolder();

    /** The folder of the maker's tools, among them the meter application ("Fluxon Tools" in the user's data
        folder, $XDG_DATA_HOME). Not created here. */
    static juce::File getToolsFolder();

    //==============================================================================
    /** The folders of the desktop entries of installed applications, most important first: "applications" in
        $XDG_DATA_HOME, then in each folder of $XDG_DATA_DIRS (default /usr/local/share:/usr/share). */
    static juce::Array<juce::File> getApplicationEntryFolders();

    /** The folder of the desktop entries started at login ($XDG_CONFIG_HOME/autostart). Not created here. */
    static juce::File getAutostartFolder();

    //==============================================================================
    /** The private folder for named pipes and the second-launch socket: $XDG_RUNTIME_DIR/brenmoor, else
        /tmp/brenmoor-<uid>. Created with mode 0700; an existing folder must belong to this user and be reachable
        by no one else, otherwise the result is an invalid File (juce::File()). */
    static juce::File getRuntimeFolder();

    /** Where getRuntimeFolder looks, whether or not the folder there can be used: for messages that name it. */
    static juce::File getRuntimeFolderLocation();

    //==============================================================================
    /** The folders under which removable and other mounted volumes appear: /media/$USER, /run/media/$USER
        and /mnt. */
    static juce::StringArray getVolumeRoots();

    /** Every mounted file system under the volume roots that the user can write, sorted by path. */
    static juce::Array<juce::File> getMountedVolumes();

    /** True when the given path lies on the same file system as the user's documents folder. */
    static bool isOnUserVolume (const juce::File& path);

    /** True when the file system of the given path lives on a disk the system marks as removable. */
    static bool isOnRemovableDrive (const juce::File& path);

    /** The exported snapshot sets of a volume ("Brenmoor/Exported Snapshots" in the volume's folder; for the user
        volume, pass the documents folder). Not created here. */
    static juce::File getExportedSnapshotsFolder (const juce::File& volumeFolder);

    /** True when a path lies inside the folders where the program keeps the user's items: its documents folder
        (sessions, snapshots, exported sets), its data folder (presets, plug-ins), its settings folder, or the
        exported sets of a volume under a volume root, mounted or not. The path must be absolute, without "." or
        ".." components, and the folder that holds it, where it exists, must lie there too once its links are
        followed. */
    static bool isInsideProgramFolders (const juce::String& path);

    //==============================================================================
    /** True for a name that is one plain path component: not empty, not beginning with a dot (so neither "." nor
        ".." nor a name every listing hides) or with "~" (the home folder), without "/", backslash or a control
        character. Names that become file paths pass this (or isPlainRelativePath) so they stay inside their root
        folder and are listed. */
    static bool isPlainName (const juce::String& name);

    /** The reason to give for a name or "/"-joined path that is not plain: that a component holds a control
        character, that one beginning with a dot (other than "." and "..") would be hidden, or that one beginning
        with "~" would name the home folder; otherwise the rule given. */
    static juce::String whyNotPlain (const juce::String& path, const juce::String& rule);

    /** True for one or more plain components joined by "/" (no leading, trailing or doubled "/"). */
    static bool isPlainRelativePath (const juce::String& path);

    /** Why a file a command names is not there to act on: "<path> is a folder" where a folder stands in its
        place, else "<path> does not exist". */
    static juce::String whyNoFile (const juce::File& file);

private:
    static juce::File getHomeFolder();
    static juce::File getXdgFolder (const char* variable, const char* fallbackInHome);
};
