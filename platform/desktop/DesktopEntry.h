#pragma once

#include <juce_core/juce_core.h>

/** Reading and writing the few parts of freedesktop.org desktop entries that the program uses: the keys of the
    "[Desktop Entry]" group and the argument list of "Exec", with the format's quoting in both directions. */
class DesktopEntry
{
public:
    /** Reads an entry file; an entry without a "[Desktop Entry]" group has no keys. */
    static DesktopEntry read (const juce::File& file);

    /** Parses the text of an entry. */
    static DesktopEntry parse (const juce::String& text);

    /** The value of a key of the "[Desktop Entry]" group with its escapes resolved; empty when absent. Localised
        variants ("Name[de]") are separate keys. */
    juce::String getValue (const juce::String& key) const;

    /** The arguments of "Exec", unquoted, with the field codes (%f, %U, ...) dropped and "%%" read as "%".
        Empty when there is no Exec or it is malformed (an open quote). */
    juce::StringArray getExecArguments() const;

    /** Writes one argument as "Exec" needs it: quoted when it holds a reserved character, "%" doubled, and the
        whole escaped as a string value. */
    static juce::String quoteExecArgument (const juce::String& argument);

    /** Splits the unescaped value of "Exec" into its arguments; false when a quote is left open. */
    static bool splitExec (const juce::String& exec, juce::StringArray& arguments);

private:
    juce::StringPairArray values;
};
