/*
 * Rewrites paths inside a text by plain substring replacement: folder prefixes are collected,
 * sorted longest first, then replaced in turn.
 */
#include "FileNamesForPeers.h"

#include "platform/paths/Paths.h"

#include <algorithm>
#include <utility>
#include <vector>

juce::String FileNamesForPeers::relativeToProgramFolders (const juce::String& text)
{
    // Each prefix ends in "/", so "/mnt/" leaves "/mnt2/a" alone.
    std::vector<std::pair<juce::String, juce::String>> replacements;

    for (const auto& folder :
         { Paths::getMakerDocumentsFolder(), Paths::getConfigFolder(), Paths::getMakerSupportFolder() })
        replacements.emplace_back (folder.getFullPathName() + "/", juce::String());

    for (const auto& root : Paths::getVolumeRoots())
        replacements.emplace_back (root + "/", juce::String());

    replacements.emplace_back (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName() + "/",
                               "~/");

    // The deepest folder first: a folder inside another (the settings inside the home) is named from the inner one.
    std::stable_sort (replacements.begin(), replacements.end(),
                      [] (const auto& a, const auto& b) { return a.first.length() > b.first.length(); });

    auto named = text;

    // Replacing "/home/u/" first would turn "/home/u/.config/Brenmoor/x.ini" into
    // "~/.config/Brenmoor/x.ini", which the config folder's prefix no longer matches.
    for (const auto& [folder, name] : replacements)
        named = named.replace (folder, name);

    return named;
}
