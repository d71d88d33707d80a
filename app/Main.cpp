#include "CommandLineOptions.h"
#include "VexaKorvalaApp.h"

#include "platform/text/StringFromUTF8.h"

#include <cstring>
#include <string>
#include <vector>

JUCE_CREATE_APPLICATION_DEFINE (VexaKorvalaApp)

// "--help" and "--version" are answered before the framework starts, so they need no display and reach no running
// instance; the arguments the program ignores are named here and go no further, and a refused line ends here.
int main (int argc, char* argv[])
{
    const auto reading = CommandLineOptions::read (std::vector<std::string> (argv + 1, argv + argc),
                                                   juce::File::getCurrentWorkingDirectory());

    if (const auto status = CommandLineOptions::answer (
            StringFromUTF8 (argv[0], std::strlen (argv[0])).fromLastOccurrenceOf ("/", false, false), reading);
        status >= 0)
        return status;

    // What the run acts on, as UTF-8 (session files as full paths): the framework hands it on as a list.
    std::vector<std::string> words { argv[0] };

    for (const auto& word : reading.kept)
        words.push_back (word.toStdString());

    std::vector<const char*> kept;

    for (const auto& word : words)
        kept.push_back (word.c_str());

    VexaKorvalaApp::setIgnoredArguments ((int) reading.ignored.size());
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main ((int) kept.size(), kept.data());
}
