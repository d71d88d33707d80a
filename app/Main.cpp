#include "CommandLineOptions.h"
#include "VexaKorvalaApp.h"

JUCE_CREATE_APPLICATION_DEFINE (VexaKorvalaApp)

// "--help" and "--version" are answered before the framework starts, so they need no display and reach no running
// instance.
int main (int argc, char* argv[])
{
    if (const auto status = CommandLineOptions::answer (juce::StringArray (argv + 1, argc - 1)); status >= 0)
        return status;

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
