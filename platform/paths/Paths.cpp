/*
 * Builds the program's paths, mostly from HOME and the XDG variables with fixed names appended,
 * and answers questions about paths: which device they lie on, whether they fall inside the
 * program's folders, whether a name is plain. Where a function has a counterpart ending in
 * Location, that one only computes the path, while the other may create a folder, so code that
 * merely names or compares paths uses the Location form. XDG values that are unset or relative are
 * ignored in favour of defaults. Apart from a per-thread memory of the scenario path, nothing is
 * kept between calls.
 */
#include "Paths.h"

#include "platform/files/RegularFileReader.h"

#include <gio/gio.h>
#include <gio/gunixmounts.h>
#include <climits>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace
{
const char* const makerFolderName = "Brenmoor";
const char* const sessionExtension = ".vexamix";

juce::String environment (const char* name)
{
    // Unset and empty both come back as an empty string, which is no absolute path, so callers
    // fall back the same way for either.
    const char* value = std::getenv (name);
    return value != nullptr ? juce::String::fromUTF8 (value) : juce::String();
}

/** Creates a folder and its missing parents with the given mode; an existing folder is left as it is. */
juce::File createFolder (const juce::File& folder, mode_t mode)
{
    if (! folder.isDirectory())
    {
        // mkdir makes one level only, so the parents come first; the recursion ends at the first
        // ancestor that exists. The umask still narrows the mode, and a failed mkdir shows only
        // when the returned folder is used.
        createFolder (folder.getParentDirectory(), mode);
        ::mkdir (folder.getFullPathName().toRawUTF8(), mode);
    }

    return folder;
}

/** The nearest folder or file on the path that exists, so a device can be asked of a path not yet made. */
juce::File nearestExisting (juce::File path)
{
    // The root is its own parent, which ends the loop even if nothing on the path exists.
    while (! path.exists() && path != path.getParentDirectory())
        path = path.getParentDirectory();

    return path;
}

// Compares the device numbers of the nearest existing ancestors: for "/mnt/stick/new/a" with only
// "/mnt/stick" present, the device of "/mnt/stick" counts. A stat that fails gives false.
bool sameDevice (const juce::File& a, const juce::File& b)
{
    struct stat sa
    {
    }, sb {};
    return ::stat (nearestExisting (a).getFullPathName().toRawUTF8(), &sa) == 0
           && ::stat (nearestExisting (b).getFullPathName().toRawUTF8(), &sb) == 0 && sa.st_dev == sb.st_dev;
}

/** A folder is private when it is a real folder of ours that no one else can enter. */
bool isPrivateFolder (const juce::File& folder)
{
    struct stat info
    {
    };
    // lstat does not follow a link, so a link to a folder fails S_ISDIR. The mask 077 covers the
    // group and other bits: mode 0700 leaves 0 and passes, 0750 leaves 050 and fails.
    return ::lstat (folder.getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode)
           && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}
} // namespace

//==============================================================================
juce::File Paths::getHomeFolder()
{
    const auto home = environment ("HOME");
    return juce::File::isAbsolutePath (home) ? juce::File (home)
                                             : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

juce::File Paths::getXdgFolder (const char* variable, const char* fallbackInHome)
{
    // With XDG_CONFIG_HOME=conf the value is relative, so the answer is ".config" in the home
    // folder, just as if the variable were unset.
    const auto value = environment (variable);
    return juce::File::isAbsolutePath (value) ? juce::File (value) : getHomeFolder().getChildFile (fallbackInHome);
}

//==============================================================================
juce::File Paths::getConfigFolder()
{
    return createFolder (getConfigFolderLocation(), 0700);
}

juce::File Paths::getConfigFolderLocation()
{
    return getXdgFolder ("XDG_CONFIG_HOME", ".config").getChildFile (makerFolderName);
}

juce::File Paths::getSettingsFile (const juce::String& name)
{
    return getConfigFolder().getChildFile (name + ".ini");
}

juce::File Paths::getCacheFile (const juce::String& name)
{
    return getConfigFolder().getChildFile (name + ".cache");
}

juce::File Paths::getLastUsedSessionFile()
{
    return getConfigFolder().getChildFile (juce::String ("LastUsedSession") + sessionExtension);
}

juce::File Paths::getModifiedSessionsFolder()
{
    return getConfigFolder().getChildFile ("Modified");
}

juce::File Paths::getUnfinishedMovesFolder()
{
    return getConfigFolder().getChildFile ("Unfinished Moves");
}

juce::File Paths::getNewDeviceSessionFile()
{
    return getConfigFolder().getChildFile ("newDeviceSession");
}

juce::File Paths::getOsDataStoreFile()
{
    return getConfigFolder().getChildFile ("OS Data Store.ini");
}

// Calls getConfigFolder only for its side effect of creating the folder, and only when the
// variable is unset or empty; a scenario named by the variable leaves the config folder untouched.
juce::File Paths::getSimulationScenarioFile()
{
    // The default scenario's folder is there, so a scenario can be written into it.
    if (const char* raw = std::getenv ("KORVALA_SIMULATION"); raw == nullptr || *raw == 0)
        getConfigFolder();

    return getSimulationScenarioFileLocation();
}

juce::File Paths::getSimulationScenarioFileLocation()
{
    // Every poll of a simulated unit asks for the path: an absolute one is worked out again only when the variable
    // changes (per thread, since several threads ask).
    struct Remembered
    {
        std::string variable;
        juce::File file;
    };

    // Each thread has its own copy, so no lock is needed.
    thread_local Remembered remembered;

    if (const char* raw = std::getenv ("KORVALA_SIMULATION"); raw != nullptr && *raw == '/')
    {
        // Compares the raw bytes first, so an unchanged variable costs neither a string conversion
        // nor a new File.
        if (remembered.variable != raw)
            remembered = { raw, juce::File (juce::String::fromUTF8 (raw)) };

        return remembered.file;
    }

    // Reached when the variable is unset, empty or does not begin with "/". These answers are not
    // remembered, because a relative one depends on the working folder and the default one on
    // other variables.
    const auto fromEnvironment = environment ("KORVALA_SIMULATION");

    // The working folder is asked for only for a relative path: the scenario's path is taken often.
    if (fromEnvironment.isNotEmpty())
        return juce::File::isAbsolutePath (fromEnvironment)
                   ? juce::File (fromEnvironment)
                   : juce::File::getCurrentWorkingDirectory().getChildFile (fromEnvironment);

    return getConfigFolderLocation().getChildFile ("Simulated Units.json");
}

//==============================================================================
juce::File Paths::getDocumentsFolder()
{
    // user-dirs.dirs holds lines such as XDG_DOCUMENTS_DIR="$HOME/Papers".
    const auto userDirs = getXdgFolder ("XDG_CONFIG_HOME", ".config").getChildFile ("user-dirs.dirs");
    const auto read = RegularFileReader::read (userDirs, RegularFileReader::Kind::desktopEntry);
    read.reportRefusal();

    for (auto line : juce::StringArray::fromLines (read.text()))
    {
        // Trimming accepts indented lines, while a line commented out with "#" still fails the
        // prefix test below.
        line = line.trim();

        if (! line.startsWith ("XDG_DOCUMENTS_DIR="))
            continue;

        // With HOME at /home/u, XDG_DOCUMENTS_DIR="$HOME/Papers" loses everything up to the "=",
        // then its quotes, and becomes /home/u/Papers. A value that is relative or equals the home
        // folder does not end the search: a later line may still supply one.
        auto value = line.fromFirstOccurrenceOf ("=", false, false).trim().unquoted();
        value = value.replace ("$HOME", getHomeFolder().getFullPathName());

        // A documents folder equal to HOME means the user switched it off.
        if (juce::File::isAbsolutePath (value) && juce::File (value) != getHomeFolder())
            return juce::File (value);
    }

    return getHomeFolder().getChildFile ("Documents");
}

juce::File Paths::getMakerDocumentsFolder()
{
    return getDocumentsFolder().getChildFile (makerFolderName);
}

juce::File Paths::getDefaultSessionsFolder()
{
    // The umask takes its bits from 0777, so with the common 022 the new folders get 0755. Missing
    // parents, the documents folder included, are made the same way.
    return createFolder (getDefaultSessionsFolderLocation(), 0777);
}

juce::File Paths::getDefaultSessionsFolderLocation()
{
    return getMakerDocumentsFolder().getChildFile ("Sessions");
}

juce::File Paths::getDefaultSessionFile()
{
    // Goes through the creating form, so the folder is made before a session is written into it.
    return getDefaultSessionsFolder().getChildFile ("Default.vexamix");
}

juce::File Paths::getSnapshotsFolder()
{
    return getMakerDocumentsFolder().getChildFile ("Snapshots");
}

//==============================================================================
juce::File Paths::getMakerSupportFolder()
{
    return createFolder (getMakerSupportFolderLocation(), 0700);
}

juce::File Paths::getMakerSupportFolderLocation()
{
    return getXdgFolder ("XDG_DATA_HOME", ".local/share").getChildFile (makerFolderName);
}

juce::File Paths::getPresetsFolder (const juce::String& plugInName)
{
    return getMakerSupportFolder().getChildFile ("Presets").getChildFile (plugInName);
}

juce::File Paths::getPlugInIconsFolder()
{
    return getMakerSupportFolder().getChildFile ("Plug-In Icons");
}

juce::File Paths::getBundledPlugInIconsFolder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
        .getParentDirectory()
        .getChildFile (KORVALA_DATA_FROM_PROGRAM)
        .getChildFile ("Plug-In Icons");
}

juce::File Paths::getLegacyPlugInsFolder()
{
    return getMakerSupportFolder().getChildFile ("Vexa-2 Fluxon");
}

juce::File Paths::getInterfacePlugInsFolder()
{
    return getMakerSupportFolder().getChildFile ("Talvern").getChildFile ("Plugins");
}

juce::File Paths::getPlugInsFolder()
{
    const auto interfaceFolder = getInterfacePlugInsFolder();
    // Checked at every call, so the answer switches as soon as the interface folder appears or
    // goes away.
    return interfaceFolder.isDirectory() ? interfaceFolder : getLegacyPlugInsFolder();
}

juce::File Paths::getToolsFolder()
{
    return getXdgFolder ("XDG_DATA_HOME", ".local/share").getChildFile ("Fluxon Tools");
}

//==============================================================================
juce::Array<juce::File> Paths::getApplicationEntryFolders()
{
    // The user's own folder goes in first and addIfNotAlreadyThere keeps the earlier position, so
    // a folder listed again in XDG_DATA_DIRS does not lose its rank.
    juce::Array<juce::File> folders { getXdgFolder ("XDG_DATA_HOME", ".local/share").getChildFile ("applications") };

    auto dataDirs = juce::StringArray::fromTokens (environment ("XDG_DATA_DIRS"), ":", "");
    // Empty entries go before the test for the default, so a value of ":" counts as unset. A value
    // with only relative entries does not: the default is not used and the user's folder stands
    // alone.
    dataDirs.removeEmptyStrings();

    if (dataDirs.isEmpty())
        dataDirs = { "/usr/local/share", "/usr/share" };

    for (const auto& dir : dataDirs)
        if (juce::File::isAbsolutePath (dir))
            folders.addIfNotAlreadyThere (juce::File (dir).getChildFile ("applications"));

    return folders;
}

juce::File Paths::getAutostartFolder()
{
    return getXdgFolder ("XDG_CONFIG_HOME", ".config").getChildFile ("autostart");
}

//==============================================================================
juce::File Paths::getRuntimeFolderLocation()
{
    const auto runtime = environment ("XDG_RUNTIME_DIR");
    // The name under /tmp carries the user id because that folder is shared by all users of the
    // machine.
    return juce::File::isAbsolutePath (runtime) ? juce::File (runtime).getChildFile ("brenmoor")
                                                : juce::File ("/tmp/brenmoor-" + juce::String ((int) ::getuid()));
}

juce::File Paths::getRuntimeFolder()
{
    const auto folder = getRuntimeFolderLocation();

    // Makes the last level only; the folder above must exist already.
    if (! folder.exists())
        ::mkdir (folder.getFullPathName().toRawUTF8(), 0700);

    // Checked whether the folder was just made or found there. If mkdir failed and nothing is
    // there, lstat fails as well, so callers must be ready for an invalid File.
    return isPrivateFolder (folder) ? folder : juce::File();
}

//==============================================================================
juce::StringArray Paths::getVolumeRoots()
{
    auto user = environment ("USER");

    // An empty name would turn the first root into "/media/", which is not this user's folder.
    if (user.isEmpty())
        user = juce::SystemStats::getLogonName();

    return { "/media/" + user, "/run/media/" + user, "/mnt" };
}

juce::Array<juce::File> Paths::getMountedVolumes()
{
    const auto roots = getVolumeRoots();
    juce::Array<juce::File> volumes;

    // The caller owns both the list and its entries, hence the g_list_free_full with the entry's
    // own free function after the loop.
    GList* mounts = g_unix_mounts_get (nullptr);

    for (GList* item = mounts; item != nullptr; item = item->next)
    {
        const auto path =
            juce::String::fromUTF8 (g_unix_mount_get_mount_path (static_cast<GUnixMountEntry*> (item->data)));

        for (const auto& root : roots)
        {
            // The added "/" keeps "/mnt2" from matching "/mnt", while the equality accepts a file
            // system mounted on the root itself. access also refuses file systems mounted
            // read-only.
            if ((path == root || path.startsWith (root + "/")) && ::access (path.toRawUTF8(), W_OK) == 0)
            {
                // Several mounts can share one mount point; the folder is listed once.
                volumes.addIfNotAlreadyThere (juce::File (path));
                break;
            }
        }
    }

    g_list_free_full (mounts, reinterpret_cast<GDestroyNotify> (g_unix_mount_free));

    std::sort (volumes.begin(), volumes.end(),
               [] (const juce::File& a, const juce::File& b) { return a.getFullPathName() < b.getFullPathName(); });
    return volumes;
}

bool Paths::isOnUserVolume (const juce::File& path)
{
    // While the documents folder does not exist, its nearest existing parent stands for it.
    return sameDevice (path, getDocumentsFolder());
}

bool Paths::isOnRemovableDrive (const juce::File& path)
{
    struct stat info
    {
    };

    if (::stat (nearestExisting (path).getFullPathName().toRawUTF8(), &info) != 0)
        return false;

    // The device's sysfs folder is a partition (whose disk, one level up, carries the flag) or the disk itself.
    const auto link = "/sys/dev/block/" + juce::String (major (info.st_dev)) + ":" + juce::String (minor (info.st_dev));
    char resolved[PATH_MAX];

    // The entry in /sys/dev/block is a link into /sys/devices, and only the resolved path can be
    // walked upwards. File systems without a block device, such as tmpfs or a network mount, have
    // no entry there and count as not removable.
    if (::realpath (link.toRawUTF8(), resolved) == nullptr)
        return false;

    // For ".../block/sdb/sdb1" the partition has no "removable" file, so the loop moves up to
    // "sdb" and reads the flag there. The first flag read decides, "0" as well as "1", and the
    // walk ends on leaving /sys/devices.
    for (auto folder = juce::File (juce::String::fromUTF8 (resolved));
         folder.getFullPathName().startsWith ("/sys/devices/"); folder = folder.getParentDirectory())
    {
        if (const auto flag =
                RegularFileReader::read (folder.getChildFile ("removable"), RegularFileReader::Kind::systemFlag);
            flag.wasRead())
            return flag.text().trim() == "1";
    }

    return false;
}

juce::File Paths::getExportedSnapshotsFolder (const juce::File& volumeFolder)
{
    return volumeFolder.getChildFile (makerFolderName).getChildFile ("Exported Snapshots");
}

namespace
{
// The path with its links followed, as far as it exists: the rest is appended as written.
juce::String withLinksFollowed (const juce::String& path)
{
    auto existing = juce::File (path);
    juce::String rest;

    // If "/mnt/stick" is a link to "/mnt/disk" and "new/a" does not exist yet, rest grows to "/a",
    // then "/new/a", and the result is "/mnt/disk/new/a".
    while (! existing.exists() && existing.getParentDirectory() != existing)
    {
        rest = "/" + existing.getFileName() + rest;
        existing = existing.getParentDirectory();
    }

    char resolved[PATH_MAX];

    if (::realpath (existing.getFullPathName().toRawUTF8(), resolved) == nullptr)
        return path;

    return juce::String::fromUTF8 (resolved) + rest;
}

// The "/" keeps "/mnt2/a" out of "/mnt" and means a folder is not within itself. An empty folder
// would reduce the prefix to "/", which every absolute path begins with, so it is ruled out first.
bool isWithin (const juce::String& path, const juce::String& folder)
{
    return folder.isNotEmpty() && path.startsWith (folder + "/");
}

// Inside one of the program's folders, whose links are followed when the path's are.
bool isWithinProgramFolders (const juce::String& path, bool followLinks)
{
    // Both sides must be spelled alike: if the documents folder is a link to another disk, a path
    // with its links followed matches only the folder with its links followed.
    const auto spelled = [followLinks] (const juce::File& folder)
    { return followLinks ? withLinksFollowed (folder.getFullPathName()) : folder.getFullPathName(); };

    for (const auto& folder :
         { Paths::getMakerDocumentsFolder(), Paths::getMakerSupportFolderLocation(), Paths::getConfigFolderLocation() })
        if (isWithin (path, spelled (folder)))
            return true;

    // The exported sets of a volume: "<volume>/Brenmoor/Exported Snapshots/..." under a volume root.
    for (const auto& root : Paths::getVolumeRoots())
    {
        const auto rootPath = spelled (juce::File (root));

        if (! isWithin (path, rootPath))
            continue;

        // Starts at the parent, so "Exported Snapshots" itself does not count, only what lies
        // below it: "/mnt/stick/Brenmoor/Exported Snapshots/Set" matches at the first step. The
        // length test ends the climb at the volume root.
        for (auto folder = juce::File (path).getParentDirectory();
             folder.getFullPathName().length() > rootPath.length(); folder = folder.getParentDirectory())
            if (folder.getFileName() == "Exported Snapshots"
                && folder.getParentDirectory().getFileName() == makerFolderName)
                return true;
    }

    return false;
}
} // namespace

bool Paths::isInsideProgramFolders (const juce::String& path)
{
    // Also turns away "~/...", which juce::File would expand, so that the text checked here is the
    // path that gets used.
    if (! path.startsWithChar ('/'))
        return false;

    // The leading "/" is skipped because it would give an empty first component. A doubled or
    // trailing "/" gives one too and is refused.
    for (const auto& component : juce::StringArray::fromTokens (path.substring (1), "/", ""))
        if (component.isEmpty() || component == "." || component == "..")
            return false;

    const juce::File item (path);
    // Only the holding folder's links are followed; the last name stays as written, so an item
    // that is itself a link is judged by where the link lies, not by its target.
    const auto followed = withLinksFollowed (item.getParentDirectory().getFullPathName()) + "/" + item.getFileName();
    // Both spellings must pass. If "x" in the Sessions folder links to "/etc", then "x/hosts"
    // passes as written, but becomes "/etc/hosts" once followed and is refused.
    return isWithinProgramFolders (path, false) && isWithinProgramFolders (followed, true);
}

//==============================================================================
namespace
{
// A line break, tab or other control character in a file name splits listings, logs and answers that show it.
bool holdsControlCharacter (const juce::String& name)
{
    // Steps through whole characters rather than UTF-8 bytes; the test covers 0 to 31 and 127
    // (DEL).
    for (auto c = name.getCharPointer(); ! c.isEmpty(); ++c)
        if (*c < 0x20 || *c == 0x7f)
            return true;

    return false;
}
} // namespace

bool Paths::isPlainName (const juce::String& name)
{
    // A juce::String ends at its first NUL, so no NUL ever reaches a path. A leading dot covers "." and "..". A
    // leading "~" would make the path absolute to juce::File::getChildFile, which reads it as the home folder.
    return name.isNotEmpty() && ! name.startsWithChar ('.') && ! name.startsWithChar ('~')
           && ! name.containsAnyOf ("/\\") && ! holdsControlCharacter (name);
}

juce::String Paths::whyNotPlain (const juce::String& path, const juce::String& rule)
{
    // The first offending component gives the reason, so callers should ask only after a name was
    // refused. Empty parts, ".", ".." and backslashes have no reason of their own here and end in
    // the caller's rule.
    for (const auto& part : juce::StringArray::fromTokens (path, "/", ""))
    {
        // This reason does not quote the name, since its line break would split the message too.
        if (holdsControlCharacter (part))
            return "a name may not hold a control character, such as a line break or a tab";

        if (part.startsWithChar ('.') && part != "." && part != "..")
            return "\"" + part + "\" begins with a dot, and such a name would be hidden";

        if (part.startsWithChar ('~'))
            return "\"" + part + "\" begins with \"~\", which would name the home folder";
    }

    return rule;
}

juce::String Paths::whyNoFile (const juce::File& file)
{
    // Anything but a folder is reported as missing, so this is for use only once no file was found
    // there.
    return file.getFullPathName() + (file.isDirectory() ? " is a folder" : " does not exist");
}

bool Paths::isPlainRelativePath (const juce::String& path)
{
    // An empty text splits into no parts, so the loop below would accept it.
    if (path.isEmpty())
        return false;

    // "a//b" and "a/" each yield an empty part, which isPlainName refuses.
    for (const auto& part : juce::StringArray::fromTokens (path, "/", ""))
        if (! isPlainName (part))
            return false;

    return true;
}
