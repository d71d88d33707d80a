/*
 * Drives a meter with explicit timestamps and checks what it shows, holds and announces. A meter
 * fed through Update passes its level, peak and clip on to its owner under the owner's property
 * ids, where the fixture records them as notices. Later tests compare such a followed meter with
 * one that nobody follows and with one that has a watcher, feeding both the same levels and
 * expecting the same outcome. Time comes in as a millisecond count from the test, so the order and
 * spacing of the steps decide when holds end and levels fall.
 */
#include "tests/mixer/MixerTestFixture.h"

#include "mixer/objects/CMxMeter.h"

#include <cmath>

namespace
{
// Records the notices a channel receives for its meter property ids.
struct OwnerNotices
{
    std::vector<std::pair<int, float>> notices;

    // Reads the buffer as the property's type demands, since the bits of a float read as an int
    // would be meaningless. Clip states become 0 or 1, so that one list can hold both kinds.
    static float valueOf (int propertyId, const void* value)
    {
        return CMxPropertyTable::GetValueType (propertyId) == kPTFloat ? CMxValueBuffer::GetFloat (value)
                                                                       : (float) CMxValueBuffer::GetInt (value);
    }

    // A plain static function, so the recorder it should write to arrives through userData, as
    // given when the callback was added.
    static int callback (int propertyId, const void* value, void* userData, DMixer::CMxObject*)
    {
        static_cast<OwnerNotices*> (userData)->notices.emplace_back (propertyId, valueOf (propertyId, value));
        return kMxSuccess;
    }

    int count (int propertyId) const
    {
        return (int) std::count_if (notices.begin(), notices.end(), [=] (auto& n) { return n.first == propertyId; });
    }

    float last (int propertyId) const
    {
        for (auto it = notices.rbegin(); it != notices.rend(); ++it)
            if (it->first == propertyId)
                return it->second;

        // NaN equals nothing, itself included, so a check on a property that was never announced
        // fails instead of matching by chance.
        return NAN;
    }
};

// Any of the owner's level, peak and clip ids would serve. These belong to aux 1 and show that the
// meter announces under the ids it was given, not under its own.
constexpr int kOwnerLevel = kPropMeterLevelAux1L;
constexpr int kOwnerPeak = kPropMeterPeakLevelAux1L;
constexpr int kOwnerClip = kPropMeterClipAux1L;

class CMxMeterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Drops the shared settings so that nothing an earlier test changed carries over into this
        // one.
        GlobalSettings::deleteInstance();
        meter.SetOwner (&owner, kOwnerLevel, kOwnerPeak, kOwnerClip);
        meter.SetDecayInterval (16);

        for (const auto id : { kOwnerLevel, kOwnerPeak, kOwnerClip })
            owner.AddPropertyChangeCallback (id, &OwnerNotices::callback, &seen, nullptr);
    }

    void step (uint32_t now, float level, bool clip = false) { meter.Update (now, clip, peakHold, clipHold, level); }

    // The level expected after a number of 16 ms steps. The distance to the floor of -77 shrinks
    // by the factor 0.993 per step: from -10 it is 67, then 66.531, so one step gives about
    // -10.469. It approaches the floor without passing it.
    static float decayed (float from, int steps) { return -77.0f + (from + 77.0f) * (float) std::pow (0.993, steps); }

    // Declared before the meter, which is handed a pointer to it, so that the owner is destroyed
    // after the meter.
    TestChannel owner { kInput };
    CMxMeter meter { "meter" };
    OwnerNotices seen;
    // Milliseconds, with -1 meaning held until cleared. Both hold times are passed along on each
    // step, so a test can change them between two steps.
    int32_t peakHold = 3000;
    int32_t clipHold = 3000;
};
} // namespace

TEST_F (CMxMeterTest, HoldTimesFollowTheHoldModes)
{
    // The index is the hold mode. Mode 5 holds until cleared, and 6 lies past the known modes and
    // gets no hold.
    const int32_t expected[] = { 0, 1000, 3000, 5000, 10000, -1, 0 };

    for (int mode = 0; mode <= 6; ++mode)
        EXPECT_EQ (CMxMeter::GetHoldTimeMs (mode), expected[mode]) << mode;
}

TEST_F (CMxMeterTest, LevelFallsPerSixteenMillisecondsWhilePeakHolds)
{
    step (1000, -10.0f);
    EXPECT_FLOAT_EQ (seen.last (kOwnerLevel), -10.0f);
    EXPECT_FLOAT_EQ (seen.last (kOwnerPeak), -10.0f);

    // The input drops below the floor at once, but the level shown falls by a single step.
    step (1016, -144.0f);
    EXPECT_NEAR (seen.last (kOwnerLevel), decayed (-10.0f, 1), 1e-4);

    // Three intervals at once fall by three steps.
    step (1064, -144.0f);
    EXPECT_NEAR (seen.last (kOwnerLevel), decayed (decayed (-10.0f, 1), 3), 1e-4);
    EXPECT_EQ (seen.count (kOwnerPeak), 1) << "the peak holds without new notices";

    // 2992 ms after the rise at 1000, still inside the 3000 ms hold.
    step (3992, -144.0f);
    EXPECT_EQ (seen.count (kOwnerPeak), 1);

    // The hold expires, then the peak falls the same way as the level.
    step (4008, -144.0f);
    // At 4008 the hold has run for 3008 ms and merely ends. The first fall comes with this step,
    // so the peak is one decay below -10 and not several.
    step (4024, -144.0f);
    EXPECT_NEAR (seen.last (kOwnerPeak), decayed (-10.0f, 1), 1e-4);
    EXPECT_FLOAT_EQ (meter.GetFloatValue (kPropMeterPeakLevel), seen.last (kOwnerPeak));
}

TEST_F (CMxMeterTest, ClipHoldsForItsTimeThenFollowsTheInput)
{
    step (1000, 0.0f, true);
    EXPECT_EQ (seen.last (kOwnerClip), 1.0f);

    step (3992, -20.0f);
    EXPECT_EQ (seen.count (kOwnerClip), 1);

    // 3008 ms after the clip. Unlike the peak, the clip has nothing to decay and goes out in the
    // very step in which its hold ends.
    step (4008, -20.0f);
    EXPECT_EQ (seen.last (kOwnerClip), 0.0f);

    // Without a hold the clip follows the input from one step to the next.
    clipHold = 0;
    step (5000, 0.0f, true);
    EXPECT_EQ (seen.last (kOwnerClip), 1.0f);
    step (5016, -20.0f);
    EXPECT_EQ (seen.last (kOwnerClip), 0.0f);
}

TEST_F (CMxMeterTest, PeakHeldUntilClearedThenFollowsTheLevel)
{
    peakHold = -1;
    // The peak outlasts 199 seconds here, far beyond the longest timed hold of 10 seconds.
    step (1000, -10.0f);
    step (200000, -40.0f);
    EXPECT_FLOAT_EQ (seen.last (kOwnerPeak), -10.0f);

    EXPECT_EQ (meter.SetBoolValue (kPropClearPeak, true, 0), kMxSuccess);
    // Clearing is an action and not a state, so the property reads false straight after it was set
    // to true.
    EXPECT_FALSE (meter.GetBoolValue (kPropClearPeak));
    step (200016, -40.0f);
    EXPECT_FLOAT_EQ (seen.last (kOwnerPeak), -40.0f);
}

TEST_F (CMxMeterTest, HoldTimeIsMeasuredAcrossTheClockWrap)
{
    // 256 ms before the 32-bit clock wraps to 0, so the time passed at a later step is its
    // timestamp plus 256. Comparing the timestamps directly would put the later steps in the past.
    step (0xFFFFFF00u, -10.0f);
    step (2728, -50.0f); // 2984 ms after the rise
    EXPECT_EQ (seen.count (kOwnerPeak), 1);

    step (2760, -50.0f); // 3016 ms: the hold has expired, the fall starts at the next step
    step (2776, -50.0f);
    EXPECT_NEAR (seen.last (kOwnerPeak), decayed (-10.0f, 1), 1e-4);
}

TEST_F (CMxMeterTest, EqualValuesAreNotAnnouncedAndSilenceShowsAsTheFloor)
{
    // Without a decay interval the level goes straight to the input, so the drop to silence below
    // shows in a single step.
    meter.SetDecayInterval (0);
    step (1000, -10.0f);
    step (1016, -10.0f);
    EXPECT_EQ (seen.count (kOwnerLevel), 1);

    step (1032, -144.0f);
    EXPECT_EQ (seen.count (kOwnerLevel), 2);
    EXPECT_FLOAT_EQ (seen.last (kOwnerLevel), -77.0f);
}

TEST_F (CMxMeterTest, MeterStaysOutOfSessionsAndItsValuesCannotBeWritten)
{
    EXPECT_EQ (meter.SaveToXml(), nullptr);
    EXPECT_EQ (meter.SetFloatValue (kPropMeterLevel, -3.0f, 0), kMxSuccess);
    EXPECT_TRUE (seen.notices.size() == 1 && seen.last (kOwnerLevel) == -3.0f)
        << "a write is only announced; the next step overrides it";
    // The written -3 never became the held level. The meter still stands at its floor, and -30 is
    // a rise from there that shows at once.
    step (1000, -30.0f);
    EXPECT_FLOAT_EQ (seen.last (kOwnerLevel), -30.0f);
}

TEST_F (CMxMeterTest, AnUnfollowedMeterHoldsPeaksAndClipsAndReadsAsAFollowedOne)
{
    // Two meters fed the same levels; the second has nobody following it until a view opens part-way.
    TestChannel quietOwner { kInput };
    CMxMeter quiet { "quiet" };
    quiet.SetOwner (&quietOwner, kOwnerLevel, kOwnerPeak, kOwnerClip);
    quiet.SetDecayInterval (16);
    OwnerNotices late;

    const struct
    {
        float level;
        bool clip;
    } feed[] = { { -10.0f, false },  { 0.0f, true },     { -144.0f, false }, { -144.0f, false }, { -30.0f, false },
                 { -144.0f, false }, { -144.0f, false }, { -20.0f, false },  { -144.0f, false }, { -144.0f, false } };

    uint32_t now = 5000;
    // Kept outside the loops because the second one carries on in the feed where the first
    // stopped.
    size_t i = 0;

    for (; i < 5; ++i, now += 16)
    {
        step (now, feed[i].level, feed[i].clip);
        quiet.Update (now, feed[i].clip, peakHold, clipHold, feed[i].level);
    }

    // Reads answer the same: the peak and the clip that happened unseen are held.
    for (const auto id : { kPropMeterLevel, kPropMeterPeakLevel, kPropMeterClip })
    {
        CMxValueBuffer followedValue, quietValue;
        ASSERT_EQ (meter.GetPropertyValue (id, followedValue.data()), kMxSuccess);
        ASSERT_EQ (quiet.GetPropertyValue (id, quietValue.data()), kMxSuccess);
        // Compares the 32-bit contents as they are, so the levels must match to the last bit. This
        // suits the clip as well.
        EXPECT_EQ (CMxValueBuffer::GetInt (quietValue.data()), CMxValueBuffer::GetInt (followedValue.data())) << id;
    }

    // The 0 dB peak and the clip both came in the second step, 48 ms before the last one fed, and
    // are well inside their hold times.
    EXPECT_FLOAT_EQ (quiet.GetFloatValue (kPropMeterPeakLevel), 0.0f);
    EXPECT_TRUE (quiet.GetBoolValue (kPropMeterClip));

    // From the moment someone follows it, it announces exactly what the followed meter announces.
    for (const auto id : { kOwnerLevel, kOwnerPeak, kOwnerClip })
        quietOwner.AddPropertyChangeCallback (id, &OwnerNotices::callback, &late, nullptr);

    // Marks where the followed meter's notices stood when the view opened, so that those from
    // before are left out of the comparison.
    const auto seenBefore = seen.notices.size();

    for (; i < std::size (feed); ++i, now += 16)
    {
        step (now, feed[i].level, feed[i].clip);
        quiet.Update (now, feed[i].clip, peakHold, clipHold, feed[i].level);
    }

    const std::vector<std::pair<int, float>> followedAfter (seen.notices.begin() + (long) seenBefore,
                                                            seen.notices.end());
    // Without this, two empty lists would pass as equal.
    EXPECT_FALSE (followedAfter.empty());
    EXPECT_EQ (late.notices, followedAfter);
}

// Readers skip their work while the count stands still: it moves whenever a held value moves, followed or not.
TEST_F (CMxMeterTest, TheChangeCountMovesWhenAHeldValueMovesOnly)
{
    CMxMeter unfollowed { "unfollowed" };

    // The first meter has callbacks on its owner, the second has neither owner nor listener, and
    // the count has to behave the same for both.
    for (auto* m : { &meter, &unfollowed })
    {
        m->SetDecayInterval (0);
        // The count is shared by all meters and keeps running from test to test, so it is compared
        // with a reading taken just before, not with a fixed number.
        const auto before = CMxMeter::GetValueChanges();
        m->Update (1000, false, peakHold, clipHold, -10.0f);
        const auto moved = CMxMeter::GetValueChanges();
        EXPECT_NE (moved, before);

        m->Update (1016, false, peakHold, clipHold, -10.0f);
        EXPECT_EQ (CMxMeter::GetValueChanges(), moved) << "a still meter changes nothing";

        EXPECT_EQ (m->SetBoolValue (kPropClearPeak, true, 0), kMxSuccess);
        EXPECT_NE (CMxMeter::GetValueChanges(), moved);
    }
}

namespace
{
// Keeps the two ways a watcher is told apart: values handed over one by one, and the times of
// polls that recorded something.
struct RecordingWatcher : CMxMeter::Watcher
{
    std::vector<std::pair<int, float>> noticed;
    std::vector<uint32_t> recordedAt;

    void MeterValueNoticed (CMxMeter&, int propertyId, const void* value) override
    {
        noticed.emplace_back (propertyId, OwnerNotices::valueOf (propertyId, value));
    }

    void MeterValuesRecorded (uint32_t now) override { recordedAt.push_back (now); }
};
} // namespace

// A watched meter calls no one per value on its polls: it counts and keeps what a followed meter announces, and
// tells its watcher once per poll that recorded anything.
TEST_F (CMxMeterTest, AWatchedMeterRecordsWhatAFollowedMeterAnnounces)
{
    CMxMeter watched { "watched" };
    watched.SetDecayInterval (16);
    RecordingWatcher watcher;
    watched.AddWatcher (watcher);
    // Added twice on purpose: the loop below still expects a single call per poll, so a repeated
    // registration must not count double.
    watched.AddWatcher (watcher);

    // The repeated -10 gives a step in which nothing is announced. The NaN and the 12 dB check
    // that the watched meter treats odd levels just as the followed one does.
    const struct
    {
        float level;
        bool clip;
    } feed[] = { { -10.0f, false }, { -10.0f, false },  { 0.0f, true },     { 12.0f, false },   { -144.0f, false },
                 { NAN, false },    { -144.0f, false }, { -30.0f, false },  { -144.0f, false }, { -144.0f, false },
                 { -20.0f, true },  { -20.0f, false },  { -144.0f, false }, { -144.0f, false } };

    const std::pair<int, int> values[] = { { kPropMeterLevel, kOwnerLevel },
                                           { kPropMeterPeakLevel, kOwnerPeak },
                                           { kPropMeterClip, kOwnerClip } };
    uint32_t now = 5000;
    int announcedSteps = 0;

    for (const auto& f : feed)
    {
        const auto noticesBefore = seen.notices.size();
        const auto toldBefore = watcher.recordedAt.size();
        uint32_t countsBefore[3];

        // Passing nullptr asks for the count alone, without copying out the recorded value.
        for (size_t k = 0; k < 3; ++k)
            countsBefore[k] = watched.GetRecordedAnnouncement (values[k].first, nullptr);

        step (now, f.level, f.clip);
        watched.Update (now, f.clip, peakHold, clipHold, f.level);
        bool anyAnnounced = false;

        for (size_t k = 0; k < 3; ++k)
        {
            const auto [meterId, ownerId] = values[k];
            // A structured binding cannot be captured by name in C++17, hence the copy in the
            // capture list.
            const auto announced = std::count_if (seen.notices.begin() + (long) noticesBefore, seen.notices.end(),
                                                  [ownerId = ownerId] (const auto& n) { return n.first == ownerId; });
            CMxValueBuffer recorded;
            const auto count = watched.GetRecordedAnnouncement (meterId, recorded.data());
            // The recorded count has to grow by as many notices as the followed meter sent in this
            // step, zero included.
            EXPECT_EQ (count - countsBefore[k], (uint32_t) announced) << "at " << now << ", value " << meterId;

            if (announced > 0)
            {
                EXPECT_EQ (OwnerNotices::valueOf (meterId, recorded.data()), seen.last (ownerId)) << "at " << now;
            }

            anyAnnounced = anyAnnounced || announced > 0;
        }

        // Level, peak and clip may change in the same poll, and the watcher is still told once.
        announcedSteps += anyAnnounced ? 1 : 0;
        EXPECT_EQ (watcher.recordedAt.size(), toldBefore + (anyAnnounced ? 1u : 0u)) << "at " << now;
        EXPECT_TRUE (! anyAnnounced || watcher.recordedAt.back() == now);
        now += 16;
    }

    // Guards against a feed that announces hardly anything, which would let the comparisons above
    // pass without testing much.
    EXPECT_GE (announcedSteps, 6);
    EXPECT_TRUE (watcher.noticed.empty()) << "the polls told no value";

    for (const auto& [meterId, ownerId] : values)
        EXPECT_FALSE (watched.HasPropertyChangeCallbacks (meterId));
}

// Notices made outside the polls' records reach the watcher at once: a write, and every step while the unchanged
// filter is off; a removed watcher hears nothing.
TEST_F (CMxMeterTest, AWatcherHearsEveryNoticeTheRecordsDoNotHold)
{
    CMxMeter watched { "watched" };
    RecordingWatcher watcher;
    watched.AddWatcher (watcher);

    // A write happens outside the polls, so the watcher gets the value itself and not a mere note
    // that something was recorded.
    EXPECT_EQ (watched.SetFloatValue (kPropMeterLevel, -3.0f, 0), kMxSuccess);
    ASSERT_EQ (watcher.noticed.size(), 1u);
    EXPECT_EQ (watcher.noticed[0], std::make_pair ((int) kPropMeterLevel, -3.0f));

    // With the filter off, both updates hand their level to the watcher although the second one
    // equals the first. The recorded count stands still meanwhile, so a notice reaches the watcher
    // by one of the two ways and not by both.
    watched.SetFilterUnchanged (0);
    const auto recordedBefore = watched.GetRecordedAnnouncement (kPropMeterLevel, nullptr);
    watched.Update (1000, false, peakHold, clipHold, -10.0f);
    watched.Update (1016, false, peakHold, clipHold, -10.0f);
    EXPECT_EQ (
        std::count (watcher.noticed.begin(), watcher.noticed.end(), std::make_pair ((int) kPropMeterLevel, -10.0f)), 2)
        << "without the filter an unchanged value is announced too";
    EXPECT_EQ (watched.GetRecordedAnnouncement (kPropMeterLevel, nullptr), recordedBefore);

    watched.RemoveWatcher (watcher);
    const auto heard = watcher.noticed.size();
    // A new level and a clip would both be worth a notice, so the unchanged size shows that the
    // removal took effect.
    watched.Update (1032, true, peakHold, clipHold, -5.0f);
    EXPECT_EQ (watcher.noticed.size(), heard);
}
