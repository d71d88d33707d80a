#pragma once

#include <juce_core/juce_core.h>

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

/** A table of names numbered by their position: the n-th name added names the number n.

    The mixer server keeps three of them (object types, value types, property names) for session files and remote
    clients. Lookups compare names exactly and case-sensitively.
*/
class CMxNameTable
{
public:
    CMxNameTable() = default;

    /** Appends a name; it names the number equal to the table's size before the call. A name already present
        keeps its first number for lookups by name. */
    void Add (const juce::String& name);

    /** Removes every name. */
    void Clear();

    /** The number of names in the table. */
    int Size() const noexcept { return names.size(); }

    /** The number of the first entry with exactly this name, or the caller's default when none has it. */
    int GetNumber (const juce::String& name, int defaultNumber) const;

    /** The name at a number, or the empty text for a number outside the table. */
    juce::String GetName (int number) const;

private:
    juce::StringArray names;
    std::deque<std::string> keys; // the names as the lookup's keys point at them; a deque never moves them
    std::unordered_map<std::string_view, int> numbersByName;

    JUCE_DECLARE_NON_COPYABLE (CMxNameTable)
};
