#pragma once

#include <juce_core/juce_core.h>

#include <string>

/** Writes the wire form of a "data" update, {"path": "...", "data": ...} and one NUL, straight into a reused
    buffer: byte for byte what Ntwk_Command_Update::serialise makes for a path without a query, without building
    a JSON object, a path or a command. The server's flush writes every value this way.

    Paths and texts of printable ASCII are written here; anything else (a path with a query, text that needs
    escaping as JSON writes it, a value that is no bool, number or text) goes through the command writer, so the
    bytes are the same in every case. */
class Ntwk_UpdateWriter
{
public:
    /** The JSON text of a value as juce::JSON writes it on one line. */
    static void appendValue (std::string& out, const juce::var& value);

    /** A number as juce::JSON writes a double (its shortest form of up to 16 or so significant digits). */
    static void appendDouble (std::string& out, double number);

    /** The message of a path (UTF-8) and a value, with its NUL, in place of what the buffer held. */
    static void writeMessage (std::string& out, const char* path, size_t pathSize, const juce::var& value);

private:
    static bool isPlainText (const char* text, size_t size) noexcept;
};
