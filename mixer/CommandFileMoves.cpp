#include "mixer/CommandFileMoves.h"

#include <cstdio>
#include <sys/stat.h>

bool CommandFileMoves::ItemExists (const juce::File& item)
{
    struct stat info
    {
    };
    return item.getFullPathName().isNotEmpty() && ::lstat (item.getFullPathName().toRawUTF8(), &info) == 0;
}

bool CommandFileMoves::Rename (const juce::File& from, const juce::File& to)
{
    if (! ItemExists (from) || ItemExists (to))
        return false;

    return std::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0;
}

juce::File CommandFileMoves::NewAsideItem (const juce::File& folder, const juce::String& extension)
{
    for (;;)
    {
        const auto item = folder.getChildFile (
            ".korvala-aside-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()) + extension);

        if (! ItemExists (item))
            return item;
    }
}
