/*
 * Converts commands between their fields and their two wire forms, text and JSON. The command word
 * alone decides the kind: serialising looks it up to choose the form, while parsing chooses by the
 * first byte that is no white space and then fills in the word. The subclasses add constructors
 * and decide whether the text form carries a value. Parsing replaces the fields but leaves the
 * wire buffer alone, which belongs to serialising. A value text that cannot be read does not fail
 * the parse; it leaves a void value and a refusal to be asked for afterwards.
 */
#include "Ntwk_Command.h"

#include "platform/text/StringFromUTF8.h"
#include "remote/network/Ntwk_UpdateReader.h"

#include "platform/text/BoundedDocument.h"
#include "platform/text/JsonText.h"
#include "platform/text/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string_view>

namespace
{
// Takes any char, negative ones included, which std::isspace does not; bytes of UTF-8 text can be
// negative where char is signed.
bool isWhiteSpace (char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The view points into the string's own bytes, so the string must outlive it and stay unchanged
// meanwhile.
std::string_view viewOf (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

void appendText (juce::MemoryBlock& block, const juce::String& text)
{
    block.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// A parameter value becomes a number when it is exactly the text of its own integer conversion.
juce::var parameterValue (const juce::String& text)
{
    // "12" becomes the int 12. "007" reads as 7, whose text differs, so it stays a text, as do
    // "1.5", an empty value and digits beyond 32 bits.
    const int number = text.getIntValue();
    return juce::String (number) == text ? juce::var (number) : juce::var (text);
}

} // namespace

//==============================================================================
juce::String Ntwk_WriteValue (const juce::var& value)
{
    if (value.isBool())
        return (bool) value ? "true" : "false";

    // Inner quotes need no escape because Ntwk_ParseValue removes only the outermost pair: a"b is
    // written as "a"b" and read back as a"b.
    if (value.isString())
        return "\"" + value.toString() + "\"";

    if (value.isInt())
        return juce::String ((int) value);

    if (value.isDouble())
        return NumberText::format ((double) value);

    if (value.isVoid())
        return {};

    return JsonText (value);
}

std::optional<juce::var> Ntwk_ParseValue (const juce::String& text)
{
    const auto trimmed = text.trim();

    // A text runs from its opening to its closing quote; without the closing one it may have been cut short.
    if (trimmed.startsWithChar ('"'))
    {
        // A lone quote both starts and ends with one, so the length has to be tested too.
        if (trimmed.length() < 2 || ! trimmed.endsWithChar ('"'))
            return std::nullopt;

        return trimmed.substring (1, trimmed.length() - 1);
    }

    if (trimmed.startsWithChar ('{'))
    {
        juce::var parsed;

        if (BoundedDocument::parseJson (trimmed, parsed).failed())
            return std::nullopt;

        return parsed;
    }

    if (trimmed == "false" || trimmed == "true")
        return trimmed == "true";

    // Written without fraction or exponent, a number is an integer; beyond 32 bits it stays 64-bit, and beyond 64
    // bits it is no value (never the nearest 64-bit one).
    if (NumberText::isInteger (viewOf (trimmed)))
    {
        const auto integer = NumberText::parseIntegerWithin (trimmed, std::numeric_limits<juce::int64>::min(),
                                                             std::numeric_limits<juce::int64>::max());

        if (! integer)
            return std::nullopt;

        // The variant's type depends on the size: 2147483647 is held as an int, 2147483648 as a
        // 64-bit int, which GetDataInt does not accept.
        if (*integer >= std::numeric_limits<int>::min() && *integer <= std::numeric_limits<int>::max())
            return juce::var ((int) *integer);

        return juce::var (*integer);
    }

    if (const auto number = NumberText::parse (trimmed))
        return juce::var (*number);

    return std::nullopt;
}

// Call this only for a text that Ntwk_ParseValue refused. It follows the same order of cases but
// does not parse again, so a good text such as "abc" in quotes would be reported as unclosed.
juce::String Ntwk_ValueRefusal (const juce::String& text)
{
    const auto trimmed = text.trim();

    if (trimmed.isEmpty())
        return "the value is missing";

    if (trimmed.startsWithChar ('"'))
        return "the text " + trimmed + " has no closing quote";

    if (trimmed.startsWithChar ('{'))
        return "the object " + trimmed + " is not JSON";

    if (NumberText::isInteger (viewOf (trimmed)))
        return "\"" + trimmed + "\" is beyond 64 bits";

    return NumberText::refusal (trimmed);
}

void Ntwk_RemoveTrailingSlash (juce::String& text)
{
    // The length test keeps the root path "/" from becoming empty. One slash goes per call: "/a//"
    // becomes "/a/".
    if (text.length() >= 2 && text.endsWithChar ('/'))
        text = text.dropLastCharacters (1);
}

//==============================================================================
Ntwk_Command::Ntwk_Command (const juce::String& word, const Ntwk_Path& commandPath, const juce::var& value)
    : name (word)
    , path (commandPath)
    , data (value)
{
}

// The wire buffer is left out, so the copy has no wire form until it is serialised itself. An
// object held as the value is shared with the source, not duplicated.
void Ntwk_Command::copyFrom (const Ntwk_Command* source)
{
    if (source == nullptr)
        return;

    name = source->name;
    path = source->path;
    parameters = source->parameters;
    data = source->data;
    refusal = source->refusal;
    receivedSize = source->receivedSize;
}

Ntwk_CommandType Ntwk_Command::getTypeOfWord (const juce::String& word)
{
    // Built on the first call and kept. The keys are compared exactly, so "Get" is no command.
    static const std::map<juce::String, Ntwk_CommandType> types { { "get", kNtwkCommandGet },
                                                                  { "set", kNtwkCommandSet },
                                                                  { "post", kNtwkCommandPost },
                                                                  { "data", kNtwkCommandData },
                                                                  { "subscribe", kNtwkCommandSubscribe },
                                                                  { "unsubscribe", kNtwkCommandUnsubscribe } };
    const auto found = types.find (word);
    return found != types.end() ? found->second : kNtwkCommandOther;
}

Ntwk_CommandType Ntwk_Command::getType() const
{
    return getTypeOfWord (name);
}

//==============================================================================
const juce::MemoryBlock& Ntwk_Command::serialise (const Ntwk_Path* pathOverride)
{
    // The returned reference is to the command's own buffer; the next serialise overwrites it, so
    // a caller that needs the bytes longer must copy them.
    if (getType() == kNtwkCommandData)
        writeJSON (pathOverride != nullptr ? *pathOverride : path);
    else
        writeText();

    return wire;
}

void Ntwk_Command::writeText()
{
    wire.reset();
    appendText (wire, name + " ");

    const auto pathText = path.toString();

    // The space after the path is written even when no value follows: a get of "/a" is "get /a ",
    // and a set of it to 5 is "set /a 5".
    if (pathText.isNotEmpty())
        appendText (wire, pathText + " ");

    if (hasValue())
        appendText (wire, Ntwk_WriteValue (data));

    wire.append ("", 1);
}

void Ntwk_Command::writeJSON (const Ntwk_Path& jsonPath)
{
    wire.reset();

    auto address = jsonPath.getAddress();
    Ntwk_RemoveTrailingSlash (address);

    auto* object = new juce::DynamicObject();
    // The variant takes ownership of the new object at once and frees it on return; the raw
    // pointer is only for filling it in.
    const juce::var message (object);
    object->setProperty ("path", address);

    const auto& names = jsonPath.getParameterNames();

    if (! names.isEmpty())
    {
        auto* query = new juce::DynamicObject();
        const auto& values = jsonPath.getParameterValues();

        // A name that occurs twice ends up with its last value, since setProperty replaces the
        // earlier one.
        for (int i = 0; i < names.size(); ++i)
            query->setProperty (names[i], parameterValue (values[i]));

        object->setProperty ("parameters", juce::var (query));
    }

    // A value that is already wrapped in a "data" property is unwrapped, so {"data": 5} is sent as
    // "data": 5 and not nested twice. Other properties of the wrapping object are not sent.
    const auto* dataObject = data.getDynamicObject();
    object->setProperty (
        "data", dataObject != nullptr && dataObject->hasProperty ("data") ? dataObject->getProperty ("data") : data);

    appendText (wire, JsonText (message));
    wire.append ("", 1);
}

//==============================================================================
Ntwk_CommandType Ntwk_Command::parse (const void* bytes, size_t size)
{
    // Set before the early return, so an empty message gives 0 here while the other fields keep
    // their earlier content.
    receivedSize = bytes != nullptr ? size : 0;

    if (bytes == nullptr || size == 0)
        return kNtwkCommandOther;

    const auto* text = static_cast<const char*> (bytes);
    const auto* end = text + size;
    const auto* p = text;

    // A command can be parsed into repeatedly; clearing first keeps a path, value or refusal of
    // the previous message from showing up in this one.
    name.clear();
    path = {};
    parameters = juce::var();
    data = juce::var();
    refusal.clear();

    auto skipWhiteSpace = [&]
    {
        while (p < end && isWhiteSpace (*p))
            ++p;
    };
    auto readWord = [&]
    {
        const auto* start = p;

        // A NUL ends a word as white space does, but skipWhiteSpace does not step over it. Once a
        // NUL is reached, the later words are therefore empty and nothing behind it is read.
        while (p < end && *p != 0 && ! isWhiteSpace (*p))
            ++p;

        return StringFromUTF8 (start, (size_t) (p - start));
    };

    skipWhiteSpace();

    // White space before the brace is allowed. The fields must already be cleared here, because
    // parseJSON does not set all of them.
    if (p < end && *p == '{')
        return parseJSON (p, (size_t) (end - p));

    name = readWord();
    skipWhiteSpace();
    path = Ntwk_Path (readWord());
    skipWhiteSpace();

    if (p < end && *p != 0)
    {
        // The value is the whole rest up to the NUL, inner spaces included: in "set /name "a b""
        // the value text is "a b" with its quotes.
        const auto* valueEnd = p;

        while (valueEnd < end && *valueEnd != 0)
            ++valueEnd;

        const auto text = StringFromUTF8 (p, (size_t) (valueEnd - p));

        if (auto value = Ntwk_ParseValue (text))
            data = std::move (*value);
        else
            refusal = Ntwk_ValueRefusal (text);
    }
    else if (getType() == kNtwkCommandSet)
    {
        refusal = Ntwk_ValueRefusal ({});
    }

    return getType();
}

Ntwk_CommandType Ntwk_Command::parseJSON (const char* text, size_t size)
{
    // Stops at the first NUL, or takes the whole size when there is none, so the message need not
    // be terminated.
    const auto length = std::find (text, text + size, '\0') - text;

    // Values come in one form, read without a JSON tree; the parser reads every other message.
    if (juce::String address; Ntwk_UpdateReader::read (text, (size_t) length, address, data))
    {
        // Kept as one static string, so commands share its text and no new string is built for
        // each update.
        static const juce::String dataWord ("data");
        name = dataWord;
        path = Ntwk_Path (address);
        return kNtwkCommandData;
    }

    juce::var message;

    // The word is still empty at this point, so getType also answers kNtwkCommandOther after a
    // failed parse.
    if (BoundedDocument::parseJson (StringFromUTF8 (text, (size_t) length), message).failed()
        || message.getDynamicObject() == nullptr)
        return kNtwkCommandOther;

    // Any JSON object counts as "data", whatever it holds: a missing "path" gives an empty path, a
    // missing "parameters" or "data" a void one.
    name = "data";
    path = Ntwk_Path (message.getProperty ("path", {}).toString());
    parameters = message.getProperty ("parameters", {});
    data = message.getProperty ("data", {});
    return kNtwkCommandData;
}

//==============================================================================
void Ntwk_Command::setDataProperty (const juce::Identifier& property, const juce::var& value)
{
    // The object is held by reference, so the change also shows in copies of this command and in
    // other variants that hold the same object.
    if (auto* object = data.getDynamicObject())
        object->setProperty (property, value);
}

// Starting from an empty object, the name "items", key "id" and value "x" give {"items": [{"id":
// "x"}]}; a second call adds a second entry. A value that is no object is left as it is.
void Ntwk_Command::appendDataObject (const juce::Identifier& arrayName, const juce::Identifier& key,
                                     const juce::String& value)
{
    auto* object = data.getDynamicObject();

    if (object == nullptr)
        return;

    auto* entry = new juce::DynamicObject();
    entry->setProperty (key, value);

    auto array = object->getProperty (arrayName);

    // A property of another kind is replaced by a new array, so its old value is lost.
    if (! array.isArray())
        array = juce::Array<juce::var>();

    array.append (juce::var (entry));
    // Needed for an array made just above, which the object does not hold yet.
    object->setProperty (arrayName, array);
}

bool Ntwk_Command::GetDataString (juce::String& result) const
{
    // Converted whatever the kind: the int 5 gives the text "5" and the answer false.
    result = data.toString();
    return data.isString();
}

namespace
{
// A number from outside as an integer type: a double beyond the type's range gives its nearest end, NaN gives 0
// (converting either directly is undefined).
template <typename Integer>
Integer toIntegerInRange (const juce::var& value)
{
    if (! value.isDouble())
        return (Integer) value;

    const double number = value;
    const double lowest = (double) std::numeric_limits<Integer>::min(); // a power of two, held exactly

    // NaN fails both comparisons below and would reach the cast, so it is caught first.
    if (std::isnan (number))
        return 0;

    // The upper end is tested as -lowest because the largest 64-bit int, 2^63 - 1, has no exact
    // double. At 2^63 and above the maximum is returned; every double below that can be cast.
    if (number >= -lowest)
        return std::numeric_limits<Integer>::max();

    return number <= lowest ? std::numeric_limits<Integer>::min() : (Integer) number;
}
} // namespace

bool Ntwk_Command::GetDataFloat (float& result) const
{
    // A finite double beyond the range of float gives the largest float of its sign.
    double number = data;

    // Only finite numbers are limited: 1e39 becomes about 3.4e38, while infinity and NaN pass
    // through as they are.
    if (std::isfinite (number))
        number = juce::jlimit ((double) -std::numeric_limits<float>::max(), (double) std::numeric_limits<float>::max(),
                               number);

    result = (float) number;
    // Ints are accepted because a number sent without a fraction, such as "2", is read as an int.
    return data.isDouble() || data.isInt();
}

bool Ntwk_Command::GetDataInt64 (juce::int64& result) const
{
    result = toIntegerInRange<juce::int64> (data);
    // An int counts as well, since Ntwk_ParseValue stores small numbers that way. A double is
    // converted within range but answered with false.
    return data.isInt() || data.isInt64();
}

bool Ntwk_Command::GetDataInt (int& result) const
{
    result = toIntegerInRange<int> (data);
    // A value of 5.0 is held as a double: the result is 5, the answer false.
    return data.isInt();
}

bool Ntwk_Command::GetDataBool (bool& result) const
{
    // The int 1 gives true as the result, yet the answer is false because its kind is not bool.
    result = (bool) data;
    return data.isBool();
}

//==============================================================================
Ntwk_Command_Get::Ntwk_Command_Get (const juce::String& pathText)
    : Ntwk_Command ("get", Ntwk_Path (pathText), {})
{
}

// The word comes from the source and is not reset to "get", so getType keeps answering the
// source's kind. The same holds for the other constructors that take a command.
Ntwk_Command_Get::Ntwk_Command_Get (const Ntwk_Command& source)
{
    copyFrom (&source);
}

Ntwk_Command_Set::Ntwk_Command_Set (const juce::String& pathText, const juce::var& value)
    : Ntwk_Command ("set", Ntwk_Path (pathText), value)
{
}

Ntwk_Command_Set::Ntwk_Command_Set (const juce::String& pathText, bool value)
    : Ntwk_Command_Set (pathText, juce::var (value))
{
}

Ntwk_Command_Set::Ntwk_Command_Set (const juce::String& pathText, int value)
    : Ntwk_Command_Set (pathText, juce::var (value))
{
}

// Widening keeps the float's exact value, so 0.1f is carried as about 0.100000001 and not as 0.1.
Ntwk_Command_Set::Ntwk_Command_Set (const juce::String& pathText, float value)
    : Ntwk_Command_Set (pathText, juce::var ((double) value))
{
}

Ntwk_Command_Set::Ntwk_Command_Set (const juce::String& pathText, const juce::String& value)
    : Ntwk_Command_Set (pathText, juce::var (value))
{
}

// The bytes are read as UTF-8, so a literal may hold characters beyond ASCII; they must end in a
// NUL.
Ntwk_Command_Set::Ntwk_Command_Set (const juce::String& pathText, const char* value)
    : Ntwk_Command_Set (pathText, juce::var (juce::String::fromUTF8 (value)))
{
}

Ntwk_Command_Set::Ntwk_Command_Set (const Ntwk_Command& source)
{
    copyFrom (&source);
}

// Lets a subclass use another word while it keeps the rule that the value is written.
Ntwk_Command_Set::Ntwk_Command_Set (const juce::String& word, const Ntwk_Path& commandPath, const juce::var& value)
    : Ntwk_Command (word, commandPath, value)
{
}

// With no word the kind is kNtwkCommandOther, and serialise would use the text form; parse or an
// assignment has to supply the word first.
Ntwk_Command_Update::Ntwk_Command_Update()
    : Ntwk_Command_Set (juce::String(), Ntwk_Path(), juce::var())
{
}

// The new object gives appendDataObject something to fill; with a void value it would do nothing.
Ntwk_Command_Update::Ntwk_Command_Update (const Ntwk_Path& path)
    : Ntwk_Command_Update (path, juce::var (new juce::DynamicObject()))
{
}

// The constructors that take a path all end here, so the word "data", and with it the JSON form,
// is set in one place.
Ntwk_Command_Update::Ntwk_Command_Update (const Ntwk_Path& path, const juce::var& value)
    : Ntwk_Command_Set ("data", path, value)
{
}

Ntwk_Command_Update::Ntwk_Command_Update (const Ntwk_Path& path, const juce::String& value)
    : Ntwk_Command_Update (path, juce::var (value))
{
}

Ntwk_Command_Update::Ntwk_Command_Update (const Ntwk_Path& path, const char* value)
    : Ntwk_Command_Update (path, juce::var (juce::String::fromUTF8 (value)))
{
}

Ntwk_Command_Update::Ntwk_Command_Update (const Ntwk_Path& path, float value)
    : Ntwk_Command_Update (path, juce::var ((double) value))
{
}

Ntwk_Command_Update::Ntwk_Command_Update (const Ntwk_Path& path, juce::int64 value)
    : Ntwk_Command_Update (path, juce::var (value))
{
}

Ntwk_Command_Update::Ntwk_Command_Update (const Ntwk_Path& path, int value)
    : Ntwk_Command_Update (path, juce::var (value))
{
}

Ntwk_Command_Update::Ntwk_Command_Update (const Ntwk_Path& path, bool value)
    : Ntwk_Command_Update (path, juce::var (value))
{
}

// The copying is done by the Ntwk_Command_Set constructor; a source with another word does not
// become "data" and is still written as text.
Ntwk_Command_Update::Ntwk_Command_Update (const Ntwk_Command& source)
    : Ntwk_Command_Set (source)
{
}

Ntwk_Command_Subscribe::Ntwk_Command_Subscribe (const juce::String& pathText)
    : Ntwk_Command ("subscribe", Ntwk_Path (pathText), {})
{
}

Ntwk_Command_Subscribe::Ntwk_Command_Subscribe (const Ntwk_Command& source)
{
    copyFrom (&source);
}

Ntwk_Command_Unsubscribe::Ntwk_Command_Unsubscribe (const juce::String& pathText)
    : Ntwk_Command ("unsubscribe", Ntwk_Path (pathText), {})
{
}

// Made from a subscribe command, this still carries the word "subscribe"; to end updates, use the
// constructor that takes a path text.
Ntwk_Command_Unsubscribe::Ntwk_Command_Unsubscribe (const Ntwk_Command& source)
{
    copyFrom (&source);
}

Ntwk_Command_Post::Ntwk_Command_Post (const juce::String& pathText, const juce::var& value)
    : Ntwk_Command ("post", Ntwk_Path (pathText), value)
{
}

// The source's value is written in the text form even when its own class leaves it out, because
// that choice belongs to this class.
Ntwk_Command_Post::Ntwk_Command_Post (const Ntwk_Command& source)
{
    copyFrom (&source);
}
