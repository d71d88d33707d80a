#pragma once

#include <iterator>
#include <vector>

/** Texts that a lenient reader takes for a number (a prefix of one, a sign alone, another notation) and that every
    reader of numbers from outside refuses: the tests of each reader run them through its entry point. */
inline constexpr const char* kMalformedNumbers[] = {
    "12abc", "-x", "-", "- 5", "-.", "-e5", "0x10", "--5", "1.5.5", "1e",
};

/** A whole number beyond 64 bits, which a lenient integer reader wraps round: every integer reader refuses it. */
inline constexpr const char* kIntegerBeyond64Bits = "99999999999999999999999";

/** The malformed numbers and the integer beyond 64 bits: what every integer reader refuses. */
inline std::vector<const char*> malformedIntegers()
{
    std::vector<const char*> texts (std::begin (kMalformedNumbers), std::end (kMalformedNumbers));
    texts.push_back (kIntegerBeyond64Bits);
    return texts;
}
