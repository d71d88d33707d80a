/*
 * Reads the target mixer and the setting out of a posted value, hands both to the derived
 * command's executeOn and sees to it that a failure leaves a reason in the log. The checks run
 * from the value as a whole to its single parameters, so the first thing wrong is the one
 * reported. FindMixer and ReadText fail quietly; execute does the reporting.
 */
#include "mixer/factorytests/CMxFactoryTestCommand.h"

#include "mixer/objects/CMxMixer.h"
#include "mixer/objects/CMxPath.h"
#include "model/CMxFailureLog.h"

CMxFactoryTestCommand::CMxFactoryTestCommand (const juce::String& commandName, const juce::Identifier& setting)
    : CMxPostCommand (commandName)
    , settingName (setting)
{
}

void CMxFactoryTestCommand::usage (juce::var& description)
{
    CMxPostCommand::usage (description);

    if (auto* object = description.getDynamicObject())
        object->setProperty ("path", "<path>");
}

int CMxFactoryTestCommand::execute (const juce::var& command)
{
    // This may run before the object check below, since FindMixer gives null for a value that
    // holds no object.
    auto* mixer = FindMixer (command);
    juce::String setting;

    // A test that sets nothing says why, as every refused command does.
    const auto refuse = [this] (const juce::String& reason)
    {
        CMxFailureLog::Report (GetName() + ": " + reason);
        return kFailed;
    };

    if (! command.isObject())
        return refuse ("the posted value holds no object");

    if (mixer == nullptr)
        return refuse ("path " + juce::JSON::toString (command.getProperty ("path", {}), true) + " names no mixer");

    if (! ReadText (command, settingName, setting))
        return refuse (settingName.toString() + " is neither a text nor a number");

    // A test that said why it failed (a setting that is no number, say) is not given a second reason.
    const auto reportedBefore = CMxFailureLog::CountReported();
    const auto result = executeOn (*mixer, setting, command);

    if (result == kFailed && CMxFailureLog::CountReported() == reportedBefore)
        return refuse (settingName.toString() + " \"" + setting + "\" selects nothing this mixer has");

    // A code other than kFailed passes through without a report.
    return result;
}

CMxMixer* CMxFactoryTestCommand::FindMixer (const juce::var& command)
{
    juce::String path;

    if (! command.isObject() || ! ReadText (command, "path", path))
        return nullptr;

    // The cast turns an object of another class into null, the same answer as for a path that
    // finds nothing.
    return dynamic_cast<CMxMixer*> (CMxPath::FindObject (path));
}

bool CMxFactoryTestCommand::ReadText (const juce::var& command, const juce::Identifier& name, juce::String& text)
{
    const auto value = command.getProperty (name, {});

    if (value.isArray() || value.isObject() || value.isBinaryData() || value.isMethod())
        return false;

    // juce::var writes a boolean as "1" or "0", which a word test for "true" would miss.
    if (value.isBool())
        text = (bool) value ? "true" : "false";
    else
        text = value.toString();

    return true;
}
