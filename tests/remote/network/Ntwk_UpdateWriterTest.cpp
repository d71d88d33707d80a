/*
 * Compares the update writer's output with two references: whole messages with what
 * Ntwk_Command_Update serialises, byte for byte, and single numbers with the text of juce::JSON.
 * Messages are checked over a fixed grid of paths and values, numbers over a long random run. A
 * change to either writer that is not matched in the other shows up here.
 */
#include "remote/network/Ntwk_Command.h"
#include "remote/network/Ntwk_UpdateWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace
{
// Gives the reference bytes. They are copied with their explicit size, because the message's
// closing NUL belongs to the comparison, and before the update that serialised them goes away.
std::string commandWriterBytes (const juce::String& path, const juce::var& value)
{
    Ntwk_Command_Update update (Ntwk_Path (path), value);
    const auto& wire = update.serialise();
    return std::string (static_cast<const char*> (wire.getData()), wire.getSize());
}

std::string writerBytes (const juce::String& path, const juce::var& value)
{
    // Starts with old text so that a writer that appends instead of replacing fails the
    // comparison.
    std::string out = "left over from before";
    // The length is in UTF-8 bytes, not characters: an accented letter in a path counts as two.
    Ntwk_UpdateWriter::writeMessage (out, path.toRawUTF8(), path.getNumBytesAsUTF8(), value);
    return out;
}

// The var shares ownership of the reference-counted object, so nobody has to delete it.
juce::var objectValue()
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("data", 3);
    return juce::var (object);
}
} // namespace

// Every client reads these bytes: the writer must make exactly what the command writer makes, for every kind of
// value and path, the forms it leaves to the command writer included.
TEST (Ntwk_UpdateWriterTest, WritesTheBytesOfTheCommandWriter)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The smallest int is spelled as a subtraction because 2147483648 alone does not fit an int,
    // and the cast before the shift makes 1 << 40 a 64-bit shift. Negative zero, infinities and
    // NaN are here because their text is easily got wrong.
    const juce::var values[] = { -77.0,
                                 0.0,
                                 -0.0,
                                 -12.3400001525878906,
                                 (double) -0.1f,
                                 0.5,
                                 3.0000000000000004,
                                 1.0e-5,
                                 1.5e-5,
                                 -2.0e-4,
                                 999999.75,
                                 1.0e6,
                                 -3.5e12,
                                 1.0e-300,
                                 inf,
                                 -inf,
                                 std::nan (""),
                                 0,
                                 -2147483647 - 1,
                                 (juce::int64) 1 << 40,
                                 true,
                                 false,
                                 "Input 1",
                                 "",
                                 "a \"quoted\" \\ text\twith\ncontrols",
                                 juce::String::fromUTF8 ("caf\xc3\xa9 \xf0\x9f\x8e\xb5"),
                                 juce::var(),
                                 objectValue(),
                                 juce::Array<juce::var> { 1, "two" } };
    // Among these are paths with a query part, a trailing slash, a quote to be escaped, a letter
    // outside ASCII and no text at all.
    const juce::String paths[] = { "/mixer_0/input_3/MeterLevel/value",
                                   "/Networking/value",
                                   "/mixer_0/?cmdID=4&x=a b",
                                   "/mixer_0/",
                                   "/",
                                   "",
                                   "/a\"b/value",
                                   juce::String::fromUTF8 ("/mixer_0/\xc3\xa9/value") };

    for (const auto& path : paths)
        for (const auto& value : values)
            EXPECT_EQ (writerBytes (path, value), commandWriterBytes (path, value))
                << path << " " << juce::JSON::toString (value, true);
}

// The numbers are written by the writer itself; across the magnitudes meters, faders and pans take, in float and
// in double, their text is what the framework writes.
TEST (Ntwk_UpdateWriterTest, WritesNumbersAsTheFrameworkDoes)
{
    // The seed is fixed, so a failing number turns up again on the next run with the same library.
    std::mt19937_64 random (52);
    std::uniform_real_distribution<double> level (-200.0, 200.0);
    std::uniform_int_distribution<int> exponent (-8, 8);
    std::uniform_int_distribution<juce::uint64> bits;

    for (int i = 0; i < 200000; ++i)
    {
        double number = 0.0;

        switch (i % 4)
        {
            // Rounding to float first gives the long decimals of a widened float.
            case 0: number = (double) (float) level (random); break;
            // Scales by a power of ten from -8 to 8, which reaches magnitudes up to about 2e10 and
            // very small ones.
            case 1: number = level (random) * std::pow (10.0, exponent (random)); break;
            // Keeps two decimals, as -12.3456 becomes -1235 after scaling and rounding, then
            // -12.35.
            case 2: number = std::round (level (random) * 100.0) / 100.0; break;
            default:
            {
                // Any 64 bits taken as a double can give huge, tiny, infinite or NaN values that
                // the ranges above do not reach. Copying the bytes keeps the pattern, where a cast
                // would convert the number.
                const auto pattern = bits (random);
                std::memcpy (&number, &pattern, sizeof (number));
                break;
            }
        }

        std::string written;
        Ntwk_UpdateWriter::appendDouble (written, number);
        // Stops at the first difference; the hexadecimal form in the message shows the exact
        // value, which a rounded decimal could hide.
        ASSERT_EQ (written, juce::JSON::toString (number, true).toStdString()) << std::hexfloat << number;
    }
}
