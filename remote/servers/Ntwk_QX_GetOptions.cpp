#include "Ntwk_QX_GetOptions.h"

#include "remote/network/Ntwk_Command.h"

Ntwk_QX_GetOptions Ntwk_QX_GetOptions::fromCommand (const Ntwk_Command& command)
{
    Ntwk_QX_GetOptions options;

    const auto readBool = [&command] (const char* name, bool& field)
    {
        const auto text = command.getParameter (name);

        if (text.isNotEmpty())
            field = text.getIntValue() != 0;
    };

    readBool ("properties", options.properties);
    readBool ("children", options.children);
    readBool ("commands", options.commands);
    readBool ("propinfo", options.propinfo);
    readBool ("propvalue", options.propvalue);
    readBool ("recursive", options.recursive);

    const auto levels = command.getParameter ("levels");

    if (levels.isNotEmpty())
        options.levels = levels.getIntValue();

    const auto filter = command.getParameter ("propfilter");

    if (filter.isNotEmpty())
        options.propfilter.addTokens (filter, ",", "");

    return options;
}
