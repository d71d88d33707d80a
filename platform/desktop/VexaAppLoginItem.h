#pragma once

#include <juce_core/juce_core.h>

/** Starts the running program when the user logs in, through an XDG autostart entry.

    A base of the application object. The entry lives in the autostart folder ($XDG_CONFIG_HOME/autostart), is
    named after the desktop id whatever the executable is called, and starts the program's executable with no
    arguments.
*/
class VexaAppLoginItem
{
public:
    virtual ~VexaAppLoginItem() = default;

    /** Writes the autostart entry for the running program in place of those removeLoginItem removes. */
    static void addLoginItem();

    /** Deletes the program's entry (whichever executable it starts), the entries earlier versions named after the
        executable ("Korvala.desktop", "korvala.desktop") where they start a program of that name, and every entry
        whose program is the running program's executable (links resolved). Entries of other programs are never
        touched. */
    static void removeLoginItem();

    /** The name of the entry that addLoginItem writes. */
    static juce::File getEntryFile();

private:
    static juce::File getExecutable();

public:
    // For tests: nothing in the program calls the members below.
    /** The executable that the entries start; tests may point it at another file (an invalid File restores the
        running executable). */
    static void setExecutableForTesting (const juce::File& executable);
};
