/*
 * Serves the top of the component tree and dispatches posted commands by name. The constructor
 * registers the root as the mixin of its own rootComponent, so JSrvr_Object::forComponent leads
 * from that component back here, where the desktop windows appear as its children. Commands sit in
 * a map keyed by name; execute picks one and hands it the whole data object, and getCommands lets
 * each describe itself.
 */
#include "JSrvr_Root.h"

#include "ui/automation/JSrvr_Command_Click.h"
#include "ui/automation/JSrvr_Command_Drag.h"
#include "ui/automation/JSrvr_Command_Press.h"
#include "ui/automation/JSrvr_PropertyID.h"
#include "platform/log/ProgramLog.h"

JUCE_IMPLEMENT_SINGLETON (JSrvr_Root)

JSrvr_Root::JSrvr_Root()
    : JSrvr_Object (&rootComponent)
{
    addCommand (std::make_unique<JSrvr_Command_Click>());
    addCommand (std::make_unique<JSrvr_Command_Drag>());
    addCommand (std::make_unique<JSrvr_Command_Press>());
}

JSrvr_Root::~JSrvr_Root()
{
    // DeletedAtShutdown may delete this object, so the singleton pointer has to be cleared or it
    // would dangle.
    clearSingletonInstance();
}

bool JSrvr_Root::isRootComponent (const juce::Component* component)
{
    const auto* root = getInstanceWithoutCreating();
    return root != nullptr && component == &root->rootComponent;
}

void JSrvr_Root::addCommand (std::unique_ptr<JSrvr_Command> command)
{
    // emplace does not replace an entry, and a command whose name is taken is destroyed.
    if (command != nullptr)
        commands.emplace (command->getName(), std::move (command));
}

void JSrvr_Root::getPropertyIDs (juce::Component*, juce::Array<int>& ids)
{
    ids.clear();
    ids.add (kJSrvrPropID);
}

int JSrvr_Root::setProperty (juce::Component*, int, const Ntwk_Command&)
{
    // Setting a property of the root reports success and changes nothing.
    return kJSrvrDone;
}

bool JSrvr_Root::getIntProperty (juce::Component*, int, int&)
{
    return false;
}

bool JSrvr_Root::getBoolProperty (juce::Component*, int, bool&)
{
    return false;
}

bool JSrvr_Root::getStringProperty (juce::Component*, int propertyId, juce::String& value)
{
    if (propertyId != kJSrvrPropID)
        return false;

    value = "Root";
    return true;
}

int JSrvr_Root::getNumChildren (juce::Component*)
{
    return juce::Desktop::getInstance().getNumComponents();
}

juce::Component* JSrvr_Root::getChild (juce::Component*, int index)
{
    return juce::Desktop::getInstance().getComponent (index);
}

void JSrvr_Root::getCommands (juce::DynamicObject& result)
{
    juce::Array<juce::var> list;

    for (auto& [name, command] : commands)
    {
        auto* entry = new juce::DynamicObject();
        // The var takes shared ownership of the entry, so the list keeps it alive while usage
        // fills it in.
        list.add (juce::var (entry));
        command->usage (*entry);
    }

    result.setProperty ("commands", list);
}

int JSrvr_Root::execute (const juce::var& data)
{
    if (! data.isObject())
    {
        std::puts ("JSrvr_Root::execute() - ERROR: inCommand is not a dynamic object.");
        return kJSrvrNotSupported;
    }

    if (! data.hasProperty ("command"))
    {
        std::puts ("JSrvr_Root::execute() - ERROR: No command attribut.");
        return kJSrvrNotSupported;
    }

    // The lookup is exact, including case: "Click" does not find "click".
    const auto name = data["command"].toString();
    const auto found = commands.find (name);

    if (found == commands.end())
    {
        ProgramLog::error ("JSrvr_Root::execute() - ERROR: Unable to find command.  " + name);
        return kJSrvrNotSupported;
    }

    return found->second->execute (data);
}
