/*
 * Checks how a nickname is cut to fit its fixed-size field and how the field is read back. The
 * parameterised cases send each name both through fit_nickname and through a round trip of
 * to_field and from_field, expecting the same result. The remaining tests fill raw fields by hand
 * to reach contents that a written name would not produce.
 */
#include "sdk/tcat/host/pal/device.h"

#include <gtest/gtest.h>

using tcat::dice::device;

namespace
{
struct FitCase
{
    const char* label;
    std::string name;
    std::string kept;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of FitCase.
// Failures then show the label instead of the raw bytes.
void PrintTo (const FitCase& c, std::ostream* out)
{
    *out << c.label;
}

class DiceNicknameFit : public ::testing::TestWithParam<FitCase>
{
};
} // namespace

TEST_P (DiceNicknameFit, KeepsAtMost63BytesOnACharacterBoundary)
{
    const auto& c = GetParam();
    EXPECT_EQ (device::fit_nickname (c.name), c.kept);
    EXPECT_EQ (device::from_field (device::to_field (c.name)), c.kept);
}

INSTANTIATE_TEST_SUITE_P (
    Names, DiceNicknameFit,
    ::testing::Values (FitCase { "empty", "", "" }, FitCase { "short", "Talvern", "Talvern" },
                       FitCase { "exactly63", std::string (63, 'a'), std::string (63, 'a') },
                       FitCase { "ascii64", std::string (64, 'b'), std::string (63, 'b') },
                       // 62 ASCII bytes then a two-byte character that would end at byte 64: it goes whole.
                       FitCase { "twoByteAcross", std::string (62, 'c') + "\xC3\xA9", std::string (62, 'c') },
                       // 61 bytes then a three-byte character ending at byte 64.
                       FitCase { "threeByteAcross",
                                 std::string (61, 'd')
                                     + "\xE2\x82\xAC"
                                       "x",
                                 std::string (61, 'd') },
                       // A four-byte character that fits exactly stays.
                       FitCase { "fourByteFits",
                                 std::string (59, 'e')
                                     + "\xF0\x9F\x8E\xB9"
                                       "zz",
                                 std::string (59, 'e') + "\xF0\x9F\x8E\xB9" }),
    [] (const auto& info) { return std::string (info.param.label); });

TEST (DiceNicknameField, ReadsEmptyWhenTheFieldStartsWithFourBytes0xFF)
{
    tcat::dice::nickname_field field {};
    field.fill (0xFF);
    EXPECT_EQ (device::from_field (field), "");

    // Three bytes 0xFF are a nickname like any other.
    field = {};
    field[0] = field[1] = field[2] = 0xFF;
    field[3] = 'A';
    // The literal is split because A is a hex digit and would otherwise be read as part of the
    // last escape.
    EXPECT_EQ (device::from_field (field), "\xFF\xFF\xFF"
                                           "A");
}

TEST (DiceNicknameField, ReadsUpToTheFirstNul)
{
    tcat::dice::nickname_field field {};
    // The length, 4 + 1 + 5 bytes, is given because the constructor would otherwise stop at the
    // NUL and leave "Stale" out of the field.
    const std::string bytes ("Deck\0Stale", 10);
    std::copy (bytes.begin(), bytes.end(), field.begin());
    EXPECT_EQ (device::from_field (field), "Deck");
}
