/*
 * Keeps an object's command handlers by name and runs them from JSON. PostCommand sends a text
 * through SetPropertyValue as the kPropCommands value; RunPostedCommand takes such a value, parses
 * it and lets ExecuteCommand pick the handler by the command property.
 */
#include "model/CMxBase.h"

// Posted commands: their handlers, descriptions and runs.

#include "model/CMxValueBuffer.h"
#include "platform/text/BoundedDocument.h"

#include <juce_events/juce_events.h>

bool CMxBase::AddCommand (std::unique_ptr<CMxPostCommand>& handler)
{
    // A refused handler stays with the caller; ownership moves only once the name is known to be
    // free.
    if (handler == nullptr || commands.count (handler->GetName()) != 0)
        return false;

    const auto commandName = handler->GetName();
    commands.emplace (commandName, std::move (handler));
    return true;
}

int CMxBase::ExecuteCommand (const juce::var& command)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto* object = command.getDynamicObject();

    if (object == nullptr || ! object->hasProperty ("command"))
        return kMxErrCommand;

    const auto found = commands.find (object->getProperty ("command").toString());
    return found != commands.end() ? found->second->execute (command) : kMxErrCommand;
}

int CMxBase::DescribeCommands (char** description)
{
    juce::Array<juce::var> usages;

    for (const auto& [commandName, handler] : commands)
    {
        juce::var usage (new juce::DynamicObject());
        handler->usage (usage);
        usages.add (usage);
    }

    auto* object = new juce::DynamicObject();
    const juce::var result (object);
    object->setProperty ("type", "string");
    object->setProperty ("writeonly", true);
    object->setProperty ("commands", usages);
    return CMxJsonToCString (result, description);
}

int CMxBase::PostCommand (const juce::String& jsonText)
{
    JUCE_ASSERT_MESSAGE_THREAD
    alignas (8) char value[kMxValueBufferSize] = {};
    // The set pipeline copies just 8 bytes of this value, not the text itself, so jsonText must
    // stay alive until the set returns.
    CMxValueBuffer::PutCommandText (value, &jsonText);
    return SetPropertyValue (kPropCommands, value, 0);
}

int CMxBase::RunPostedCommand (const void* value)
{
    // A parse result without a command property ends as kMxErrCommand.
    return value != nullptr ? ExecuteCommand (BoundedDocument::parseJson (CMxValueBuffer::GetCommandText (value)))
                            : kMxErrNotFound;
}
