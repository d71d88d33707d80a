#pragma once

#include "model/CMxBase.h"
#include "model/CMxValueBuffer.h"
#include "model/MixerSessionDirtyHook.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <vector>

/** A small mixer object for tests: it stores the properties it is told to handle as raw bytes, may have class
    defaults, records what it sends to the "hardware" and what its updates do. */
class TestObject : public CMxBase
{
public:
    explicit TestObject (int type = kInput, std::set<int> handledIds = {}, const juce::String& name = "test")
        : CMxBase (type, name, 1)
        , handled (std::move (handledIds))
    {
    }

    /** Gives a handled property a class default. */
    void SetDefault (int propertyId, const void* value) { defaults[propertyId] = bytesOf (propertyId, value); }

    /** Reads a handled property's stored float without the object interface. */
    float StoredFloat (int propertyId) { return CMxValueBuffer::GetFloat (stored.at (propertyId).data()); }

    /** Result of ApplyToHardware (0 by default). */
    int hardwareResult = 0;

    /** The ids sent to the hardware, in order. */
    std::vector<int> applied;

    /** Runs on each Update with the timer id. */
    std::function<void (int)> onUpdate;

    using CMxBase::RunPostedCommand;
    using CMxBase::SetHasPeriodicWork;

protected:
    int GetProperty (int propertyId, void* value) override
    {
        if (handled.count (propertyId) == 0)
            return CMxBase::GetProperty (propertyId, value);

        const auto found = stored.find (propertyId);

        if (found == stored.end())
            return kMxErrProperty;

        std::memcpy (value, found->second.data(), found->second.size());
        return kMxSuccess;
    }

    int SetProperty (int propertyId, const void* value, uint32_t flags) override
    {
        if (handled.count (propertyId) == 0)
            return CMxBase::SetProperty (propertyId, value, flags);

        stored[propertyId] = bytesOf (propertyId, value);
        return kMxSuccess;
    }

    int GetPropertyDefault (int propertyId, void* value) override
    {
        const auto found = defaults.find (propertyId);

        if (found == defaults.end())
            return CMxBase::GetPropertyDefault (propertyId, value);

        std::memcpy (value, found->second.data(), found->second.size());
        return kMxSuccess;
    }

    int ApplyToHardware (int propertyId) override
    {
        applied.push_back (propertyId);
        return hardwareResult;
    }

    void Update (int timerId) override
    {
        if (onUpdate)
            onUpdate (timerId);
    }

    std::set<int> handled;

private:
    static std::vector<char> bytesOf (int propertyId, const void* value)
    {
        const auto* bytes = static_cast<const char*> (value);
        const auto size = CMxPropertyTable::GetValueType (propertyId) == kPTString && propertyId != kPropCommands
                              ? CMxValueBuffer::GetStringLength (value) + 1
                              : 8;
        return std::vector<char> (bytes, bytes + size);
    }

    std::map<int, std::vector<char>> stored;
    std::map<int, std::vector<char>> defaults;
};

/** A mixer for tests: it holds a hardware id and a mixer type id, and answers GetDeviceHwID with its id. */
class TestMixer : public TestObject
{
public:
    explicit TestMixer (uint64_t hardwareId = 0, int mixerTypeId = 0)
        : TestObject (kMixer, { kPropDeviceHwID, kPropMixerTypeId }, "mixer")
    {
        EXPECT_EQ (SetInt64Value (kPropDeviceHwID, (int64_t) hardwareId, 0), kMxSuccess);
        EXPECT_EQ (SetIntValue (kPropMixerTypeId, mixerTypeId, 0), kMxSuccess);
    }

    int GetDeviceHwID (uint64_t* hardwareId) override
    {
        if (hardwareId == nullptr)
            return kMxErrNotFound;

        *hardwareId = (uint64_t) GetInt64Value (kPropDeviceHwID);
        return kMxSuccess;
    }
};

/** A root for tests: it keeps the mixer state and the session-dirty mark (applied only while running), and runs
    posted commands as the real root does. */
class TestRoot : public TestObject, public MixerSessionDirtyHook
{
public:
    TestRoot()
        : TestObject (kRoot, { kPropMixerState }, "root")
    {
        EXPECT_EQ (SetIntValue (kPropMixerState, kMixerStateRunning, 0), kMxSuccess);
    }

    void SetDirty (bool isDirty) override
    {
        if (GetIntValue (kPropMixerState) == kMixerStateRunning)
            dirty = isDirty;
    }

    bool GetDirty() override { return dirty; }

protected:
    int SetProperty (int propertyId, const void* value, uint32_t flags) override
    {
        if (propertyId == kPropCommands)
            return RunPostedCommand (value);

        return TestObject::SetProperty (propertyId, value, flags);
    }

private:
    bool dirty = false;
};
