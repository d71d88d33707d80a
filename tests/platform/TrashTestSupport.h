#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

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

/** The places the restore records of the home Trash name ("Path=", unescaped), sorted. */
inline juce::StringArray trashedPlaces()
{
    juce::StringArray places;

    for (const auto& record :
         homeTrashFolder().getChildFile ("info").findChildFiles (juce::File::findFiles, false, "*.trashinfo"))
    {
        juce::StringArray lines;
        record.readLines (lines);

        for (const auto& line : lines)
            if (line.startsWith ("Path="))
                places.add (juce::URL::removeEscapeChars (line.fromFirstOccurrenceOf ("=", false, false)));
    }

    places.sort (false);
    return places;
}
