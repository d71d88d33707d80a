#pragma once

#include "model/CMxBase.h"

#include <initializer_list>
#include <utility>

/** Posts a command object made of the given members to an object (the root) as its JSON text; the command's
    result. */
inline int postCommand (CMxBase& root, std::initializer_list<std::pair<const char*, juce::var>> members)
{
    auto* command = new juce::DynamicObject();

    for (const auto& [name, value] : members)
        command->setProperty (name, value);

    return root.PostCommand (juce::JSON::toString (juce::var (command), true));
}
