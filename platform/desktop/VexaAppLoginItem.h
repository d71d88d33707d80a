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

    /** Writes the autostart entry for the running program in place of those removeLoginItem removes; false, with
        the reason on the standard error, when it could not be written. */
    static bool addLoginItem();

    /** Deletes the entries the program wrote, and only those: its entry (whichever executable it starts) and the
        entries earlier versions wrote, named after the executable they start with nothing more ("Korvala.desktop"
        starting ".../Korvala"), where that is a program named Korvala or the running program's executable (links
        resolved). An entry written by hand, whatever it starts, is the user's and stays. The files deleted go to
        removed when given; false, with the reason on the standard error, when one could not be deleted. */
    static bool removeLoginItem (juce::Array<juce::File>* removed = nullptr);

    /** The name of the entry that addLoginItem writes. */
    static juce::File getEntryFile();

private:
    static juce::File getExecutable();

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The executable that the entries start; tests may point it at another file (an invalid File restores the
        running executable). */
    static void setExecutableForTesting (const juce::File& executable);
};
