/*
 * Rewrites one attribute, n, of a single XML element for each case and reads it back through the
 * integer, number and flag readers. Refusals are checked along with what the readers print to
 * stderr, so for malformed integers the exact wording and order of the messages are part of the
 * test. Accepted values must come back equal.
 */
#include "platform/text/XmlNumber.h"

#include "MalformedNumbers.h"

#include <gtest/gtest.h>

// An attribute's number is a whole JSON number or none: a malformed one is named once and not used, a missing one
// gives none quietly, and every number the framework writes into an attribute reads back.
TEST (XmlNumberTest, AttributesReadWholeNumbersOrNone)
{
    juce::XmlElement element ("view");

    for (const auto* text : malformedIntegers())
    {
        element.setAttribute ("n", text);
        // GoogleTest allows one stderr capture at a time, so each round has to end its capture
        // before the next begins.
        testing::internal::CaptureStderr();
        EXPECT_FALSE (XmlNumber::integer (element, "n")) << text;
        EXPECT_FALSE (XmlNumber::flag (element, "n")) << text;
        // One message per reader, in the order of the two calls above: integer first, then flag.
        EXPECT_EQ (testing::internal::GetCapturedStderr(),
                   "ERROR: attribute n of view holds \"" + std::string (text)
                       + "\", which is no whole number from -2147483648 to 2147483647; it is not used\n"
                         "ERROR: attribute n of view holds \""
                       + text + "\", which is no true, false or whole number; it is not used\n");
    }

    for (const auto* text : kMalformedNumbers)
    {
        element.setAttribute ("n", text);
        testing::internal::CaptureStderr();
        EXPECT_FALSE (XmlNumber::number (element, "n")) << text;
        EXPECT_FALSE (testing::internal::GetCapturedStderr().empty()) << text;
    }

    // 7 is a well-formed integer, so only the bounds 0 to 6 can refuse it.
    element.setAttribute ("n", 7);
    EXPECT_FALSE (XmlNumber::integer (element, "n", 0, 6)) << "beyond the range asked for";

    testing::internal::CaptureStderr();
    EXPECT_FALSE (XmlNumber::integer (element, "missing"));
    EXPECT_FALSE (XmlNumber::number (element, "missing"));
    EXPECT_FALSE (XmlNumber::flag (element, "missing"));
    EXPECT_TRUE (testing::internal::GetCapturedStderr().empty());

    for (const int value : { 0, -3, 2147483647 })
    {
        element.setAttribute ("n", value);
        EXPECT_EQ (XmlNumber::integer (element, "n"), value);
        // A whole number also works as a flag: 0 reads as false, while -3 and 2147483647 read as
        // true.
        EXPECT_EQ (XmlNumber::flag (element, "n"), value != 0);
    }

    for (const double value : { 0.1, -2.5, 1.0e-7, 3.0 })
    {
        // The comparison is exact, so the attribute's text must keep enough digits to restore the
        // same double.
        element.setAttribute ("n", value);
        EXPECT_EQ (XmlNumber::number (element, "n"), value) << element.getStringAttribute ("n");
    }

    for (const auto* text : { "true", "false" })
    {
        element.setAttribute ("n", text);
        EXPECT_EQ (XmlNumber::flag (element, "n"), std::string (text) == "true");
    }
}
