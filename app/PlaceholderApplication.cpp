#include "PlaceholderApplication.h"

#include <iostream>

void PlaceholderApplication::initialise (const juce::String&)
{
    std::cout << "***** Korvala started" << std::endl;

    if (asksToQuit (getCommandLineParameterArray()))
        systemRequestedQuit();
}

void PlaceholderApplication::shutdown()
{
    std::cout << "***** Korvala stopped" << std::endl;
}

void PlaceholderApplication::systemRequestedQuit()
{
    quit();
}

bool PlaceholderApplication::asksToQuit (const juce::StringArray& arguments)
{
    for (const auto& argument : arguments)
        if (argument.equalsIgnoreCase ("-quit"))
            return true;

    return false;
}
