#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <optional>
#include <string>

/** Points HOME and every XDG variable at a fresh temporary folder for its lifetime, then restores them and
    deletes the folder. */
class TempHome
{
public:
    TempHome();
    ~TempHome();

    /** The temporary home folder. */
    const juce::File& getHome() const { return home; }

private:
    juce::File home;
    std::map<std::string, std::optional<std::string>> previous;

    JUCE_DECLARE_NON_COPYABLE (TempHome)
};
