#pragma once

#include "remote/network/Ntwk_Path.h"

#include <juce_core/juce_core.h>

#include <optional>

/** The kind of a network command, looked up from its word (exact, case-sensitive). */
enum Ntwk_CommandType
{
    kNtwkCommandOther = -1,     ///< any other word, or none: not a command
    kNtwkCommandGet = 0,        ///< "get"
    kNtwkCommandSet = 1,        ///< "set"
    kNtwkCommandPost = 2,       ///< "post"
    kNtwkCommandData = 3,       ///< "data": replies, updates and identity announcements
    kNtwkCommandSubscribe = 4,  ///< "subscribe"
    kNtwkCommandUnsubscribe = 5 ///< "unsubscribe"
};

/** One exchange of the network protocol: a command word, a path with optional query parameters, and a value.

    Every kind but "data" travels in the text form: the word, a space, the path, a space when the path is not
    empty, the value text when the kind carries one, and one NUL. "data" travels as one line of JSON
    {"path", "parameters", "data"} and a NUL. Commands are plain values, used on the message thread; the wire
    buffer is rebuilt by every serialise, so one command can be sent to several connections in turn.
*/
class Ntwk_Command
{
public:
    /** An empty command: no word, no path, void data. */
    Ntwk_Command() = default;
    virtual ~Ntwk_Command() = default;

    Ntwk_Command (const Ntwk_Command&) = default;
    Ntwk_Command& operator= (const Ntwk_Command&) = default;

    //==============================================================================
    /** The kind named by the command word. */
    Ntwk_CommandType getType() const;

    /** The kind named by a word; kNtwkCommandOther for anything else. */
    static Ntwk_CommandType getTypeOfWord (const juce::String& word);

    /** The command's wire form in the command's own buffer, ending in one NUL. A path override replaces the
        command's path in the JSON form ("data") only. */
    const juce::MemoryBlock& serialise (const Ntwk_Path* pathOverride = nullptr);

    /** Reads a received message into this command and answers its kind; an empty block answers
        kNtwkCommandOther. A message that starts with "{" but is no JSON object also answers kNtwkCommandOther. */
    Ntwk_CommandType parse (const void* bytes, size_t size);

    /** Same as parse (bytes, size) for a whole block. */
    Ntwk_CommandType parse (const juce::MemoryBlock& message) { return parse (message.getData(), message.getSize()); }

    //==============================================================================
    /** The command word. */
    const juce::String& getName() const noexcept { return name; }

    /** The path with its query parameters. */
    const Ntwk_Path& getPath() const noexcept { return path; }

    /** The path's address: the path without its query. */
    const juce::String& getAddress() const noexcept { return path.getAddress(); }

    /** The value text of the first query parameter with exactly this name; empty when there is none. */
    juce::String getParameter (const juce::String& parameterName) const { return path.getParameter (parameterName); }

    /** The "parameters" object of a command read from the JSON form; void otherwise. */
    const juce::var& getParameters() const noexcept { return parameters; }

    /** The command's value. */
    const juce::var& getData() const noexcept { return data; }

    /** The size of the message the command was read from; 0 for a command made here. */
    size_t getReceivedSize() const noexcept { return receivedSize; }

    /** Why the value text of a received command reads as no value (a malformed number such as "12abc", a text
        without its closing quote, an object that is no JSON, or a set without a value); the value is then void.
        Empty when the value was read or the command carries none. */
    const juce::String& getRefusal() const noexcept { return refusal; }

    /** Replaces the command word. */

    /** Replaces the path. */

    /** Replaces the value. */
    void setData (const juce::var& newData) { data = newData; }

    /** When the value is an object, appends the object {key: value} to the array held in its property
        arrayName (an absent property becomes a one-element array). */
    void appendDataObject (const juce::Identifier& arrayName, const juce::Identifier& key, const juce::String& value);

    //==============================================================================
    // Typed reads of the value. Each writes the converted value and answers whether the value had the
    // expected kind; on a mismatch the out-parameter still holds the variant's conversion.

    /** The value's text; true when it is a string. */
    bool GetDataString (juce::String& result) const;
    /** The value as a float; true when it is a double or an int. */
    bool GetDataFloat (float& result) const;
    /** The value as a 64-bit int; true when it is an int or a 64-bit int. */
    bool GetDataInt64 (juce::int64& result) const;
    /** The value as an int; true when it is an int. */
    bool GetDataInt (int& result) const;
    /** The value's truth; true when it is a bool. */
    bool GetDataBool (bool& result) const;

protected:
    /** Makes a command of a kind: its word, a path and a value. */
    Ntwk_Command (const juce::String& word, const Ntwk_Path& commandPath, const juce::var& value);

    /** Copies word, path, parameters, value and received size of another command (not its wire buffer); a null
        source copies nothing. */
    void copyFrom (const Ntwk_Command* source);

    /** Whether the text form carries the value. */
    virtual bool hasValue() const { return false; }

private:
    void writeText();
    void writeJSON (const Ntwk_Path& jsonPath);
    Ntwk_CommandType parseJSON (const char* text, size_t size);

    juce::String name;
    Ntwk_Path path;
    juce::var parameters;
    juce::var data;
    juce::String refusal;
    size_t receivedSize = 0;
    juce::MemoryBlock wire;

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** When the value is an object, sets one of its properties; otherwise does nothing. */
    void setDataProperty (const juce::Identifier& property, const juce::var& value);
};

/** The value text of the text form: "true"/"false", a string between double quotes (not escaped), an int's
    decimal text, a double's "%.9g" text, nothing for void, and one-line JSON for anything else. */
juce::String Ntwk_WriteValue (const juce::var& value);

/** Reads a value text (spaces around it allowed): a string between double quotes (quotes removed, nothing
    unescaped), a JSON object, "true"/"false", or a whole JSON number (NumberText): an int when written without
    fraction and exponent (64-bit beyond 32 bits), a double otherwise. Nothing for any other text: no prefix of
    it, no zero, no integer beyond 64 bits (not its nearest end either), no text cut before a missing closing quote
    and no void for an object that does not parse. */
std::optional<juce::var> Ntwk_ParseValue (const juce::String& text);

/** Why Ntwk_ParseValue reads a value text as no value, in words for the peer that sent it. */
juce::String Ntwk_ValueRefusal (const juce::String& text);

/** Removes one trailing "/" from a text of two or more characters. */
void Ntwk_RemoveTrailingSlash (juce::String& text);

//==============================================================================
/** "get": asks for a value. */
class Ntwk_Command_Get : public Ntwk_Command
{
public:
    /** A get of a path text. */
    explicit Ntwk_Command_Get (const juce::String& pathText);
    /** A copy of another command (its word included). */
    explicit Ntwk_Command_Get (const Ntwk_Command& source);
};

/** "set": sets a value. */
class Ntwk_Command_Set : public Ntwk_Command
{
public:
    /** A set of a path text to a value. */
    Ntwk_Command_Set (const juce::String& pathText, const juce::var& value);
    /** A set to a bool. */
    Ntwk_Command_Set (const juce::String& pathText, bool value);
    /** A set to an int. */
    Ntwk_Command_Set (const juce::String& pathText, int value);
    /** A set to a float, carried as a double. */
    Ntwk_Command_Set (const juce::String& pathText, float value);
    /** A set to a text. */
    Ntwk_Command_Set (const juce::String& pathText, const juce::String& value);
    /** A set to a text (keeps a literal from becoming a bool). */
    Ntwk_Command_Set (const juce::String& pathText, const char* value);
    /** A copy of another command (its word included). */
    explicit Ntwk_Command_Set (const Ntwk_Command& source);

protected:
    /** Makes a command of a kind that carries its value. */
    Ntwk_Command_Set (const juce::String& word, const Ntwk_Path& commandPath, const juce::var& value);

    bool hasValue() const override { return true; }
};

/** "data": replies, updates and identity announcements; travels in the JSON form. */
class Ntwk_Command_Update : public Ntwk_Command_Set
{
public:
    /** A blank command the caller fills in: no word, no path, void data. */
    Ntwk_Command_Update();
    /** A data command for a path whose value is a new empty object. */
    explicit Ntwk_Command_Update (const Ntwk_Path& path);
    /** A data command for a path and a value. */
    Ntwk_Command_Update (const Ntwk_Path& path, const juce::var& value);
    /** A data command carrying a text. */
    Ntwk_Command_Update (const Ntwk_Path& path, const juce::String& value);
    /** A data command carrying a text (keeps a literal from becoming a bool). */
    Ntwk_Command_Update (const Ntwk_Path& path, const char* value);
    /** A data command carrying a float, as a double. */
    Ntwk_Command_Update (const Ntwk_Path& path, float value);
    /** A data command carrying a 64-bit int. */
    Ntwk_Command_Update (const Ntwk_Path& path, juce::int64 value);
    /** A data command carrying an int. */
    Ntwk_Command_Update (const Ntwk_Path& path, int value);
    /** A data command carrying a bool. */
    Ntwk_Command_Update (const Ntwk_Path& path, bool value);
    /** A copy of another command (its word included). */
    explicit Ntwk_Command_Update (const Ntwk_Command& source);
};

/** "subscribe": asks for updates of a path. */
class Ntwk_Command_Subscribe : public Ntwk_Command
{
public:
    /** A subscribe of a path text. */
    explicit Ntwk_Command_Subscribe (const juce::String& pathText);
    /** A copy of another command (its word included). */
    explicit Ntwk_Command_Subscribe (const Ntwk_Command& source);
};

/** "unsubscribe": ends updates of a path. */
class Ntwk_Command_Unsubscribe : public Ntwk_Command
{
public:
    /** An unsubscribe of a path text. */
    explicit Ntwk_Command_Unsubscribe (const juce::String& pathText);
    /** A copy of another command (its word included). */
    explicit Ntwk_Command_Unsubscribe (const Ntwk_Command& source);
};

/** "post": runs a named command; the value is normally {"command": name, further parameters}. */
class Ntwk_Command_Post : public Ntwk_Command
{
public:
    /** A post to a path text with a value. */
    Ntwk_Command_Post (const juce::String& pathText, const juce::var& value);
    /** A copy of another command (its word included). */
    explicit Ntwk_Command_Post (const Ntwk_Command& source);

protected:
    bool hasValue() const override { return true; }
};
