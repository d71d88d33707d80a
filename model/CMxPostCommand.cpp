#include "model/CMxPostCommand.h"

CMxPostCommand::CMxPostCommand (const juce::String& commandName)
    : name (commandName)
{
}

void CMxPostCommand::usage (juce::var& description)
{
    if (auto* object = description.getDynamicObject())
        object->setProperty ("command", name);
}
