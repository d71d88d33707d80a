/*
 * Turns the loosely typed fields of a posted JSON object into whole numbers and flags for the
 * command handlers. Both readers share one conversion to 64 bits and keep a missing field, which
 * gives a default, apart from an unusable one, which is reported and gives nothing.
 */
#include "model/CMxPostCommand.h"

#include "model/CMxFailureLog.h"
#include "platform/text/NumberText.h"

#include <cmath>
#include <limits>

CMxPostCommand::CMxPostCommand (const juce::String& commandName)
    : name (commandName)
{
}

void CMxPostCommand::usage (juce::var& description)
{
    if (auto* object = description.getDynamicObject())
        object->setProperty ("command", name);
}

namespace
{
// The whole number a value holds, within 64 bits; doubles at or beyond 2^63 have none.
std::optional<juce::int64> integerOf (const juce::var& value)
{
    if (value.isInt() || value.isInt64() || value.isBool())
        return (juce::int64) value;

    // The range is tested before the cast, because casting a double beyond 64 bits is undefined.
    // 3.0 gives 3, while 3.5, NaN and the infinities fail.
    if (const auto number = (double) value;
        value.isDouble() && std::trunc (number) == number && number >= -0x1p63 && number < 0x1p63)
        return (juce::int64) number;

    if (value.isString())
        return NumberText::parseIntegerWithin (value.toString(), std::numeric_limits<juce::int64>::min(),
                                               std::numeric_limits<juce::int64>::max());

    return std::nullopt;
}

// Quotes mark text, so the report tells a refused "1.5" from the number 1.5.
juce::String quoted (const juce::var& value)
{
    return value.isString() ? "\"" + value.toString() + "\"" : juce::JSON::toString (value, true);
}
} // namespace

std::optional<juce::int64> CMxPostCommand::ReadInteger (const juce::var& command, const juce::Identifier& field,
                                                        juce::int64 whenMissing) const
{
    const auto value = command.getProperty (field, {});

    // A JSON null also arrives as a void value and so counts as missing.
    if (value.isVoid() || value.isUndefined())
        return whenMissing;

    if (const auto number = integerOf (value))
        return number;

    CMxFailureLog::Report (name + ": " + field.toString() + " " + quoted (value) + " is not a whole number");
    return std::nullopt;
}

std::optional<bool> CMxPostCommand::ReadFlag (const juce::var& command, const juce::Identifier& field) const
{
    const auto value = command.getProperty (field, {});

    if (value.isVoid() || value.isUndefined())
        return false;

    // Just these two lower-case words are flags; other text must pass as a whole number.
    if (value.isString() && (value.toString() == "true" || value.toString() == "false"))
        return value.toString() == "true";

    if (const auto number = integerOf (value))
        return *number != 0;

    CMxFailureLog::Report (name + ": " + field.toString() + " " + quoted (value)
                           + " is neither true, false nor a whole number");
    return std::nullopt;
}
