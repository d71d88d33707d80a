#include "mixer/factorytests/CMxConnectFromAndToSpdifTestCommand.h"

#include "mixer/objects/CMxMixer.h"
#include "mixer/factorytests/FactoryTestSupport.h"

CMxConnectFromAndToSpdifTestCommand::CMxConnectFromAndToSpdifTestCommand()
    : CMxFactoryTestCommand ("connectfromandtospdiftest", "input")
{
}

int CMxConnectFromAndToSpdifTestCommand::execute (const juce::var& command)
{
    juce::String input;

    // Unlike the other tests, a path that names no mixer answers 0 (with nothing set) once the input reads.
    if (command.isObject() && ReadText (command, "input", input) && FindMixer (command) == nullptr)
        return kMxSuccess;

    return CMxFactoryTestCommand::execute (command);
}

int CMxConnectFromAndToSpdifTestCommand::executeOn (CMxMixer& mixer, const juce::String& input, const juce::var&)
{
    const auto pair = FactoryTestSupport::FindAdatPair (input, false);
    return FactoryTestSupport::RouteDigitalAndAdat (mixer, pair) ? kMxSuccess : kFailed;
}
