/*
 * Turns a bundle's JSON manifest into a checked VexaPluginManifest and converts parameter values
 * between real, normalized and text form. loadFromBundle checks the folder, the file and its
 * encoding, then passes the text to parse. There one ManifestReader goes through all keys and
 * keeps the first problem, so reading can carry on after an error and the outcome is judged once
 * at the end. Parameters are read before programs, because program values are looked up by
 * parameter id and normalized with that parameter's range. The caller's result is written only
 * when everything was accepted.
 */
#include "VexaPluginManifest.h"
#include "platform/files/RegularFileReader.h"
#include "platform/text/BoundedDocument.h"
#include "platform/text/NumberText.h"

#include <cmath>
#include <limits>

namespace
{
// Used here to word the error message; taking it from RegularFileReader keeps the message in step
// with the limit for manifests.
constexpr juce::int64 maxManifestBytes = RegularFileReader::limitOf (RegularFileReader::Kind::manifest);
// Text limits count UTF-8 bytes, not characters, so an accented letter usually uses two of them.
constexpr int maxTextBytes = 63;
constexpr int maxUnitBytes = 15;
constexpr int maxIdLength = 32;
constexpr int maxParameters = 256;
constexpr int maxTexts = 128;
constexpr int maxPrograms = 128;
constexpr int maxLatency = 192000;
constexpr int maxEditorSize = 4096;
constexpr int maxDecimals = 6;

// Checks the stored type, because juce::var would otherwise convert true or the text "5" to a
// number without complaint.
bool isNumber (const juce::var& value)
{
    return value.isInt() || value.isInt64() || value.isDouble();
}

/** A JSON object; juce::var also calls a list an object. */
bool isJsonObject (const juce::var& value)
{
    return value.getDynamicObject() != nullptr && ! value.isArray();
}

// Looks for the ASCII control range, so a tab or a line break inside a name is refused.
bool hasControlCharacters (const juce::String& text)
{
    for (auto c : text)
        if (c < 0x20 || c == 0x7f)
            return true;

    return false;
}

// Only ASCII characters are allowed, so the length in characters equals the byte length that
// readText limits.
bool isIdentifier (const juce::String& text)
{
    return text.isNotEmpty() && text.length() <= maxIdLength
           && text.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_");
}

/** Reads typed values out of the parsed JSON and keeps the first problem found. */
class ManifestReader
{
public:
    bool failed() const { return error.isNotEmpty(); }
    juce::Result getResult() const { return failed() ? juce::Result::fail (error) : juce::Result::ok(); }

    // Later problems are dropped, so the message names the first cause and not errors that follow
    // from it.
    void fail (const juce::String& where, const juce::String& problem)
    {
        if (error.isEmpty())
            error = where + problem;
    }

    /** A text of 1..maxBytes bytes without control characters; empty when absent and not required. */
    juce::String readText (const juce::var& object, const char* key, const juce::String& where, bool required,
                           int maxBytes = maxTextBytes)
    {
        const auto value = object.getProperty (key, {});
        const auto label = where + "\"" + key + "\" ";

        // An absent key arrives as a void value. That is an error only for a required key;
        // otherwise the caller gets an empty text.
        if (value.isVoid())
        {
            if (required)
                fail (label, "is missing");
            return {};
        }

        if (! value.isString())
        {
            fail (label, "must be text");
            return {};
        }

        const auto text = value.toString();

        if (text.isEmpty() || (int) text.getNumBytesAsUTF8() > maxBytes)
            fail (label, "must hold 1 to " + juce::String (maxBytes) + " bytes");
        else if (hasControlCharacters (text))
            fail (label, "must not hold control characters");

        // The text is returned even if it broke a rule, so a caller that examines it further
        // checks failed() first.
        return text;
    }

    /** A finite number within [minimum, maximum]; the fallback when absent and not required. */
    double readNumber (const juce::var& object, const char* key, const juce::String& where, bool required,
                       double minimum, double maximum, double fallback)
    {
        const auto value = object.getProperty (key, {});
        const auto label = where + "\"" + key + "\" ";

        if (value.isVoid())
        {
            if (required)
                fail (label, "is missing");
            return fallback;
        }

        // The check for a finite value has to come before the range test: NaN is neither below the
        // minimum nor above the maximum and would pass it.
        if (! isNumber (value) || ! std::isfinite ((double) value))
        {
            fail (label, "must be a number");
            return fallback;
        }

        const auto number = (double) value;

        // Both limits are allowed values. On failure the fallback is returned, so the code that
        // follows still has a usable number.
        if (number < minimum || number > maximum)
        {
            fail (label, "must lie between " + juce::String (minimum) + " and " + juce::String (maximum));
            return fallback;
        }

        return number;
    }

    /** A whole number within [minimum, maximum]. */
    juce::int64 readInteger (const juce::var& object, const char* key, const juce::String& where, bool required,
                             juce::int64 minimum, juce::int64 maximum, juce::int64 fallback)
    {
        const auto value = object.getProperty (key, {});

        // Only the fraction is judged here: 2.0 is accepted as 2, while 2.5 is refused. Missing
        // keys, wrong types and the range are left to readNumber.
        if (! value.isVoid() && value.isDouble() && std::floor ((double) value) != (double) value)
        {
            fail (where + "\"" + key + "\" ", "must be a whole number");
            return fallback;
        }

        // The value passes through a double, which holds whole numbers exactly up to 2 to the
        // power of 53; the limits used in this document stay within 32 bits.
        return (juce::int64) readNumber (object, key, where, required, (double) minimum, (double) maximum,
                                         (double) fallback);
    }

    // An absent key counts as false. A value of another type records a problem, so whatever is
    // returned for it is discarded with the manifest.
    bool readBool (const juce::var& object, const char* key, const juce::String& where)
    {
        const auto value = object.getProperty (key, {});

        if (value.isVoid())
            return false;

        if (! value.isBool())
            fail (where + "\"" + key + "\" ", "must be true or false");

        return (bool) value;
    }

private:
    juce::String error;
};

// Builds the start of an error message, such as: parameter 3 ("gain"): with the index counted from
// 0. The id is left out while it is still unknown.
juce::String describeParameter (int index, const juce::String& id)
{
    return "parameter " + juce::String (index) + (id.isNotEmpty() ? " (\"" + id + "\")" : juce::String()) + ": ";
}

// Reads one of two kinds of parameter: a stepped one, described by its value texts, or a
// continuous one with a range, unit, decimals and scale. It may return early with the parameter
// half filled, so the caller must check the reader before using it.
void readParameter (ManifestReader& reader, const juce::var& object, int index,
                    VexaPluginManifest::Parameter& parameter)
{
    auto where = describeParameter (index, {});

    if (! isJsonObject (object))
    {
        reader.fail (where, "must be an object");
        return;
    }

    parameter.id = reader.readText (object, "id", where, true, maxIdLength);

    if (! reader.failed() && ! isIdentifier (parameter.id))
        reader.fail (where, "\"id\" may hold only letters, digits and \"_\"");

    where = describeParameter (index, parameter.id);
    parameter.name = reader.readText (object, "name", where, true);
    const auto texts = object.getProperty ("texts", {});

    if (! texts.isVoid())
    {
        // At least two texts are needed, because the range runs from 0 to the count minus 1 and
        // toNormalized divides by its width.
        if (! texts.isArray() || texts.size() < 2 || texts.size() > maxTexts)
        {
            reader.fail (where, "\"texts\" must be a list of 2 to " + juce::String (maxTexts) + " texts");
            return;
        }

        for (const auto& text : *texts.getArray())
        {
            if (! text.isString() || text.toString().isEmpty()
                || (int) text.toString().getNumBytesAsUTF8() > maxTextBytes || hasControlCharacters (text.toString()))
            {
                reader.fail (where, "every value text must hold 1 to " + juce::String (maxTextBytes) + " bytes");
                return;
            }

            parameter.texts.add (text.toString());
        }

        // These properties follow from the texts, so giving them as well is refused instead of
        // being ignored.
        for (auto key : { "min", "max", "scale", "unit", "decimals" })
            if (object.hasProperty (key))
                reader.fail (where, "a parameter with value texts takes no \"" + juce::String (key) + "\"");

        // A stepped parameter's real value is the index of its text: three texts give the range 0
        // to 2, and the default is such an index too.
        parameter.minimum = 0.0;
        parameter.maximum = parameter.texts.size() - 1;
        parameter.defaultValue =
            (double) reader.readInteger (object, "default", where, false, 0, parameter.texts.size() - 1, 0);
        parameter.decimals = 0;
        return;
    }

    parameter.minimum = reader.readNumber (object, "min", where, true, -1.0e9, 1.0e9, 0.0);
    parameter.maximum = reader.readNumber (object, "max", where, true, -1.0e9, 1.0e9, 1.0);

    // After a failure the limits may be mere fallbacks, so they are not used to check the default.
    if (reader.failed())
        return;

    // Equal limits are refused too, since the width of the range is a divisor in toNormalized.
    if (! (parameter.minimum < parameter.maximum))
    {
        reader.fail (where, "\"min\" must be below \"max\"");
        return;
    }

    // Without a default, the parameter starts at its minimum; a given default must lie within the
    // range just read.
    parameter.defaultValue =
        reader.readNumber (object, "default", where, false, parameter.minimum, parameter.maximum, parameter.minimum);
    parameter.unit =
        object.hasProperty ("unit") ? reader.readText (object, "unit", where, false, maxUnitBytes) : juce::String();
    parameter.decimals = (int) reader.readInteger (object, "decimals", where, false, 0, maxDecimals, 1);

    const auto scale =
        object.hasProperty ("scale") ? reader.readText (object, "scale", where, false) : juce::String ("linear");

    if (scale == "log")
        parameter.logarithmic = true;
    else if (scale != "linear")
        reader.fail (where, "\"scale\" must be \"linear\" or \"log\"");

    // The logarithmic conversions divide by the minimum and take a logarithm of the ratio, which
    // works only for a minimum above 0.
    if (parameter.logarithmic && parameter.minimum <= 0.0)
        reader.fail (where, "a logarithmic parameter needs a \"min\" above 0");
}

void readProgram (ManifestReader& reader, const juce::var& object, int index, VexaPluginManifest& manifest)
{
    const auto where = "program " + juce::String (index) + ": ";

    if (! isJsonObject (object))
    {
        reader.fail (where, "must be an object");
        return;
    }

    VexaPluginManifest::Program program;
    program.name = reader.readText (object, "name", where, true);

    // Every program starts from the parameters' defaults, so a manifest lists only the values that
    // differ. This also gives each program one value per parameter, in parameter order.
    for (const auto& parameter : manifest.parameters)
        program.normalizedValues.push_back (parameter.toNormalized (parameter.defaultValue));

    const auto values = object.getProperty ("values", {});

    if (! values.isVoid())
    {
        auto* entries = values.getDynamicObject();

        if (entries == nullptr)
        {
            reader.fail (where, "\"values\" must be an object");
            return;
        }

        for (const auto& entry : entries->getProperties())
        {
            const auto id = entry.name.toString();
            const auto parameterIndex = manifest.indexOfParameter (id);

            // An unknown id is an error here, unlike in a saved bank, where it is skipped.
            if (parameterIndex < 0)
            {
                reader.fail (where, "names no parameter \"" + id + "\"");
                return;
            }

            const auto& parameter = manifest.parameters[(size_t) parameterIndex];
            // Programs give real values, not normalized ones: an index for a stepped parameter, a
            // number in the parameter's own range otherwise. For a linear range of 0 to 10, a
            // value of 2.5 is stored as 0.25.
            const auto value = parameter.isStepped()
                                   ? (double) reader.readInteger (values, id.toRawUTF8(), where, true, 0,
                                                                  parameter.texts.size() - 1, 0)
                                   : reader.readNumber (values, id.toRawUTF8(), where, true, parameter.minimum,
                                                        parameter.maximum, parameter.defaultValue);
            program.normalizedValues[(size_t) parameterIndex] = parameter.toNormalized (value);
        }
    }

    manifest.programs.push_back (std::move (program));
}

// Accepts forms such as "2", "1.4" or "1.4.12". Two digits per part at most keep the parts from
// running into each other in getVersionNumber.
bool isValidVersion (const juce::String& version)
{
    const auto parts = juce::StringArray::fromTokens (version, ".", {});

    if (parts.isEmpty() || parts.size() > 3)
        return false;

    for (const auto& part : parts)
        if (part.isEmpty() || part.length() > 2 || ! part.containsOnly ("0123456789"))
            return false;

    return true;
}

// An answer whose key is absent stays empty, which is different from an answer of 0: with an empty
// one the plug-in does not handle the call at all.
void readVendorAnswers (ManifestReader& reader, const juce::var& object, VexaPluginManifest::VendorAnswers& answers)
{
    const juce::String where ("\"vendor\": ");

    if (object.isVoid())
        return;

    if (! isJsonObject (object))
    {
        reader.fail (where, "must be an object");
        return;
    }

    constexpr auto int32Min = (juce::int64) std::numeric_limits<int32_t>::min();
    constexpr auto int32Max = (juce::int64) std::numeric_limits<int32_t>::max();

    if (object.hasProperty ("channelQuery"))
        answers.channelQuery =
            (int32_t) reader.readInteger (object, "channelQuery", where, true, int32Min, int32Max, 0);
    if (object.hasProperty ("delayCompExceeded"))
        answers.delayCompExceeded =
            (int32_t) reader.readInteger (object, "delayCompExceeded", where, true, int32Min, int32Max, 0);
    // Stored as a 64-bit value but held to the 32-bit range, like the other answers.
    if (object.hasProperty ("preampSupport"))
        answers.preampSupport = reader.readInteger (object, "preampSupport", where, true, int32Min, int32Max, 0);
}
} // namespace

//==============================================================================
float VexaPluginManifest::Parameter::toNormalized (double value) const
{
    // Clamping first keeps the result within 0 to 1. A linear range of -12 to 12 puts 0 at 0.5; a
    // logarithmic range of 20 to 20000 puts 200 at one third, as it is one of three decades up.
    // The maximum must lie above the minimum.
    value = juce::jlimit (minimum, maximum, value);

    if (logarithmic)
        return (float) (std::log (value / minimum) / std::log (maximum / minimum));

    return (float) ((value - minimum) / (maximum - minimum));
}

// The inverse of toNormalized, except that a stepped parameter snaps to the nearest index: with
// three texts, 0.4 becomes 0.8 and rounds to 1. On a logarithmic range of 20 to 20000, 0.5 gives
// about 632.
double VexaPluginManifest::Parameter::fromNormalized (float normalized) const
{
    const auto position = (double) juce::jlimit (0.0f, 1.0f, normalized);

    if (isStepped())
        return (double) juce::roundToInt (position * (texts.size() - 1));

    if (logarithmic)
        return minimum * std::pow (maximum / minimum, position);

    return minimum + position * (maximum - minimum);
}

juce::String VexaPluginManifest::Parameter::getText (float normalized) const
{
    const auto value = fromNormalized (normalized);

    if (isStepped())
        return texts[(int) value];

    // Rounded first, so a value just below zero never shows as "-0.0".
    const auto scale = std::pow (10.0, decimals);
    auto rounded = std::round (value * scale) / scale;

    // Negative zero compares equal to 0.0, so this assignment drops its sign. With one decimal,
    // -0.04 rounds to negative zero and is then shown as "0.0".
    if (rounded == 0.0)
        rounded = 0.0;

    // Without decimals the number goes through an integer, so no decimal point is printed.
    const auto number = decimals == 0 ? juce::String ((juce::int64) rounded) : juce::String (rounded, decimals);
    return unit.isEmpty() ? number : number + " " + unit;
}

// Reads back what getText writes and also accepts looser typing; the result is normalized, and
// empty when the text makes no sense for this parameter.
std::optional<float> VexaPluginManifest::Parameter::parseText (const juce::String& text) const
{
    auto trimmed = text.trim();

    if (isStepped())
    {
        // The texts are compared trimmed, as the text typed is: "RMS " in a manifest reads back from "RMS ".
        for (int i = 0; i < texts.size(); ++i)
            if (texts[i].trim().equalsIgnoreCase (trimmed))
                return toNormalized (i);

        // A bare index is tried only after the texts, so a matching text wins. With the texts "2",
        // "4" and "8", typing "2" selects index 0, while typing "1" matches no text and selects
        // index 1.
        if (const auto index = NumberText::parseIntegerWithin (trimmed, 0, texts.size() - 1))
            return toNormalized ((double) *index);

        return std::nullopt;
    }

    // The unit getText writes after the number may follow it.
    if (const auto unitText = unit.trim(); unitText.isNotEmpty() && trimmed.endsWithIgnoreCase (unitText))
        trimmed = trimmed.dropLastCharacters (unitText.length()).trimEnd();

    // A number outside the range is not refused: toNormalized clamps it, so 50 typed for a maximum
    // of 12 gives 1.0.
    if (const auto number = NumberText::parse (trimmed))
        return toNormalized (*number);

    return std::nullopt;
}

//==============================================================================
juce::Result VexaPluginManifest::parse (const juce::String& jsonText, VexaPluginManifest& result)
{
    juce::var root;
    const auto parsed = BoundedDocument::parseJson (jsonText, root);

    if (parsed.failed())
        return juce::Result::fail ("the manifest is not valid JSON: " + parsed.getErrorMessage());

    if (! isJsonObject (root))
        return juce::Result::fail ("the manifest must be a JSON object");

    ManifestReader reader;
    // Everything is read into this local manifest and moved out at the end, so a failed parse
    // leaves the caller's result unchanged.
    VexaPluginManifest manifest;

    manifest.name = reader.readText (root, "name", {}, true);

    // Names like these would act as a path, not as a single file name. The check is skipped after
    // an earlier failure, when the name may be empty or already refused.
    if (! reader.failed() && (manifest.name == "." || manifest.name == ".." || manifest.name.containsAnyOf ("/\\")))
        reader.fail ("\"name\" ", "must not be \".\", \"..\" or hold \"/\" or \"\\\"");

    const auto uniqueIdText = reader.readText (root, "uniqueId", {}, true);

    if (! reader.failed())
    {
        // The two tests work together: two accented letters can also make four bytes, but the
        // character list refuses them. What passes is exactly one byte per character, as
        // uniqueIdFromText expects.
        if (uniqueIdText.getNumBytesAsUTF8() != 4
            || ! uniqueIdText.containsOnly (" !\"#$%&'()*+,-./0123456789:;<=>?@"
                                            "ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                                            "abcdefghijklmnopqrstuvwxyz{|}~"))
            reader.fail ("\"uniqueId\" ", "must be four printable ASCII characters");
        else
            manifest.uniqueId = uniqueIdFromText (uniqueIdText);
    }

    manifest.category = reader.readText (root, "category", {}, false);
    manifest.manufacturer = reader.readText (root, "manufacturer", {}, false);

    // The version may be left out, which keeps the struct's own default; once the key is there,
    // its text must be valid.
    if (root.hasProperty ("version"))
    {
        manifest.version = reader.readText (root, "version", {}, true);

        if (! reader.failed() && ! isValidVersion (manifest.version))
            reader.fail ("\"version\" ", "must be one to three numbers from 0 to 99 separated by \".\"");
    }

    manifest.numChannels = (int) reader.readInteger (root, "channels", {}, false, 1, 2, 2);
    manifest.latencySamples = (int) reader.readInteger (root, "latency", {}, false, 0, maxLatency, 0);
    manifest.usesChunks = reader.readBool (root, "usesChunks", {});

    const auto editor = root.getProperty ("editor", {});

    if (! editor.isVoid())
    {
        if (! isJsonObject (editor))
            reader.fail ("\"editor\" ", "must be an object");

        // Width and height are both required once an editor is given, so a manifest cannot set
        // just one of them.
        manifest.editorWidth = (int) reader.readInteger (editor, "width", "\"editor\": ", true, 1, maxEditorSize, 0);
        manifest.editorHeight = (int) reader.readInteger (editor, "height", "\"editor\": ", true, 1, maxEditorSize, 0);
    }

    readVendorAnswers (reader, root.getProperty ("vendor", {}), manifest.vendor);

    const auto parameters = root.getProperty ("parameters", {});

    // An absent list is fine: a void value has size 0, so the loop below does not run.
    if (! parameters.isVoid() && (! parameters.isArray() || parameters.size() > maxParameters))
        reader.fail ("\"parameters\" ", "must be a list of at most " + juce::String (maxParameters) + " parameters");

    for (int i = 0; ! reader.failed() && i < parameters.size(); ++i)
    {
        Parameter parameter;
        readParameter (reader, parameters[i], i, parameter);

        // The id is looked up before the parameter joins the list; afterwards the search would
        // find the parameter itself.
        if (! reader.failed() && manifest.indexOfParameter (parameter.id) >= 0)
            reader.fail (describeParameter (i, parameter.id), "the id is used twice");

        manifest.parameters.push_back (std::move (parameter));
    }

    const auto programs = root.getProperty ("programs", {});

    if (! programs.isVoid() && (! programs.isArray() || programs.size() > maxPrograms))
        reader.fail ("\"programs\" ", "must be a list of at most " + juce::String (maxPrograms) + " programs");

    // Runs after the parameter loop, because readProgram needs the complete parameter list for its
    // defaults and id lookups.
    for (int i = 0; ! reader.failed() && i < programs.size(); ++i)
        readProgram (reader, programs[i], i, manifest);

    if (reader.failed())
        return juce::Result::fail ("the manifest is invalid: " + reader.getResult().getErrorMessage());

    // Makes sure every parsed manifest has at least one program; VexaPluginInstance takes its
    // starting values from the first one without checking.
    if (manifest.programs.empty())
    {
        Program program { "Default", {} };

        for (const auto& parameter : manifest.parameters)
            program.normalizedValues.push_back (parameter.toNormalized (parameter.defaultValue));

        manifest.programs.push_back (std::move (program));
    }

    result = std::move (manifest);
    return juce::Result::ok();
}

// Each step gives its own reason for refusing a bundle, from the folder down to the text, and
// result is written only by a successful parse.
juce::Result VexaPluginManifest::loadFromBundle (const juce::File& bundle, VexaPluginManifest& result)
{
    if (! isBundleFolder (bundle))
        return juce::Result::fail ("not a plug-in bundle (a folder named \"*.vst\")");

    const auto file = getManifestFile (bundle);

    const auto read = RegularFileReader::read (file, RegularFileReader::Kind::manifest);

    if (read.outcome == RegularFileReader::Outcome::missing)
        return juce::Result::fail ("the bundle holds no " + file.getFileName());

    if (read.outcome == RegularFileReader::Outcome::tooLarge)
        return juce::Result::fail ("the manifest is larger than " + juce::String (maxManifestBytes / 1024) + " KiB");

    // Catches the remaining ways a read can fail, using the reader's own wording.
    if (! read.wasRead())
        return juce::Result::fail (read.problem);

    const auto& bytes = read.bytes;

    // The encoding is checked on the raw bytes, before they are turned into a string that is taken
    // to be UTF-8.
    if (! juce::CharPointer_UTF8::isValidString (static_cast<const char*> (bytes.getData()), (int) bytes.getSize()))
        return juce::Result::fail ("the manifest is not UTF-8 text");

    return parse (bytes.toString(), result);
}

juce::File VexaPluginManifest::getManifestFile (const juce::File& bundle)
{
    return bundle.getChildFile ("manifest.json");
}

// The ending is compared with its case, so a folder named "Comp.VST" is not a bundle, and neither
// is a plain file ending in ".vst".
bool VexaPluginManifest::isBundleFolder (const juce::File& file)
{
    return file.getFileName().endsWith (".vst") && file.isDirectory();
}

// The first character lands in the lowest byte: "ABCD" becomes 0x44434241. With fewer than four
// characters the upper bytes stay 0.
int32_t VexaPluginManifest::uniqueIdFromText (const juce::String& fourCharacters)
{
    uint32_t id = 0;
    const auto* bytes = fourCharacters.toRawUTF8();

    // The cast to an unsigned byte comes before widening; a byte above 0x7f could otherwise spread
    // its sign bit over the higher bytes.
    for (int i = 0; i < 4 && bytes[i] != 0; ++i)
        id |= (uint32_t) (uint8_t) bytes[i] << (8 * i);

    return (int32_t) id;
}

// Undoes uniqueIdFromText, taking the lowest byte as the first character. The unsigned cast keeps
// the shift free of sign bits.
juce::String VexaPluginManifest::uniqueIdToText (int32_t uniqueId)
{
    char text[5] = {};

    for (int i = 0; i < 4; ++i)
        text[i] = (char) (((uint32_t) uniqueId >> (8 * i)) & 0xff);

    return juce::String::fromUTF8 (text, 4);
}

// Gives each part two decimal digits: "1.2.3" becomes 10203 and "2" becomes 20000. StringArray
// returns an empty string for a missing part, which counts as 0.
int VexaPluginManifest::getVersionNumber() const
{
    const auto parts = juce::StringArray::fromTokens (version, ".", {});
    return parts[0].getIntValue() * 10000 + parts[1].getIntValue() * 100 + parts[2].getIntValue();
}

// Compares ids with their case and returns -1 when there is no match; readProgram and the
// duplicate check in parse both rely on that.
int VexaPluginManifest::indexOfParameter (const juce::String& id) const
{
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].id == id)
            return (int) i;

    return -1;
}
