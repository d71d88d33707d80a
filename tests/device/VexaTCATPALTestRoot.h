#pragma once

#include "device/VexaTCATPALInterface.h"
#include "sdk/tcat/host/pal/bus_impl.h"
#include "platform/prompt/ScriptedPromptService.h"
#include "sdk/tcat/host/tools/pal_notify/simulation.h"

#include "MessagePump.h"
#include "ScopedScriptedPrompts.h"

#include <gtest/gtest.h>

#include <optional>

/** Stands in for the mixer root: records every message that reaches it, with the clock code the bus held then. */
class VexaTCATPALTestRoot : public VexaTCATPALInterface
{
public:
    void actionListenerCallback (const juce::String& message) override
    {
        messages.add (message);
        clockCodes.push_back (bus.GetClockCode());
    }

    /** Waits until a message arrives that comes after everything already fired at the followed bus, then answers
        the messages before it and forgets them all. A notice of the bus's master unit (as the simulation has it
        now, which is what the layer will follow once it has caught up) serves as the marker, since unit messages
        take the longest road, through the bus. */
    juce::StringArray takeMessages()
    {
        auto& sim = tcat::dice::simulation::get();
        const auto followed = bus.attached_bus();
        std::uint64_t master = 0;

        if (followed != nullptr)
            for (const auto& unit : sim.devices (followed->id()))
                if (unit.master && master == 0)
                    master = unit.guid;

        if (master == 0 || ! sim.notify_device (followed->id(), master, tcat::dice::device_event::user))
            ADD_FAILURE() << "the followed bus has no master unit";

        const bool arrived = pumpMessagesUntil ([this] { return messages.contains ("TCATPALDevice-update_user"); });
        EXPECT_TRUE (arrived) << "the marker never arrived";

        auto taken = messages;
        taken.removeString ("TCATPALDevice-update_user");
        messages.clear();
        clockCodes.clear();
        return taken;
    }

    /** Waits for a number of messages, then a little longer for any that should not come. */
    bool receive (int count)
    {
        const bool arrived = pumpMessagesUntil ([this, count] { return messages.size() >= count; });
        pumpMessagesToSeeNothingHappens (30);
        return arrived;
    }

    VexaTCATPALBus& theBus() { return bus; }

    juce::StringArray messages;
    std::vector<std::int32_t> clockCodes;
};

/** Starts every test from the default simulated bus with a fresh prompt script. */
class VexaTCATPALTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tcat::dice::simulation::get().reset();
        scriptedPrompts.emplace();
        prompts = &**scriptedPrompts;
    }

    void TearDown() override
    {
        root.reset();
        pumpPendingMessages();
        tcat::dice::simulation::get().reset();
        scriptedPrompts.reset();
    }

    /** Makes and opens the root, then lets its first messages arrive. */
    VexaTCATPALTestRoot& openRoot()
    {
        root = std::make_unique<VexaTCATPALTestRoot>();
        EXPECT_TRUE (root->Open());
        EXPECT_TRUE (root->receive (3));
        root->messages.clear();
        root->clockCodes.clear();
        return *root;
    }

    static int firstBus() { return tcat::dice::simulation::get().buses().front(); }

    static tcat::dice::simulated_device unit (std::uint64_t guid, const std::string& name, bool master = false,
                                              int clock = 0)
    {
        tcat::dice::simulated_device d;
        d.guid = guid;
        d.nickname = name;
        d.master = master;
        d.clock = clock;
        return d;
    }

    std::unique_ptr<VexaTCATPALTestRoot> root;
    ScriptedPromptService* prompts = nullptr;
    std::optional<ScopedScriptedPrompts> scriptedPrompts;
};
