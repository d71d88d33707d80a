/*
 * Sends a command as a direct invocation, so its target sees no key press or menu as the source.
 */
#include "Rack_CommandManager.h"

void Rack_CommandManager::InvokeCommand (juce::ApplicationCommandManager& manager, int commandID, bool asynchronously)
{
    juce::ApplicationCommandTarget::InvocationInfo info (commandID);
    info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::direct;
    manager.invoke (info, asynchronously);
}
