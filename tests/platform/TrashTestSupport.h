#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

// GLib reads HOME and the XDG folders once per process and keeps them (the test-isolation setter below is
// exported by GLib but declared only in its private headers).
extern "C" void g_set_user_dirs (const char* firstDirType, ...);

/** Points GLib, and so GIO's Trash, at the HOME and XDG_DATA_HOME a test set, so that every test of one process
    sees its own Trash in $XDG_DATA_HOME/Trash. Call it after the test's TempHome exists. */
inline void pointGioAtCurrentHome()
{
    g_set_user_dirs ("HOME", std::getenv ("HOME"), "XDG_DATA_HOME", std::getenv ("XDG_DATA_HOME"), nullptr);
}

/** The home Trash of the current test: $XDG_DATA_HOME/Trash. */
inline juce::File homeTrashFolder()
{
    return juce::File (juce::String::fromUTF8 (std::getenv ("XDG_DATA_HOME"))).getChildFile ("Trash");
}

/** The names of the items in the home Trash, sorted. */
inline juce::StringArray trashedNames()
{
    juce::StringArray names;

    for (const auto& item :
         homeTrashFolder().getChildFile ("files").findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        names.add (item.getFileName());

    names.sort (false);
    return names;
}
