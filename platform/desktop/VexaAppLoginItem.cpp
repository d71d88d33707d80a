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

void VexaAppLoginItem::addLoginItem()
{
    const auto executable = getExecutable();
    const auto entry = getEntryFile();

    // One entry starts the program, whichever executable wrote the ones there are.
    removeLoginItem();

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

    if (! entry.getParentDirectory().createDirectory() || ! entry.replaceWithText (text, false, false, "\n"))
        ProgramLog::error ("ERROR: cannot write the login item " + entry.getFullPathName());
}

void VexaAppLoginItem::removeLoginItem()
{
    const auto ours = resolved (getExecutable());
    const auto entry = getEntryFile();

    for (const auto& file : Paths::getAutostartFolder().findChildFiles (juce::File::findFiles, false, "*.desktop"))
    {
        const auto arguments = DesktopEntry::read (file).getExecArguments();
        const auto program = arguments.isEmpty() ? juce::String() : arguments[0];
        // Earlier versions named the entry after the executable: "Korvala" in the build tree, "korvala" installed.
        const auto earlierName = (file.getFileName() == "Korvala.desktop" || file.getFileName() == "korvala.desktop")
                                 && program.fromLastOccurrenceOf ("/", false, false).equalsIgnoreCase ("korvala");
        const auto startsThisExecutable =
            juce::File::isAbsolutePath (program) && resolved (juce::File (program)) == ours;

        if (file == entry || earlierName || startsThisExecutable)
            file.deleteFile();
    }
}
