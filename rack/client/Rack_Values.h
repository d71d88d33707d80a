#pragma once

#include <juce_core/juce_core.h>

class Ntwk_Command;

/** Checked reads of values that arrive from the network, before they reach any mirror of the rack.

    A read answers false, leaving its output alone, for a value that does not fit the wanted type: objects,
    arrays and binary data for plain values, numbers outside the type's range, non-finite numbers, and numeric
    texts that do not parse. Texts are cut at 1023 bytes on a character boundary.
*/
namespace Rack_Values
{
/** The longest text kept from the network, in UTF-8 bytes. */
constexpr int maxTextBytes = 1023;

bool Read (const juce::var& value, bool& result);
bool Read (const juce::var& value, int& result);
bool Read (const juce::var& value, juce::int64& result);
bool Read (const juce::var& value, float& result);
bool Read (const juce::var& value, juce::String& result);

/** A yes-or-no of an entry in a list the server sends ("folder", "locked", "removable"): what the bool Read gives,
    false for a value that is missing or does not read (a text such as "yes" or "1abc"). */
bool ReadFlag (const juce::var& value);

/** Cuts a text to at most maxTextBytes of UTF-8 without splitting a character. */
juce::String CutText (const juce::String& text);

/** A query parameter of a received command as an int (the JSON "parameters" object, else the path's query);
    0 when it is absent or no integer. */
int ReadIntParameter (const Ntwk_Command& command, const juce::String& name);
} // namespace Rack_Values
