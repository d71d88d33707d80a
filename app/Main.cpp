#include "CommandLineOptions.h"
#include "VexaKorvalaApp.h"

#include <string>
#include <vector>

JUCE_CREATE_APPLICATION_DEFINE (VexaKorvalaApp)

// "--help" and "--version" are answered before the framework starts, so they need no display and reach no running
// instance; the arguments the program ignores are named here and go no further.
int main (int argc, char* argv[])
{
    const auto reading =
        CommandLineOptions::read (juce::StringArray (argv + 1, argc - 1), juce::File::getCurrentWorkingDirectory());

    if (const auto status =
            CommandLineOptions::answer (juce::String (argv[0]).fromLastOccurrenceOf ("/", false, false), reading);
        status >= 0)
        return status;

    std::vector<std::string> words { argv[0] };

    for (const auto& word : reading.kept)
        words.push_back (word.toStdString());

    std::vector<const char*> kept;

    for (const auto& word : words)
        kept.push_back (word.c_str());

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main ((int) kept.size(), kept.data());
}
