#include "mixer/factorytests/CMxFactoryTestCommand.h"

#include "mixer/objects/CMxMixer.h"
#include "mixer/objects/CMxPath.h"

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
    auto* mixer = FindMixer (command);
    juce::String setting;

    if (mixer == nullptr || ! ReadText (command, settingName, setting))
        return kFailed;

    return executeOn (*mixer, setting, command);
}

CMxMixer* CMxFactoryTestCommand::FindMixer (const juce::var& command)
{
    juce::String path;

    if (! command.isObject() || ! ReadText (command, "path", path))
        return nullptr;

    return dynamic_cast<CMxMixer*> (CMxPath::FindObject (path));
}

bool CMxFactoryTestCommand::ReadText (const juce::var& command, const juce::Identifier& name, juce::String& text)
{
    const auto value = command.getProperty (name, {});

    if (value.isArray() || value.isObject() || value.isBinaryData() || value.isMethod())
        return false;

    if (value.isBool())
        text = (bool) value ? "true" : "false";
    else
        text = value.toString();

    return true;
}
