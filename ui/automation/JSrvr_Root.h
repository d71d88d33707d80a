#pragma once

#include "ui/automation/JSrvr_Command.h"
#include "ui/automation/JSrvr_Object.h"

#include <map>
#include <memory>

/** The root of the UI-automation tree ("/"): its children are the desktop's top-level components (the windows)
    and it holds the commands posted to "/". One per process, made on first use, deleted at shutdown. */
class JSrvr_Root : public JSrvr_Object, public juce::DeletedAtShutdown
{
public:
    ~JSrvr_Root() override;

    /** The root, made (with its "click", "drag" and "press" commands) on first use. */
    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (JSrvr_Root)

    /** Whether the component is the root's own (never shown) component. */
    static bool isRootComponent (const juce::Component* component);

    /** Enters a command under its name unless that name is taken. */
    void addCommand (std::unique_ptr<JSrvr_Command> command);

    juce::Component& getComponent() noexcept { return rootComponent; }

    void getPropertyIDs (juce::Component* component, juce::Array<int>& ids) override;
    int setProperty (juce::Component* component, int propertyId, const Ntwk_Command& set) override;
    bool getIntProperty (juce::Component* component, int propertyId, int& value) override;
    bool getBoolProperty (juce::Component* component, int propertyId, bool& value) override;
    bool getStringProperty (juce::Component* component, int propertyId, juce::String& value) override;
    int getNumChildren (juce::Component* component) override;
    juce::Component* getChild (juce::Component* component, int index) override;
    /** result["commands"]: the usage of every command, in name order. */
    void getCommands (juce::DynamicObject& result) override;
    /** Runs the command named by data["command"]; 2002 for anything else. */
    int execute (const juce::var& data) override;

private:
    JSrvr_Root();

    juce::Component rootComponent;
    std::map<juce::String, std::unique_ptr<JSrvr_Command>> commands;
};
