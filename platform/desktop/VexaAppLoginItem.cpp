/*
 * Keeps a desktop entry in the autostart folder that starts this executable at login. addLoginItem
 * first has removeLoginItem clear the entries it recognises as the program's own, then writes a
 * fresh one. Both take the executable from getExecutable and the file from getEntryFile, so an
 * executable set for testing changes what is written as well as what is recognised.
 */
#include "VexaAppLoginItem.h"

#include "DesktopEntry.h"
#include "ProgramIdentity.h"

#include "platform/paths/Paths.h"
#include "platform/log/ProgramLog.h"

#include <climits>
#include <cstdlib>

namespace
{
juce::File executableForTesting;

/** The file a path leads to once every link is followed; the path itself when it does not exist. */
juce::File resolved (const juce::File& file)
{
    char buffer[PATH_MAX];
    return ::realpath (file.getFullPathName().toRawUTF8(), buffer) != nullptr ? juce::File (buffer) : file;
}
} // namespace

juce::File VexaAppLoginItem::getExecutable()
{
    return executableForTesting != juce::File() ? executableForTesting
                                                : juce::File::getSpecialLocation (juce::File::currentExecutableFile);
}

void VexaAppLoginItem::setExecutableForTesting (const juce::File& executable)
{
    executableForTesting = executable;
}

juce::File VexaAppLoginItem::getEntryFile()
{
    return Paths::getAutostartFolder().getChildFile (ProgramIdentity::getDesktopId() + ".desktop");
}

bool VexaAppLoginItem::addLoginItem()
{
    const auto executable = getExecutable();
    const auto entry = getEntryFile();

    // One entry starts the program, whichever executable wrote the ones there are.
    if (! removeLoginItem())
        return false;

    // Spaces separate the arguments in an Exec line, so a path that contains one has to be quoted
    // to stay whole.
    const juce::String text = "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name="
                              + ProgramIdentity::getName()
                              + "\n"
                                "Exec="
                              + DesktopEntry::quoteExecArgument (executable.getFullPathName())
                              + "\n"
                                "Icon="
                              + ProgramIdentity::getDesktopId()
                              + "\n"
                                "X-GNOME-Autostart-enabled=true\n";

    const auto folder = entry.getParentDirectory();

    // The line ending is given because JUCE would otherwise write CR LF.
    if (folder.createDirectory() && entry.replaceWithText (text, false, false, "\n"))
        return true;

    ProgramLog::error ("ERROR: cannot write the login item " + entry.getFullPathName()
                       + (folder.isDirectory() ? juce::String (": the folder cannot be written to")
                                               : ": the folder " + folder.getFullPathName() + " cannot be made"));
    return false;
}

bool VexaAppLoginItem::removeLoginItem (juce::Array<juce::File>* removed)
{
    const auto ours = resolved (getExecutable());
    const auto entry = getEntryFile();
    bool allGone = true;

    // The list is complete before the first deletion, so removing files does not disturb the
    // search. Subfolders are left out.
    for (const auto& file : Paths::getAutostartFolder().findChildFiles (juce::File::findFiles, false, "*.desktop"))
    {
        bool written = file == entry;

        // Earlier versions named the entry after the executable, which it started without arguments: "Korvala" in
        // the build tree, "korvala" installed.
        if (! written)
        {
            const auto arguments = DesktopEntry::read (file).getExecArguments();
            const auto name = file.getFileNameWithoutExtension();
            // Korvala.desktop starting /opt/Korvala matches by name alone, even when that program
            // is gone. tool.desktop starting /opt/tool matches only if that path leads to the
            // running executable. One argument more in the Exec line rules out both.
            written = arguments.size() == 1 && juce::File::isAbsolutePath (arguments[0])
                      && juce::File (arguments[0]).getFileName() == name
                      && (name.equalsIgnoreCase ("korvala") || resolved (juce::File (arguments[0])) == ours);
        }

        if (! written)
            continue;

        if (file.deleteFile())
        {
            if (removed != nullptr)
                removed->add (file);
        }
        else
        {
            ProgramLog::error ("ERROR: cannot remove the login item " + file.getFullPathName());
            // The loop goes on after a failure, so the remaining entries are still removed.
            allGone = false;
        }
    }

    // Finding nothing to remove counts as success, which lets addLoginItem write the first entry.
    return allGone;
}
