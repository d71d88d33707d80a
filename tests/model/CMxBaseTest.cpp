/*
 * Exercises the behaviour of CMxBase: setting and reading typed properties, notifying listeners,
 * deferring object notices, owning children, walking the tree for periodic work and converting
 * levels to fader positions. A set is followed from the type check through clamping, the unchanged
 * filter, the store and the hardware to the listeners; the object's applied list shows what was
 * sent to the unit, hardwareResult chooses the unit's answer, and listeners write into logs owned
 * by the test. Listener tests change the list, set again or delete the object from inside a
 * callback, and compare the order of calls. Tests that look objects up by id run below a root,
 * which the fixture creates after installing the engine services and destroys before removing
 * them.
 */
#include "TestMixerObjects.h"
#include "ScopedAssertionCount.h"
#include "StandaloneEngineServices.h"

#include "model/EditModeFlags.h"
#include "model/GlobalSettings.h"
#include "model/MixerServerTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

namespace
{
// A property listener that logs its calls and may act on the object from inside the callback.
struct Listener
{
    Listener (std::vector<std::string>* callLog, std::string name)
        : log (callLog)
        , tag (std::move (name))
    {
    }

    std::vector<std::string>* log;
    std::string tag;
    // When empty, the callback answers kMxSuccess. Otherwise its result goes back to the
    // notification walk, so returning kMxRemoveCallback takes this listener off the list.
    std::function<int (float)> action;
    // Filled in by attach and needed for removal. It stays null until then, which one test uses to
    // tell whether a listener is attached yet.
    CMxCallbackHandle handle = nullptr;

    // Registered with this Listener's address as userData, so a Listener must not move or go out
    // of scope while a later set could still call it.
    static int callback (int propertyId, const void* value, void* userData, DMixer::CMxObject*)
    {
        auto& self = *static_cast<Listener*> (userData);
        const auto v =
            CMxPropertyTable::GetValueType (propertyId) == kPTFloat ? CMxValueBuffer::GetFloat (value) : 0.0f;
        // A float of -1 under tag "C" is logged as "C-1". Zero, and values of other types, log the
        // tag alone, which is why a mute set to true appears simply as "mute".
        self.log->push_back (self.tag + (v != 0.0f ? juce::String (v).toStdString() : std::string()));
        return self.action ? self.action (v) : kMxSuccess;
    }

    void attach (CMxBase& object, int propertyId)
    {
        // ASSERT returns from attach only; the calling test carries on after a failure here.
        ASSERT_EQ (object.AddPropertyChangeCallback (propertyId, &callback, this, &handle), kMxSuccess);
    }
};

struct ObjectLog
{
    // The pointers serve as addresses to compare. Some belong to objects that are already deleted,
    // so they must not be dereferenced.
    std::vector<std::pair<DMixer::CMxObject*, int>> notices;

    static void callback (DMixer::CMxObject* object, int reason, void* userData)
    {
        static_cast<ObjectLog*> (userData)->notices.emplace_back (object, reason);
    }
};

TestObject makeFader()
{
    // The list names the properties this object stores; kPropGain is left out, and a later test
    // relies on that. The object is built directly in the caller's variable, so it need not be
    // copied or moved.
    return TestObject (kInput, { kPropFaderLevel, kPropMaxDelayComp, kPropMultiUnitOrder, kPropDeviceHwID,
                                 kPropSessionFile, kPropMute, kPropEffect1 });
}
} // namespace

//==============================================================================
TEST (CMxBaseSetTest, ClampsFloatsAndIntsToTheirRange)
{
    auto object = makeFader();

    struct Case
    {
        int id;
        double given, stored;
    };

    // The fader range is -144 to 12, so 20 becomes 12 and -200 becomes -144, while -3.5 lies
    // inside and stays. The delay setting is held to 0 to 3, and the unit order has -1 as its
    // lower end.
    for (const auto& c :
         { Case { kPropFaderLevel, 20.0, 12.0 }, Case { kPropFaderLevel, -200.0, -144.0 },
           Case { kPropFaderLevel, -3.5, -3.5 }, Case { kPropMaxDelayComp, 7, 3 }, Case { kPropMaxDelayComp, -5, 0 },
           Case { kPropMultiUnitOrder, -7, -1 }, Case { kPropMultiUnitOrder, 42, 42 } })
    {
        SCOPED_TRACE (CMxPropertyTable::GetPropertyName (c.id));

        if (CMxPropertyTable::GetValueType (c.id) == kPTFloat)
        {
            EXPECT_EQ (object.SetFloatValue (c.id, (float) c.given, 0), kMxSuccess);
            EXPECT_FLOAT_EQ (object.GetFloatValue (c.id), (float) c.stored);
        }
        else
        {
            EXPECT_EQ (object.SetIntValue (c.id, (int) c.given, 0), kMxSuccess);
            EXPECT_EQ (object.GetIntValue (c.id), (int) c.stored);
        }
    }
}

TEST (CMxBaseSetTest, NumbersThatAreNotFiniteAreRefusedAndChangeNothing)
{
    auto object = makeFader();
    // A known finite value is stored first, so the check after each refusal can show that it
    // survived.
    ASSERT_EQ (object.SetFloatValue (kPropFaderLevel, -3.5f, 0), kMxSuccess);
    std::vector<std::string> log;
    Listener listener (&log, "fader");
    listener.attach (object, kPropFaderLevel);

    for (const auto value : { std::nanf (""), INFINITY, -INFINITY })
    {
        SCOPED_TRACE (value);

        // Forcing lifts the filter for unchanged values but not this refusal, so both flag values
        // must give the same error.
        for (const auto flags : { 0u, (uint32_t) EditModeFlags::kForce })
            EXPECT_EQ (object.SetFloatValue (kPropFaderLevel, value, flags), kMxErrValueRejected);

        EXPECT_FLOAT_EQ (object.GetFloatValue (kPropFaderLevel), -3.5f);
    }

    EXPECT_TRUE (log.empty()) << "listeners hear of no refused value";
}

TEST (CMxBaseSetTest, UnchangedValuesAreDroppedUnlessForced)
{
    auto object = makeFader();
    std::vector<std::string> log;
    Listener listener { &log, "L" };
    listener.attach (object, kPropFaderLevel);

    ASSERT_EQ (object.SetFloatValue (kPropFaderLevel, -0.5f, 0), kMxSuccess);
    ASSERT_EQ (log.size(), 1u);
    // Cleared so that the applied list checked further down counts just the sends made after this
    // first one.
    object.applied.clear();

    // Within 2^-23 of the stored value: nothing stored, applied or told.
    const auto nearlyEqual = std::nextafter (-0.5f, 0.0f);
    // The next float from -0.5 towards zero is 2^-25 away, a quarter of the tolerance, so this set
    // succeeds without doing anything.
    EXPECT_EQ (object.SetFloatValue (kPropFaderLevel, nearlyEqual, 0), kMxSuccess);
    EXPECT_EQ (log.size(), 1u);
    EXPECT_TRUE (object.applied.empty());
    EXPECT_EQ (object.StoredFloat (kPropFaderLevel), -0.5f);

    // Each of these flags makes the same value go through; so does switching the filter off.
    for (const auto flags : { (uint32_t) EditModeFlags::kApplyToAll, (uint32_t) EditModeFlags::kForce })
    {
        EXPECT_EQ (object.SetFloatValue (kPropFaderLevel, nearlyEqual, flags), kMxSuccess);
        // The first pass stores the neighbouring float, so in the second pass the value is exactly
        // equal and goes through purely because of the flag.
        EXPECT_EQ (object.StoredFloat (kPropFaderLevel), nearlyEqual);
    }

    object.SetFilterUnchanged (0);
    EXPECT_EQ (object.SetFloatValue (kPropFaderLevel, nearlyEqual, 0), kMxSuccess);
    // One call from the first set, two from the flagged sets and one with the filter off make
    // four. The applied list has three entries because it was cleared after the first set.
    EXPECT_EQ (log.size(), 4u);
    EXPECT_EQ (object.applied, (std::vector<int> { kPropFaderLevel, kPropFaderLevel, kPropFaderLevel }));

    // Booleans compare as integers; 64-bit values and text always count as changed.
    object.SetFilterUnchanged (1);
    std::vector<std::string> otherLog;
    Listener mute { &otherLog, "mute" }, hwId { &otherLog, "hw" }, file { &otherLog, "file" };
    mute.attach (object, kPropMute);
    hwId.attach (object, kPropDeviceHwID);
    file.attach (object, kPropSessionFile);

    EXPECT_EQ (object.SetBoolValue (kPropMute, true, 0), kMxSuccess);
    EXPECT_EQ (object.SetBoolValue (kPropMute, true, 0), kMxSuccess);
    EXPECT_EQ (object.SetInt64Value (kPropDeviceHwID, 32768, 0), kMxSuccess);
    EXPECT_EQ (object.SetInt64Value (kPropDeviceHwID, 32768, 0), kMxSuccess);

    CMxValueBuffer text;
    CMxValueBuffer::PutString (text.data(), "a.vexamix");
    EXPECT_EQ (object.SetPropertyValue (kPropSessionFile, text.data(), 0), kMxSuccess);
    EXPECT_EQ (object.SetPropertyValue (kPropSessionFile, text.data(), 0), kMxSuccess);

    // The second mute is dropped as unchanged, while the repeated 64-bit value and the repeated
    // text are both told again.
    EXPECT_EQ (otherLog, (std::vector<std::string> { "mute", "hw", "hw", "file", "file" }));
}

TEST (CMxBaseSetTest, SetToDefaultUsesTheClassDefaultUnclamped)
{
    auto object = makeFader();

    // No default: the given value stays, clamped.
    EXPECT_EQ (object.SetFloatValue (kPropFaderLevel, 30.0f, EditModeFlags::kSetToDefault), kMxSuccess);
    EXPECT_EQ (object.GetFloatValue (kPropFaderLevel), 12.0f);

    // A class default replaces the given value and is not clamped.
    CMxValueBuffer fallback;
    CMxValueBuffer::PutFloat (fallback.data(), 20.0f);
    object.SetDefault (kPropFaderLevel, fallback.data());
    // The -50 is discarded in favour of the default. 20 lies above the range's top of 12 and is
    // still stored as it is, whereas the 30 given without a default was cut to 12.
    EXPECT_EQ (object.SetFloatValue (kPropFaderLevel, -50.0f, EditModeFlags::kSetToDefault), kMxSuccess);
    EXPECT_EQ (object.GetFloatValue (kPropFaderLevel), 20.0f);
    EXPECT_EQ (object.GetFloatDefault (kPropFaderLevel), 20.0f);
}

TEST (CMxBaseGetTest, ATypedReadAsAnotherTypeIsAssertedAndAnswersNothing)
{
    auto object = makeFader();
    // As bits, -3.0f is 0xC0400000, which read as a signed integer would be -1069547520. The
    // stored value and the default are both non-zero in any reading, so a zero below has to come
    // from the type check.
    EXPECT_EQ (object.SetFloatValue (kPropFaderLevel, -3.0f, 0), kMxSuccess);
    CMxValueBuffer fallback;
    CMxValueBuffer::PutFloat (fallback.data(), 2.0f);
    object.SetDefault (kPropFaderLevel, fallback.data());

    // Counts assertions raised from the named source file while it is in scope, so it must exist
    // before the misreads. Five follow: three typed reads and one default read of the float, then
    // a float read of a boolean.
    const ScopedAssertionCount assertions ("CMxBaseTypedValues.cpp");

    // The float's bits read as an integer would be a number nobody set.
    EXPECT_EQ (object.GetIntValue (kPropFaderLevel), 0);
    EXPECT_FALSE (object.GetBoolValue (kPropFaderLevel));
    EXPECT_EQ (object.GetInt64Value (kPropFaderLevel), 0);
    EXPECT_EQ (object.GetIntDefault (kPropFaderLevel), 0);
    EXPECT_EQ (object.GetFloatValue (kPropMute), 0.0f);
    EXPECT_EQ (assertions.count, 5 * ScopedAssertionCount::perMisread);
}

TEST (CMxBaseSetTest, RejectsBadIdsTypesAndUnhandledProperties)
{
    auto object = makeFader();
    CMxValueBuffer value;

    // The first id past the end and the one below zero test both bounds of the id check.
    EXPECT_EQ (object.SetPropertyValue (kNumProperties, value.data(), 0), kMxErrProperty);
    EXPECT_EQ (object.SetPropertyValue (-1, value.data(), 0), kMxErrProperty);
    EXPECT_EQ (object.GetPropertyValue (kNumProperties, value.data()), kMxErrProperty);
    EXPECT_EQ (object.SetPropertyValue (kPropFaderLevel, nullptr, 0), kMxErrNotFound);
    // The typed setters do not convert: an integer for a float property is an error, as is a float
    // for a boolean.
    EXPECT_EQ (object.SetIntValue (kPropFaderLevel, 3, 0), kMxErrValueType);
    EXPECT_EQ (object.SetFloatValue (kPropMute, 1.0f, 0), kMxErrValueType);

    // A property the class does not store: no notification, no hardware.
    std::vector<std::string> log;
    Listener listener { &log, "gain" };
    // A listener can be attached to a property that the class does not store, so the empty log
    // below means that no notice was sent, not that nobody was listening.
    listener.attach (object, kPropGain);
    EXPECT_EQ (object.SetFloatValue (kPropGain, 3.0f, 0), kMxErrProperty);
    EXPECT_TRUE (log.empty());
    EXPECT_TRUE (object.applied.empty());
}

TEST (CMxBaseSetTest, TextFromABufferWithoutTerminatorIsCutSafely)
{
    TestObject object;
    char raw[kMxValueBufferSize];
    std::memset (raw, 'x', sizeof (raw));

    ASSERT_EQ (object.SetPropertyValue (kPropName, raw, 0), kMxSuccess);
    // 1023 characters and a terminator make 1024 bytes. Without the cut, reading this name would
    // run past the end of raw, which holds no zero byte.
    EXPECT_EQ (object.GetName(), juce::String::repeatedString ("x", 1023));
    EXPECT_EQ (object.GetStringValue (kPropName).length(), 1023);
}

TEST (CMxBaseSetTest, AValueTheHardwareRefusesGoesBackToTheValueHeld)
{
    auto object = makeFader();

    struct Case
    {
        int id;
        float held, refused;
    };

    // The refused values lie inside their ranges and differ from the held ones, so neither
    // clamping nor the unchanged filter can interfere and the unit's answer alone decides.
    for (const auto& c :
         { Case { kPropFaderLevel, -2.25f, -4.25f }, Case { kPropMaxDelayComp, 1, 3 }, Case { kPropMute, 1, 0 } })
    {
        SCOPED_TRACE (CMxPropertyTable::GetPropertyName (c.id));
        const auto type = CMxPropertyTable::GetValueType (c.id);
        const auto set = [&] (float value)
        {
            // The setter has to match the property's type, since a mismatch would be refused
            // before the hardware is asked.
            return type == kPTFloat ? object.SetFloatValue (c.id, value, 0)
                   : type == kPTInt ? object.SetIntValue (c.id, (int) value, 0)
                                    : object.SetBoolValue (c.id, value != 0.0f, 0);
        };
        const auto held = [&]
        {
            return type == kPTFloat ? object.GetFloatValue (c.id)
                   : type == kPTInt ? (float) object.GetIntValue (c.id)
                                    : (object.GetBoolValue (c.id) ? 1.0f : 0.0f);
        };

        // The previous case leaves the unit refusing, so it must accept again before the starting
        // value can be set.
        object.hardwareResult = kMxSuccess;
        ASSERT_EQ (set (c.held), kMxSuccess);

        // The listener is added after the starting value is set, so this vector holds just what
        // the refused attempt tells.
        std::vector<float> told;
        CMxCallbackHandle handle = nullptr;
        const auto record = [] (int id, const void* value, void* userData, DMixer::CMxObject*)
        {
            static_cast<std::vector<float>*> (userData)->push_back (CMxPropertyTable::GetValueType (id) == kPTFloat
                                                                        ? CMxValueBuffer::GetFloat (value)
                                                                        : (float) CMxValueBuffer::GetInt (value));
            return (int) kMxSuccess;
        };
        ASSERT_EQ (object.AddPropertyChangeCallback (c.id, record, &told, &handle), kMxSuccess);

        object.hardwareResult = kMxErrValueRejected;
        object.applied.clear();
        EXPECT_EQ (set (c.refused), kMxErrValueRejected);

        // The object holds what it held, the listeners hear that, and the unit is sent it again (it may have
        // taken part of the change).
        EXPECT_EQ (held(), c.held);
        EXPECT_EQ (told, std::vector<float> { c.held });
        // The first entry is the refused value and the second is the held value sent back. The
        // unit still refuses at that point, yet there is no third attempt and the object keeps its
        // value.
        EXPECT_EQ (object.applied, (std::vector<int> { c.id, c.id }));
        // The vector behind userData ends with this case while the object lives on, so the
        // listener has to go first.
        EXPECT_EQ (object.RemovePropertyChangeCallback (c.id, handle), kMxSuccess);
    }
}

TEST (CMxBaseSetTest, SuspendedAndEchoedPropertiesAreNotSentToTheHardware)
{
    auto object = makeFader();

    object.SetHardwareApplySuspended (1);
    EXPECT_EQ (object.SetFloatValue (kPropFaderLevel, -1.0f, 0), kMxSuccess);
    object.SetHardwareApplySuspended (0);

    // Marks the fader as being set by the unit itself; while the mark is on, a set is stored but
    // not sent back. Other properties, such as the mute below, are still sent.
    object.MarkPropertyFromHardware (kPropFaderLevel, true);
    EXPECT_EQ (object.SetFloatValue (kPropFaderLevel, -2.0f, 0), kMxSuccess);
    EXPECT_EQ (object.SetBoolValue (kPropMute, true, 0), kMxSuccess);
    object.MarkPropertyFromHardware (kPropMute, false); // not the marked property: the mark stays
    EXPECT_EQ (object.SetFloatValue (kPropFaderLevel, -3.0f, 0), kMxSuccess);
    object.MarkPropertyFromHardware (kPropFaderLevel, false);
    EXPECT_EQ (object.SetFloatValue (kPropFaderLevel, -4.0f, 0), kMxSuccess);

    // Of the five sets, -1 is held back by the suspension and -2 and -3 by the mark. The mute and
    // the final -4 remain, in that order.
    EXPECT_EQ (object.applied, (std::vector<int> { kPropMute, kPropFaderLevel }));
    EXPECT_EQ (object.GetFloatValue (kPropFaderLevel), -4.0f);
}

//==============================================================================
TEST (CMxBaseCallbackTest, ListenersRunNewestFirstAndRefuseNullCallbacks)
{
    auto object = makeFader();
    std::vector<std::string> log;
    Listener a { &log, "A" }, b { &log, "B" }, c { &log, "C" };
    a.attach (object, kPropFaderLevel);
    b.attach (object, kPropFaderLevel);
    c.attach (object, kPropFaderLevel);

    EXPECT_EQ (object.SetFloatValue (kPropFaderLevel, -1.0f, 0), kMxSuccess);
    EXPECT_EQ (log, (std::vector<std::string> { "C-1", "B-1", "A-1" }));

    CMxCallbackHandle handle = nullptr;
    EXPECT_EQ (object.AddPropertyChangeCallback (kPropFaderLevel, nullptr, nullptr, &handle), kMxErrNotFound);
    EXPECT_EQ (handle, nullptr);
    TestRoot root;
    // For the root, the unsupported property is reported ahead of the null callback, so the error
    // differs from the one above.
    EXPECT_EQ (root.AddPropertyChangeCallback (kPropFaderLevel, nullptr, nullptr, &handle), kMxErrNotSupported);
    EXPECT_EQ (object.AddPropertyChangeCallback (kNumProperties, &Listener::callback, &a, &handle), kMxErrProperty);
    EXPECT_EQ (object.RemovePropertyChangeCallback (kPropFaderLevel, nullptr), kMxErrNotFound);
    EXPECT_EQ (object.RemovePropertyChangeCallback (kNumProperties, a.handle), kMxErrProperty);
    EXPECT_EQ (object.AddObjectChangeCallback (nullptr, nullptr, &handle), kMxErrNotFound);
    EXPECT_EQ (object.RemoveObjectChangeCallback (nullptr), kMxErrNotFound);

    // A handle from another property's list changes nothing.
    EXPECT_EQ (object.RemovePropertyChangeCallback (kPropMute, a.handle), kMxSuccess);
    log.clear();
    EXPECT_EQ (object.SetFloatValue (kPropFaderLevel, -2.0f, 0), kMxSuccess);
    // The handle belongs to the fader's list, so asking the mute's list to remove it succeeds
    // without effect and the three fader listeners still run.
    EXPECT_EQ (log.size(), 3u);
}

TEST (CMxBaseCallbackTest, ListenersMayChangeTheListDuringAWalk)
{
    auto object = makeFader();
    std::vector<std::string> log;
    Listener a { &log, "A" }, b { &log, "B" }, c { &log, "C" }, d { &log, "D" }, e { &log, "E" };

    // Walk order D, C, B, A: D removes B (not yet called) and itself, C asks to be removed, A adds E.
    d.action = [&] (float)
    {
        // B is the next but one in the walk at this moment. The walk has to notice the removal, or
        // it would call a listener that its owner believes is gone.
        object.RemovePropertyChangeCallback (kPropFaderLevel, b.handle);
        object.RemovePropertyChangeCallback (kPropFaderLevel, d.handle);
        return kMxSuccess;
    };
    c.action = [] (float) { return (int) kMxRemoveCallback; };
    a.action = [&] (float)
    {
        // A runs again in the second set; without this test E would be attached twice.
        if (e.handle == nullptr)
            e.attach (object, kPropFaderLevel);

        return kMxSuccess;
    };

    for (auto* listener : { &a, &b, &c, &d })
        listener->attach (object, kPropFaderLevel);

    EXPECT_EQ (object.SetFloatValue (kPropFaderLevel, -1.0f, 0), kMxSuccess);
    // B is gone before its turn. E joins at the front, which the walk has already passed, so it is
    // first heard in the next set.
    EXPECT_EQ (log, (std::vector<std::string> { "D-1", "C-1", "A-1" }));

    log.clear();
    EXPECT_EQ (object.SetFloatValue (kPropFaderLevel, -2.0f, 0), kMxSuccess);
    EXPECT_EQ (log, (std::vector<std::string> { "E-2", "A-2" }));
}

TEST (CMxBaseCallbackTest, RemovingCalledOrAlreadyRemovedListenersRepeatsAndSkipsNothing)
{
    auto object = makeFader();
    std::vector<std::string> log;
    Listener a { &log, "A" }, b { &log, "B" }, c { &log, "C" }, d { &log, "D" };

    // C removes D, which already ran, and answers -13; B then removes C's handle again.
    c.action = [&] (float)
    {
        object.RemovePropertyChangeCallback (kPropFaderLevel, d.handle);
        return (int) kMxRemoveCallback;
    };
    b.action = [&] (float)
    {
        // C was already taken off by its own answer, so this second removal must find nothing and
        // leave the position of the walk alone.
        object.RemovePropertyChangeCallback (kPropFaderLevel, c.handle);
        return kMxSuccess;
    };

    for (auto* listener : { &a, &b, &c, &d })
        listener->attach (object, kPropFaderLevel);

    EXPECT_EQ (object.SetFloatValue (kPropFaderLevel, -1.0f, 0), kMxSuccess);
    // D and C each ran before being removed, so they appear once here and are missing from the
    // second log.
    EXPECT_EQ (log, (std::vector<std::string> { "D-1", "C-1", "B-1", "A-1" }));

    log.clear();
    EXPECT_EQ (object.SetFloatValue (kPropFaderLevel, -2.0f, 0), kMxSuccess);
    EXPECT_EQ (log, (std::vector<std::string> { "B-2", "A-2" }));
}

TEST (CMxBaseCallbackTest, ASetFromInsideACallbackRunsItsOwnWalk)
{
    auto object = makeFader();
    std::vector<std::string> log;
    Listener a { &log, "A" }, b { &log, "B" };
    a.action = [&] (float value)
    {
        // Limits the nesting to one level: the inner set passes -2, for which this action does
        // nothing.
        if (value == -1.0f)
        {
            EXPECT_EQ (object.SetFloatValue (kPropFaderLevel, -2.0f, 0), kMxSuccess);
        }

        return kMxSuccess;
    };
    a.attach (object, kPropFaderLevel);
    b.attach (object, kPropFaderLevel);

    EXPECT_EQ (object.SetFloatValue (kPropFaderLevel, -1.0f, 0), kMxSuccess);
    // The inner walk starts while A is handling -1 and visits both listeners before that call
    // returns. B, being newest, had already heard -1.
    EXPECT_EQ (log, (std::vector<std::string> { "B-1", "A-1", "B-2", "A-2" }));
    EXPECT_EQ (object.GetFloatValue (kPropFaderLevel), -2.0f);
}

TEST (CMxBaseCallbackTest, AnObjectDeletedByItsOwnListenerEndsTheWalk)
{
    auto* object = new TestObject (kInput, { kPropFaderLevel });
    std::vector<std::string> log;
    ObjectLog objectLog;
    object->AddObjectChangeCallback (&ObjectLog::callback, &objectLog, nullptr);

    Listener older { &log, "older" }, deleter { &log, "deleter" };
    deleter.action = [&] (float)
    {
        // Deletes the object while its own set is still running. The function being executed
        // belongs to the Listener in the test, not to the object, so it outlives the delete.
        delete object;
        return kMxSuccess;
    };
    older.attach (*object, kPropFaderLevel);
    deleter.attach (*object, kPropFaderLevel);

    // Converted to the base pointer while the object is alive; after the delete it is used just as
    // an address to compare.
    DMixer::CMxObject* const deleted = object;
    EXPECT_EQ (object->SetFloatValue (kPropFaderLevel, -1.0f, 0), kMxSuccess);

    // The older listener was next in line, but its list died with the object, so the walk must
    // stop without reading another entry.
    EXPECT_EQ (log, (std::vector<std::string> { "deleter-1" }));
    ASSERT_EQ (objectLog.notices.size(), 1u);
    EXPECT_EQ (objectLog.notices[0], std::make_pair (deleted, (int) kObjectDestroyed));
}

//==============================================================================
TEST (CMxBaseObjectChangeTest, DeferredChildrenNoticesArriveOncePerObject)
{
    // Declared ahead of the objects because their destruction also sends notices into this log, so
    // it has to be destroyed after them.
    ObjectLog log;
    TestObject parent (kMixer), other (kMixer);
    parent.AddObjectChangeCallback (&ObjectLog::callback, &log, nullptr);
    other.AddObjectChangeCallback (&ObjectLog::callback, &log, nullptr);

    CMxBase::BeginDeferObjectChanges();
    // Scopes nest: two begins need two ends before the notices are delivered.
    CMxBase::BeginDeferObjectChanges();

    for (int i = 0; i < 5; ++i)
        parent.AddChild (new TestObject (kInput));

    other.AddChild (new TestObject (kOutput));
    CMxBase::EndDeferObjectChanges();
    EXPECT_TRUE (log.notices.empty()) << "the inner scope's end delivers nothing";

    // An object destroyed inside the scope is told at once and its pending notice is dropped.
    auto* doomed = new TestObject (kMixer);
    doomed->AddObjectChangeCallback (&ObjectLog::callback, &log, nullptr);
    doomed->AddChild (new TestObject (kInput));
    delete doomed;
    // The notice of destruction cannot wait, since by the end of the scope the pointer would refer
    // to nothing.
    ASSERT_EQ (log.notices.size(), 1u);
    EXPECT_EQ (log.notices[0].second, kObjectDestroyed);

    CMxBase::EndDeferObjectChanges();
    // Five children added to parent give a single notice, and parent comes before other because it
    // changed first. The notice from adding a child to doomed is absent.
    EXPECT_EQ (log.notices, (std::vector<std::pair<DMixer::CMxObject*, int>> { { doomed, kObjectDestroyed },
                                                                               { &parent, kObjectChildrenChanged },
                                                                               { &other, kObjectChildrenChanged } }));

    // Outside any scope a notice is delivered at once.
    parent.AddChild (new TestObject (kInput));
    EXPECT_EQ (log.notices.back(), std::make_pair ((DMixer::CMxObject*) &parent, (int) kObjectChildrenChanged));
}

//==============================================================================
namespace
{
// Lookups through parent ids need the objects in the id registry, so these trees hang below a registered root.
class CMxBaseTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto withRoot = standaloneEngineServices();
        // The factory must be set before CreateRoot runs, so that the tree starts from a TestRoot.
        withRoot.rootFactory = [] { return std::make_unique<TestRoot>(); };
        services.emplace (std::move (withRoot));
        ASSERT_TRUE (MixerServer::CreateRoot());
    }

    void TearDown() override
    {
        // The root goes first, while the services it was created under are still installed.
        MixerServer::DestroyRoot();
        services.reset();
    }

    // Optional so that the services can start in SetUp and end in TearDown instead of lasting as
    // long as the fixture object.
    std::optional<ScopedEngineServices> services;

    template <typename Object>
    static Object* add (CMxBase& parent, Object* child)
    {
        // The parent owns the child once this succeeds, so the returned pointer is for looking at,
        // not for deleting. EXPECT is used because ASSERT cannot stand in a function that returns
        // a value.
        EXPECT_EQ (parent.AddChild (child), kMxSuccess);
        return child;
    }

    static CMxBase& root() { return *MixerServer::GetRoot(); }
};
} // namespace

TEST_F (CMxBaseTreeTest, ChildrenGetIndexesIdsAndTheirParentsId)
{
    auto& mixer = *add (root(), new TestMixer());
    auto* first = new TestObject (kInput);
    auto* output = new TestObject (kOutput);
    auto* second = new TestObject (kInput);
    ASSERT_EQ (mixer.AddChild (first), kMxSuccess);
    ASSERT_EQ (mixer.AddChild (output), kMxSuccess);
    ASSERT_EQ (mixer.AddChild (second), kMxSuccess);

    EXPECT_EQ (mixer.NumChildrenOfType (kInput), 2);
    EXPECT_EQ (mixer.FindChild (kInput, 1), second);
    EXPECT_EQ (mixer.FindChild (kOutput, 0), output);
    // Indexes count per type: the output added between the two inputs does not shift the second
    // input, which gets 1, and the output itself starts at 0.
    EXPECT_EQ (second->GetIntValue (kPropParentRelativeIndex), 1);
    EXPECT_EQ (output->GetIntValue (kPropParentRelativeIndex), 0);
    EXPECT_NE (first->GetObjectId(), second->GetObjectId());
    EXPECT_EQ (first->GetParentId(), mixer.GetObjectId());
    EXPECT_EQ (MixerServer::FindObjectById (second->GetObjectId()), second);

    // Two inputs make 0 and 1 the valid indexes, so 2 is the first past the end. The remaining
    // pairs go out of bounds by type, by a negative index or by both.
    for (const auto& [type, index] : { std::pair { -1, 0 }, std::pair { 8, 0 }, std::pair { (int) kInput, 2 },
                                       std::pair { (int) kInput, -1 }, std::pair { 1000, -1000 } })
        EXPECT_EQ (mixer.FindChild (type, index), nullptr) << type << "/" << index;

    EXPECT_EQ (mixer.NumChildrenOfType (-1), 0);
    EXPECT_EQ (mixer.NumChildrenOfType (8), 0);

    // Read before the removal, because the child is deleted along with the rest and its pointer
    // can no longer be used.
    const auto secondId = second->GetObjectId();
    mixer.RemoveAllChildren();
    EXPECT_EQ (mixer.NumChildrenOfType (kInput), 0);
    EXPECT_EQ (MixerServer::FindObjectById (secondId), nullptr);
}

TEST_F (CMxBaseTreeTest, AddChildRefusesObjectsThatCannotBeOwnedHere)
{
    auto& mixer = *add (root(), new TestMixer());
    auto* input = new TestObject (kInput);
    ASSERT_EQ (mixer.AddChild (input), kMxSuccess);
    const auto idBefore = input->GetObjectId();

    // These stay on the stack because a refused child remains the caller's. If one were accepted,
    // the mixer would delete an object that is also destroyed at the end of this scope.
    TestMixer otherMixer;
    TestRoot otherRoot;
    TestObject badType (42);

    EXPECT_EQ (mixer.AddChild (nullptr), kMxErrNotFound);
    EXPECT_EQ (mixer.AddChild (input), kMxErrNotFound) << "already has a parent";
    EXPECT_EQ (otherMixer.AddChild (input), kMxErrNotFound);
    EXPECT_EQ (mixer.AddChild (&mixer), kMxErrNotFound);
    EXPECT_EQ (mixer.AddChild (&otherRoot), kMxErrNotFound) << "a root has its id";
    EXPECT_EQ (mixer.AddChild (&root()), kMxErrNotFound) << "an ancestor cannot become a child";
    EXPECT_EQ (mixer.AddChild (&badType), kMxErrNotFound);

    // A subtree built first keeps working once its top is added: an ancestor cannot become its child.
    auto* effect = new TestObject (kEffect);
    input->AddChild (effect);
    auto* detached = new TestObject (kAuxBus);
    auto* detachedEffect = new TestObject (kEffect);
    detached->AddChild (detachedEffect);
    // The effect already hangs below the bus, so accepting this would close a loop. The check has
    // to work although neither object is connected to the root yet.
    EXPECT_EQ (detachedEffect->AddChild (detached), kMxErrNotFound);
    ASSERT_EQ (mixer.AddChild (detached), kMxSuccess);
    EXPECT_EQ (FindAncestorOfType (detachedEffect, kMixer), &mixer);

    // The refused attempts must leave no trace: the input keeps its id, and its mixer still counts
    // it once.
    EXPECT_EQ (input->GetObjectId(), idBefore);
    EXPECT_EQ (mixer.NumChildrenOfType (kInput), 1);
}

TEST_F (CMxBaseTreeTest, AncestorsInsertSlotsAndPadsFollowTheOwningMixer)
{
    // Remembers whether the shared settings already existed, so that the test deletes them at the
    // end only if it created them.
    auto settingsWereThere = GlobalSettings::getInstanceWithoutCreating() != nullptr;
    GlobalSettings::getInstance();

    auto& madi = *add (root(), new TestMixer (40000, 3));
    auto& talvern = *add (root(), new TestMixer (32768, 0));
    auto* madiInput = new TestObject (kInput);
    auto* effect = new TestObject (kEffect);
    auto* talvernOutput = new TestObject (kOutput);
    // A first input is added ahead so that madiInput has relative index 1, which the pad lookup
    // further down uses in its key.
    madi.AddChild (new TestObject (kInput));
    madi.AddChild (madiInput);
    madiInput->AddChild (effect);
    talvern.AddChild (talvernOutput);

    EXPECT_EQ (FindAncestorOfType (effect, kMixer), &madi);
    EXPECT_EQ (FindAncestorOfType (effect, kInput), madiInput);
    EXPECT_EQ (FindAncestorOfType (effect, kEffect), nullptr) << "the object itself is no candidate";
    EXPECT_EQ (FindAncestorOfType (effect, kRoot), &root());
    EXPECT_EQ (FindAncestorOfType (&root(), kRoot), nullptr);
    EXPECT_EQ (FindAncestorOfType (effect, 99), nullptr);

    // The slot count comes from the mixer above the object, here two levels up. An object with no
    // mixer above it gets 4.
    EXPECT_EQ (effect->GetNumInsertSlots(), 8);
    EXPECT_EQ (madi.GetNumInsertSlots(), 8);
    EXPECT_EQ (talvernOutput->GetNumInsertSlots(), 4);
    TestObject loose (kInput);
    EXPECT_EQ (loose.GetNumInsertSlots(), 4);

    uint64_t hardwareId = 0;
    EXPECT_EQ (effect->GetDeviceHwID (&hardwareId), kMxSuccess);
    EXPECT_EQ (hardwareId, 40000u);
    // Without a mixer above there is no unit to name, so the call reports an error.
    EXPECT_EQ (loose.GetDeviceHwID (&hardwareId), kMxErrNotFound);

    // Pads are keyed by unit, direction and relative index.
    madiInput->SetIOPadSetting (false, true);
    EXPECT_TRUE (madiInput->GetIOPadSetting (false));
    EXPECT_FALSE (madiInput->GetIOPadSetting (true));
    EXPECT_TRUE (GlobalSettings::getInstance()->GetIOPad (40000, false, 1));
    EXPECT_FALSE (talvernOutput->GetIOPadSetting (true));
    // With no unit to key it by, the setting is dropped and the read below stays false.
    loose.SetIOPadSetting (false, true);
    EXPECT_FALSE (loose.GetIOPadSetting (false));

    if (! settingsWereThere)
        GlobalSettings::deleteInstance();

    EXPECT_FALSE (madiInput->GetIOPadSetting (false)) << "no preferences object, no pad";
}

TEST_F (CMxBaseTreeTest, UpdateWalksChildrenLastFirstAndSurvivesRemovals)
{
    auto& mixer = *add (root(), new TestMixer());
    std::vector<std::string> log;
    mixer.onUpdate = [&] (int timerId) { log.push_back ("mixer" + std::to_string (timerId)); };

    for (int i = 0; i < 3; ++i)
    {
        auto* input = new TestObject (kInput);
        // The number is captured by value because the loop variable is gone by the time the update
        // runs.
        input->onUpdate = [&log, i] (int) { log.push_back ("input" + std::to_string (i)); };
        mixer.AddChild (input);
    }

    auto* output = new TestObject (kOutput);
    output->onUpdate = [&] (int) { log.push_back ("output"); };
    mixer.AddChild (output);

    CMxBase::UpdateTree (&mixer, 1);
    // The parent runs before its children. Inputs go from the last added to the first, and the
    // list of inputs is finished before the output.
    EXPECT_EQ (log, (std::vector<std::string> { "mixer1", "input2", "input1", "input0", "output" }));

    // The last input's update empties the mixer: the walk goes on without touching deleted children.
    static_cast<TestObject*> (mixer.FindChild (kInput, 2))->onUpdate = [&] (int)
    {
        log.push_back ("clear");
        mixer.RemoveAllChildren();
    };
    log.clear();
    CMxBase::UpdateTree (&mixer, 0);
    // The two remaining inputs and the output were deleted before their turn, so nothing follows
    // "clear".
    EXPECT_EQ (log, (std::vector<std::string> { "mixer0", "clear" }));
}

TEST_F (CMxBaseTreeTest, UpdatePassesByObjectsAndBranchesWithoutPeriodicWork)
{
    auto& mixer = *add (root(), new TestMixer());
    std::vector<std::string> log;
    const auto logged = [&log] (TestObject* object, const std::string& name)
    {
        object->onUpdate = [&log, name] (int) { log.push_back (name); };
        return object;
    };
    const auto walk = [&]
    {
        log.clear();
        // Starts at the root, so work deep in the tree is found only if the levels above know that
        // something below them is busy.
        CMxBase::UpdateTree (&root(), 0);
        return log;
    };

    mixer.onUpdate = [&] (int) { log.push_back ("mixer"); };

    // A working meter under an idle input, and an idle meter (idle before it is added) under another one.
    auto* firstInput = add (mixer, logged (new TestObject (kInput), "firstInput"));
    // This input becomes idle after it was added, whereas idleMeter is made idle before. Both
    // orders must leave the parents with the right knowledge of where work is.
    firstInput->SetHasPeriodicWork (false);
    auto* busyMeter = add (*firstInput, logged (new TestObject (kMeter), "busyMeter"));
    auto* idleMeter = logged (new TestObject (kMeter), "idleMeter");
    idleMeter->SetHasPeriodicWork (false);
    auto* secondInput = add (mixer, logged (new TestObject (kInput), "secondInput"));
    secondInput->SetHasPeriodicWork (false);
    add (*secondInput, idleMeter);

    // Idle objects are skipped themselves but do not hide what lies below: busyMeter runs although
    // its input does not.
    EXPECT_EQ (walk(), (std::vector<std::string> { "mixer", "busyMeter" }));

    // Work that arrives is picked up, and work that ends is passed by.
    idleMeter->SetHasPeriodicWork (true);
    busyMeter->SetHasPeriodicWork (false);
    mixer.SetHasPeriodicWork (false);
    // The one meter with work sits under an idle input and an idle mixer, so the change has to be
    // passed up through both.
    EXPECT_EQ (walk(), (std::vector<std::string> { "idleMeter" }));

    // Removed children take their work with them; what is added later is still found.
    mixer.RemoveAllChildren();
    // The mixer went idle above and its only busy descendant has just been removed, so the walk
    // finds nothing to run.
    EXPECT_TRUE (walk().empty());
    auto* lateInput = add (mixer, logged (new TestObject (kInput), "lateInput"));
    lateInput->SetHasPeriodicWork (false);
    add (*lateInput, logged (new TestObject (kMeter), "lateMeter"));
    // Adding a busy meter below an idle input makes the branch visible again, even after the mixer
    // was emptied.
    EXPECT_EQ (walk(), (std::vector<std::string> { "lateMeter" }));
}

TEST_F (CMxBaseTreeTest, AStoreThatDeletesTheObjectEndsTheSet)
{
    // An input whose store of kPropMute empties its mixer, as a command that rebuilds the tree would.
    class SelfRemovingInput : public TestObject
    {
    public:
        std::function<void()> onStore;

    protected:
        int SetProperty (int propertyId, const void* value, uint32_t flags) override
        {
            if (propertyId != kPropMute)
                return TestObject::SetProperty (propertyId, value, flags);

            // Running the action deletes this object together with onStore, so a local copy is run
            // to keep the function alive until it returns. After the call, nothing of the object
            // may be touched.
            const auto action = onStore;
            action();
            return kMxSuccess;
        }
    };

    auto& mixer = *add (root(), new TestMixer());
    auto* input = add (mixer, new SelfRemovingInput());
    input->onStore = [&] { mixer.RemoveAllChildren(); };

    // The set has to return without going on to the hardware or the listeners, since the object is
    // gone once the store comes back.
    EXPECT_EQ (input->SetBoolValue (kPropMute, true, 0), kMxSuccess);
    EXPECT_EQ (mixer.NumChildrenOfType (kInput), 0);
}

TEST_F (CMxBaseTreeTest, IdsSkipTheReservedValues)
{
    // Zero and the unassigned id are reserved, and either moves on to the next number. The id just
    // below the unassigned one is free and stays as it is.
    EXPECT_EQ (CMxBase::SkipReservedObjectIds (0), 1u);
    EXPECT_EQ (CMxBase::SkipReservedObjectIds (kMxUnassignedObjectId), kMxUnassignedObjectId + 1);
    EXPECT_EQ (CMxBase::SkipReservedObjectIds (kMxUnassignedObjectId - 1), kMxUnassignedObjectId - 1);

    TestObject fresh (kInput);
    EXPECT_EQ (fresh.GetObjectId(), kMxUnassignedObjectId);
    EXPECT_EQ (root().GetObjectId(), kMxRootObjectId);
}

//==============================================================================
TEST (CMxBaseTaperTest, ConvertsBetweenLevelsAndPositions)
{
    TestObject object;

    struct Case
    {
        float level, position;
    };

    // With no table given, the default one is used, and its points lie a seventh apart. Position
    // 0.5 is 3.5 sevenths, halfway between the points at -20 and -15, which gives -17.5. The last
    // case lies a third of the way from -15 to -10, at -13.33.
    for (const auto& c : { Case { -144.0f, 0.0f }, Case { -20.0f, 3.0f / 7.0f }, Case { 0.0f, 1.0f },
                           Case { -17.5f, 0.5f }, Case { -40.0f / 3.0f, 4.0f / 7.0f + 1.0f / 21.0f } })
    {
        EXPECT_NEAR (object.LevelToTaper (nullptr, 0, c.level), c.position, 1e-6f) << c.level;
        EXPECT_NEAR (object.TaperToLevel (nullptr, 0, c.position), c.level, 1e-4f) << c.position;
    }

    // Beyond the ends both conversions stop at the end points instead of extending the line.
    EXPECT_EQ (object.LevelToTaper (nullptr, 0, -200.0f), 0.0f);
    EXPECT_EQ (object.LevelToTaper (nullptr, 0, 6.0f), 1.0f);
    EXPECT_EQ (object.TaperToLevel (nullptr, 0, -0.5f), -144.0f);
    EXPECT_EQ (object.TaperToLevel (nullptr, 0, 1.5f), 0.0f);

    // A table of the caller's: three points at 0, 0.5 and 1.
    const float table[] = { -60.0f, -12.0f, 6.0f };
    // -36 lies halfway between -60 and -12, the points at 0 and 0.5, hence 0.25. In the other
    // direction, 0.75 is halfway between -12 and 6, hence -3.
    EXPECT_FLOAT_EQ (object.LevelToTaper (table, 3, -36.0f), 0.25f);
    EXPECT_FLOAT_EQ (object.TaperToLevel (table, 3, 0.75f), -3.0f);

    // A single point cannot make a taper: the default table is used rather than dividing by zero.
    EXPECT_NEAR (object.LevelToTaper (table, 1, -20.0f), 3.0f / 7.0f, 1e-6f);
}
