#pragma once

#include <juce_core/juce_core.h>

class Ntwk_Command;

/** What a get (and a subscribe) of an object-tree server covers, read from the command's query parameters:
    get /mixer_0?children=0&propfilter=Gain,Mute. */
struct Ntwk_QX_GetOptions
{
    bool properties = true;       ///< "properties": describe the object's properties
    bool children = true;         ///< "children": list the object's children
    bool commands = true;         ///< "commands": list the object's posted commands
    bool propinfo = true;         ///< "propinfo": include each property's description
    bool propvalue = true;        ///< "propvalue": include each property's value
    bool recursive = false;       ///< "recursive": describe (or subscribe) the whole subtree
    int levels = 1;               ///< "levels": how many levels of children are described
    int depth = 0;                ///< the nesting counter while children are described; not a parameter
    juce::StringArray propfilter; ///< "propfilter": comma-separated property names; empty means all
    juce::String refusal;         ///< why a parameter was not read ("levels: ..."); empty when all were

    /** The options of a command: each parameter present and not empty replaces its default. The bools and levels
        are whole numbers (NumberText) within 32 bits, a bool true when not 0; a parameter that is no such number
        keeps its default and the first one is named in refusal, so the command can be refused. */
    static Ntwk_QX_GetOptions fromCommand (const Ntwk_Command& command);
};
