/*
 * Reads a command's query parameters into the options of a get or subscribe. The bools and the
 * levels go through one lambda, so a bad number is noted in one place.
 */
#include "Ntwk_QX_GetOptions.h"

#include "platform/text/NumberText.h"
#include "remote/network/Ntwk_Command.h"

#include <limits>
#include <optional>

Ntwk_QX_GetOptions Ntwk_QX_GetOptions::fromCommand (const Ntwk_Command& command)
{
    Ntwk_QX_GetOptions options;

    // A number parameter present and not empty replaces its default when it is a whole number within 32 bits;
    // otherwise the default stays and the first such parameter is named.
    const auto readInteger = [&command, &options] (const char* name) -> std::optional<int>
    {
        const auto text = command.getParameter (name);

        if (text.isEmpty())
            return std::nullopt;

        if (const auto number =
                NumberText::parseIntegerWithin (text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
            return (int) *number;

        if (options.refusal.isEmpty())
            options.refusal = juce::String (name) + ": \"" + text + "\" is not a whole number";

        return std::nullopt;
    };

    // With children=0 the field becomes false and with children=2 true; children=yes gives no
    // number, so the field keeps its default and the refusal is noted.
    const auto readBool = [&readInteger] (const char* name, bool& field)
    {
        if (const auto number = readInteger (name))
            field = *number != 0;
    };

    readBool ("properties", options.properties);
    readBool ("children", options.children);
    readBool ("commands", options.commands);
    readBool ("propinfo", options.propinfo);
    readBool ("propvalue", options.propvalue);
    readBool ("recursive", options.recursive);
    options.levels = readInteger ("levels").value_or (options.levels);

    const auto filter = command.getParameter ("propfilter");

    // "Gain,Mute" becomes two entries; an absent or empty filter adds none, which lets all names
    // through.
    if (filter.isNotEmpty())
        options.propfilter.addTokens (filter, ",", "");

    return options;
}
