/*
 * Parses desktop entry text into keys and values, and translates between an Exec value and its
 * arguments. Two layers of escaping are involved: parse resolves the string escapes as it stores a
 * value, and splitExec later resolves the quoting in what is left. quoteExecArgument applies the
 * same two layers in the opposite order, quoting first and string escapes last.
 */
#include "DesktopEntry.h"

#include "platform/files/RegularFileReader.h"

namespace
{
/** Resolves the escapes of a string value: \s \n \t \r \\ (a backslash before anything else stays). */
juce::String unescapeValue (const juce::String& value)
{
    juce::String result;

    for (auto p = value.getCharPointer(); ! p.isEmpty();)
    {
        auto c = p.getAndAdvance();

        // A backslash that ends the value has nothing to combine with and is kept as it is.
        if (c == '\\' && ! p.isEmpty())
        {
            switch (*p)
            {
                case 's':
                    c = ' ';
                    ++p;
                    break;
                case 'n':
                    c = '\n';
                    ++p;
                    break;
                case 't':
                    c = '\t';
                    ++p;
                    break;
                case 'r':
                    c = '\r';
                    ++p;
                    break;
                case '\\':
                    c = '\\';
                    ++p;
                    break;
                default: break;
            }
        }

        result += juce::String::charToString (c);
    }

    return result;
}

juce::String escapeValue (const juce::String& value)
{
    // Backslashes are doubled first; done later, this step would also double those that the other
    // replacements have just added.
    return value.replace ("\\", "\\\\").replace ("\n", "\\n").replace ("\t", "\\t").replace ("\r", "\\r");
}
} // namespace

DesktopEntry DesktopEntry::read (const juce::File& file)
{
    const auto read = RegularFileReader::read (file, RegularFileReader::Kind::desktopEntry);
    read.reportRefusal();
    return parse (read.text());
}

DesktopEntry DesktopEntry::parse (const juce::String& text)
{
    DesktopEntry entry;
    bool inMainGroup = false;

    for (const auto& rawLine : juce::StringArray::fromLines (text))
    {
        const auto line = rawLine.trim();

        if (line.isEmpty() || line.startsWithChar ('#'))
            continue;

        if (line.startsWithChar ('['))
        {
            // Each group header decides anew, so the keys of a later group are not mixed with
            // those of the main one.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }

        const auto equals = line.indexOfChar ('=');

        // An equals sign at position 0 would give an empty key, and a line without one gives -1;
        // both are skipped.
        if (inMainGroup && equals > 0)
        {
            const auto key = line.substring (0, equals).trim();

            // The first occurrence of a key counts.
            if (! entry.values.containsKey (key))
                entry.values.set (key, unescapeValue (line.substring (equals + 1).trim()));
        }
    }

    return entry;
}

juce::String DesktopEntry::getValue (const juce::String& key) const
{
    return values.getValue (key, {});
}

juce::StringArray DesktopEntry::getExecArguments() const
{
    juce::StringArray arguments;

    if (! splitExec (getValue ("Exec"), arguments))
        return {};

    juce::StringArray result;

    for (const auto& argument : arguments)
    {
        // A field code alone is dropped; "%%" is a literal percent sign.
        if (argument.length() == 2 && argument[0] == '%' && argument[1] != '%')
            continue;

        result.add (argument.replace ("%%", "%"));
    }

    return result;
}

bool DesktopEntry::splitExec (const juce::String& exec, juce::StringArray& arguments)
{
    arguments.clear();
    juce::String current;
    // inArgument is kept apart from the length of current, so that a pair of quotes with nothing
    // between them still yields an empty argument.
    bool inArgument = false, quoted = false;

    for (auto p = exec.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (quoted)
        {
            // Inside quotes a backslash disappears only before a quote, backtick, dollar sign or
            // backslash; before any other character it is part of the argument.
            if (c == '"')
                quoted = false;
            else if (c == '\\' && ! p.isEmpty() && juce::String ("\"`$\\").containsChar (*p))
                current += juce::String::charToString (p.getAndAdvance());
            else
                current += juce::String::charToString (c);
        }
        else if (c == ' ' || c == '\t')
        {
            if (inArgument)
                arguments.add (current);

            current.clear();
            inArgument = false;
        }
        else if (c == '"')
        {
            quoted = inArgument = true;
        }
        else
        {
            current += juce::String::charToString (c);
            inArgument = true;
        }
    }

    // The arguments finished before the open quote are still in the list here, so a caller has to
    // go by the result and not by the list.
    if (quoted)
        return false;

    if (inArgument)
        arguments.add (current);

    return true;
}

juce::String DesktopEntry::quoteExecArgument (const juce::String& argument)
{
    auto text = argument.replace ("%", "%%");

    // Whitespace at either end would be trimmed off with the line, so such an argument is quoted as well.
    if (argument.isEmpty() || argument.containsAnyOf (" \t\n\"'\\><~|&;$*?#()`") || argument.trim() != argument)
    {
        text =
            "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"").replace ("`", "\\`").replace ("$", "\\$") + "\"";
    }

    // As an example, a$b is quoted to "a\$b" above and leaves here as "a\\$b". Reading it back,
    // unescapeValue restores "a\$b" and splitExec then gives a$b.
    return escapeValue (text);
}
