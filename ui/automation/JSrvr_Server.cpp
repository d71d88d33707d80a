/*
 * Answers object-tree requests about on-screen components by passing each one to the JSrvr_Object
 * that forComponent finds for it. Objects arrive as untyped pointers and are cast back to
 * components before use. Values are read through one helper, so a sent update and a described
 * property agree on the value's type. Starting goes through the settings switch first and only
 * then publishes.
 */
#include "JSrvr_Server.h"

#include "platform/files/SettingsFile.h"
#include "remote/network/Ntwk_NetworkID.h"
#include "ui/automation/JSrvr_Maps.h"
#include "ui/automation/JSrvr_Object.h"

namespace
{
// The cast is right only for a pointer that was a juce::Component* when it became void*; one taken
// from another base of the same object would give a wrong address.
juce::Component* toComponent (void* object)
{
    return static_cast<juce::Component*> (object);
}

/** The first of the int, bool and text readings of a property that answers; void when none does. */
juce::var readValue (juce::Component* component, int propertyId)
{
    auto& mixin = JSrvr_Object::forComponent (component);
    int number = 0;
    bool flag = false;
    juce::String text;

    if (mixin.getIntProperty (component, propertyId, number))
        return number;

    if (mixin.getBoolProperty (component, propertyId, flag))
        return flag;

    if (mixin.getStringProperty (component, propertyId, text))
        return text;

    return {};
}
} // namespace

JSrvr_Server::JSrvr_Server (int listenPort)
    : port (listenPort)
{
    setListenAddress ("127.0.0.1");
}

JSrvr_Server::~JSrvr_Server()
{
    unpublish();
}

bool JSrvr_Server::start()
{
    const auto settings = Ntwk_OpenSettingsFile ("Juce Server");

    // A missing or unreadable "ENABLE" counts as false, so the server stays off unless switched on
    // explicitly.
    if (! settings->isValidFile() || ! SettingsFile::boolValue (*settings, "ENABLE").value_or (false))
        return false;

    publish();
    // The answer is the listening state, not the switch: an enabled server that fails to listen
    // still answers false.
    return isListening();
}

void JSrvr_Server::stop()
{
    unpublish();
    Ntwk_QX_Server::stop();
}

void JSrvr_Server::publish()
{
    // The qualifier is needed because the start() of this class hides this overload.
    Ntwk_Server::start ("_qxjuce._tcp.", "QX Juce", port, "This is a Brenmoor juce server.", false);
    // Unqualified, this call would re-enter this method without end.
    Ntwk_QX_Server::publish();
}

std::unique_ptr<Ntwk_QX_Maps> JSrvr_Server::createMaps()
{
    return std::make_unique<JSrvr_Maps>();
}

void JSrvr_Server::addPropertyListener (void*, int) {}

int JSrvr_Server::setPropertyValue (void* object, int propertyId, const Ntwk_Command& set)
{
    if (object == nullptr)
        return 0;

    return JSrvr_Object::forComponent (toComponent (object)).setProperty (toComponent (object), propertyId, set);
}

int JSrvr_Server::postCommand (void* object, const Ntwk_Command& post)
{
    return JSrvr_Object::forComponent (toComponent (object)).execute (post.getData());
}

bool JSrvr_Server::sendPropertyValue (const Ntwk_Path& path, Ntwk_Socket& connection, void* object, int propertyId)
{
    if (object == nullptr)
        return false;

    const auto value = readValue (toComponent (object), propertyId);

    // Only a void value counts as unreadable: a property reading 0, false or empty text is still
    // sent.
    if (value.isVoid())
        return false;

    Ntwk_Command_Update update (path, value);
    sendToConnections (update, &connection);
    return true;
}

void JSrvr_Server::forEachChild (void*, Ntwk_QX_GetOptions&, Ntwk_Socket&, bool) {}

void JSrvr_Server::addValueList (void* object, int propertyId, Ntwk_Command& command)
{
    if (object == nullptr)
        return;

    auto* component = toComponent (object);
    command.appendDataObject ("values", getMaps().idToName (propertyId),
                              JSrvr_Object::forComponent (component).getPropertyString (component, propertyId));
}

void JSrvr_Server::addCommands (void* object, Ntwk_QX_GetOptions& options, juce::DynamicObject& result)
{
    if (options.commands)
        JSrvr_Object::forComponent (toComponent (object)).getCommands (result);
}

bool JSrvr_Server::addPropertyInfo (void* object, int propertyId, Ntwk_QX_GetOptions& options, juce::var& result)
{
    auto* component = toComponent (object);

    if (options.propinfo)
    {
        if (! result.isObject())
            result = juce::var (new juce::DynamicObject());

        result.getDynamicObject()->setProperty ("type", getMaps().typeName (propertyId));
        JSrvr_Object::forComponent (component).getPropertyValues (component, propertyId, result);
    }

    if (options.propvalue)
    {
        // When propinfo and propvalue are both set, the object made above is kept, so "type" and
        // "value" end up side by side; making a new one here would lose the type.
        if (! result.isObject())
            result = juce::var (new juce::DynamicObject());

        result.getDynamicObject()->setProperty ("value", readValue (component, propertyId));
    }

    return true;
}

void JSrvr_Server::addChildren (void* object, Ntwk_QX_GetOptions& options, juce::DynamicObject& result)
{
    describeProperties (object, options, result);
    addCommands (object, options, result);

    // Properties and commands are already in the result by now, so a request without children
    // still gets them.
    if (! options.children)
        return;

    auto* component = toComponent (object);
    auto& mixin = JSrvr_Object::forComponent (component);
    juce::Array<void*> children;

    for (int i = 0, count = mixin.getNumChildren (component); i < count; ++i)
        if (auto* child = mixin.getChild (component, i))
            children.add (child);

    describeChildren (children, options, result);
}
