/*
 * Checks how a raw value buffer is read back through a property id. The id selects the declared
 * type, and the read succeeds only through the accessor for that type. The first test writes and
 * reads matching pairs, the second reads with the wrong accessor and counts the assertions raised.
 */
#include "model/CMxPropertyValue.h"
#include "model/CMxValueBuffer.h"
#include "ScopedAssertionCount.h"

#include <gtest/gtest.h>

#include <functional>

TEST (CMxPropertyValueTest, ReadsEachPropertyByItsDeclaredType)
{
    CMxValueBuffer buffer;
    int pointee = 0;

    // Pairs a writer with the matching reader, so one loop can cover every storage type; the
    // reader answers true when the written value came back.
    struct Case
    {
        int propertyId;
        std::function<void (void*)> put;
        std::function<bool (const CMxPropertyValue&)> readsBack;
    };

    // The values are chosen to show damage: 1LL << 40 would be lost in a 32-bit slot, and the
    // accented letter takes two bytes in UTF-8.
    const Case cases[] = {
        { kPropMute, [] (void* b) { CMxValueBuffer::PutBool (b, true); }, [] (auto& v) { return v.asBool(); } },
        { kPropFaderLevel, [] (void* b) { CMxValueBuffer::PutFloat (b, -6.5f); },
          [] (auto& v) { return v.asFloat() == -6.5f; } },
        { kPropMixerState, [] (void* b) { CMxValueBuffer::PutInt (b, kMixerStateClearing); },
          [] (auto& v) { return v.asInt() == kMixerStateClearing; } },
        { kPropParentID, [] (void* b) { CMxValueBuffer::PutInt (b, 42); }, [] (auto& v) { return v.asInt() == 42; } },
        { kPropType, [] (void* b) { CMxValueBuffer::PutInt (b, kInput); },
          [] (auto& v) { return v.asInt() == kInput; } },
        { kPropDeviceHwID, [] (void* b) { CMxValueBuffer::PutInt64 (b, 1LL << 40); },
          [] (auto& v) { return v.asInt64() == (1LL << 40); } },
        { kPropName, [] (void* b) { CMxValueBuffer::PutString (b, juce::String::fromUTF8 ("Vox \xc3\xa9")); },
          [] (auto& v) { return v.asString() == juce::String::fromUTF8 ("Vox \xc3\xa9"); } },
        { kPropEffect1, [&pointee] (void* b) { CMxValueBuffer::PutPointer (b, &pointee); },
          [&pointee] (auto& v) { return v.asPointer() == &pointee; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.propertyId);
        // Starts each case from a fresh buffer, so bytes left by the previous, perhaps longer,
        // value cannot help a read succeed.
        buffer = CMxValueBuffer();
        c.put (buffer.data());
        const CMxPropertyValue value (c.propertyId, buffer.data());

        EXPECT_EQ (value.getPropertyId(), c.propertyId);
        EXPECT_TRUE (c.readsBack (value));
    }
}

TEST (CMxPropertyValueTest, AReadAsAnotherTypeIsAssertedAndAnswersNothing)
{
    // 0.75f is stored as 0x3F400000, so a raw integer read would give 1061158912 instead of the
    // expected 0.
    CMxValueBuffer level;
    CMxValueBuffer::PutFloat (level.data(), 0.75f);
    const CMxPropertyValue fader (kPropFaderLevelTapered, level.data());

    CMxValueBuffer mute;
    CMxValueBuffer::PutBool (mute.data(), true);
    const CMxPropertyValue muted (kPropMute, mute.data());

    // Must exist before the first misread, since it counts the assertions from the named source
    // file that the reads below raise.
    const ScopedAssertionCount assertions ("CMxPropertyValue.cpp");

    // The float's bits read as an integer, or a switch read as an integer, would be a number nobody set.
    EXPECT_EQ (fader.asInt(), 0);
    EXPECT_FALSE (fader.asBool());
    EXPECT_EQ (fader.asString(), juce::String());
    EXPECT_EQ (muted.asInt(), 0);
    EXPECT_EQ (muted.asFloat(), 0.0f);
    // Three misreads of the fader and two of the switch make five; each one has to assert, not
    // merely answer zero.
    EXPECT_EQ (assertions.count, 5 * ScopedAssertionCount::perMisread);
}
