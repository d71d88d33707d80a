#pragma once

#include <juce_core/juce_core.h>

/** The path of a network command: an address and an ordered list of query parameters.

    Paths travel as text, the address followed by an optional "?" and "name=value" pairs joined by "&". Reading
    drops items without a name or without "=", and decodes "+" and "%xx" in names and values; writing escapes
    every byte other than ASCII letters, digits and "_-.*!'()" as "%" and two lower-case hex digits. Peers rely on
    exactly this form, so it is not left to juce::URL, whose parsing and escaping differ. Reading keeps the first
    maxParameters parameters and drops the rest, so the work a path makes stays small whatever its length.
*/
class Ntwk_Path
{
public:
    /** Most parameters read from a path text; the options of a get are fewer than ten. */
    static constexpr int maxParameters = 64;

    /** An empty path. */
    Ntwk_Path() = default;

    /** Reads a path text with its optional query. */
    explicit Ntwk_Path (const juce::String& text);

    /** Same as the text constructor; lets a literal stand where a path is expected. */
    Ntwk_Path (const char* text);

    /** The address: the text before the first "?". */
    const juce::String& getAddress() const noexcept { return address; }

    /** The parameter names, in their order. */
    const juce::StringArray& getParameterNames() const noexcept { return names; }

    /** The parameter values, one per name. */
    const juce::StringArray& getParameterValues() const noexcept { return values; }

    /** The value of the first parameter with exactly this name; empty when there is none. */
    juce::String getParameter (const juce::String& name) const;

    /** The wire text: the address, then "?" and the escaped parameters when there are any. */
    juce::String toString() const;

    /** True when the path has neither an address nor parameters. */
    bool isEmpty() const noexcept { return address.isEmpty() && names.isEmpty(); }

    bool operator== (const Ntwk_Path& other) const;
    bool operator!= (const Ntwk_Path& other) const { return ! operator== (other); }

private:
    juce::String address;
    juce::StringArray names, values;

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** This path with one more parameter at the end. */
    Ntwk_Path withParameter (const juce::String& name, const juce::String& value) const;
};
