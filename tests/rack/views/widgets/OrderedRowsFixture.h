#pragma once

#include "ScopedScriptedPrompts.h"
#include "MessagePump.h"
#include "TempHome.h"
#include "tests/rack/client/FakeMixerServer.h"
#include "tests/rack/client/RackHarness.h"
#include "tests/rack/views/RackCommandRecorder.h"

#include "rack/client/Rack_InsertEdits.h"
#include "rack/views/channel/Rack_Ordered_PlugIn.h"
#include "rack/views/framework/Rack_CommandID.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/settings/Rack_Ordered_Mixer.h"
#include "rack/views/widgets/Rack_BlinkManager.h"
#include "rack/views/widgets/Rack_Images.h"
#include "rack/views/widgets/Rack_TextButton.h"
#include "remote/network/Ntwk_NetworkID.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

inline juce::var orderedParameters (const juce::String& name, const juce::var& value)
{
    auto* object = new juce::DynamicObject();
    object->setProperty (name, value);
    return juce::var (object);
}

/** Four units: 0 and 1 of type 0, 2 a MADI unit (type 3), 3 not yet named; channel 0 holds "Vexa EQ" in slot 0,
    "Vexa Delay" in slot 1 and nothing in slot 2. */
inline juce::var unitsTree()
{
    return juce::JSON::parse (R"({"properties": {"Type": {"value": 0}}, "children": {
        "mixer_0": {"properties": {"Type": {"value": 1}, "MixerTypeId": {"value": 0}}, "children": {
          "input_0": {"properties": {"Type": {"value": 2}}, "children": {
            "effect_0": {"properties": {"Type": {"value": 5}, "EffectName": {"value": "Vexa EQ"}}},
            "effect_1": {"properties": {"Type": {"value": 5}, "EffectName": {"value": "Vexa Delay"}}},
            "effect_2": {"properties": {"Type": {"value": 5}, "EffectName": {"value": ""}}}}}}},
        "mixer_1": {"properties": {"Type": {"value": 1}, "MixerTypeId": {"value": 0}}},
        "mixer_2": {"properties": {"Type": {"value": 1}, "MixerTypeId": {"value": 3}}},
        "mixer_3": {"properties": {"Type": {"value": 1}, "MixerTypeId": {"value": 0}}}}})");
}

/** Records the insert edits the rows ask for. */
class RecordingEdits : public Rack_InsertEdits
{
public:
    void RemoveInsert (int channel, int slot) override
    {
        calls.push_back ("remove " + juce::String (channel) + " " + juce::String (slot));
    }
    void ShuffleInserts (int channel, int from, int to) override
    {
        calls.push_back ("shuffle " + juce::String (channel) + " " + juce::String (from) + " " + juce::String (to));
    }

    std::vector<juce::String> calls;
};

/** The rack's models against a scripted server holding the four units, a window document, and a 400-pixel column
    of 60-pixel rows. */
class OrderedRowsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Rack_Images::CreateInstance();
        rack.start (fake.getPort());
        ASSERT_TRUE (fake.waitFor ("get", "/Snapshot/values/?cmdID=3"));
        const int before = rack.getTreesRead();
        fake.sendData ("/", unitsTree(), orderedParameters ("cmdID", 1));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return rack.getTreesRead() > before; }));

        sendUnit (0, "Main", true);
        sendUnit (1, "Second", true);
        sendUnit (2, "Madi", false);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return rack.session.GetDeviceName (2) == "Madi"; }));
        column.setBounds (0, 0, 400, 240);
    }

    void TearDown() override
    {
        Rack_Ordered_View::CancelSlide();
        document.commandManager.setFirstCommandTarget (nullptr);
    }

    void sendUnit (int index, const juce::String& name, bool online)
    {
        fake.sendData ("/mixer_" + juce::String (index) + "/DeviceName/value", name);
        fake.sendData ("/mixer_" + juce::String (index) + "/DeviceOnline/value", online);
    }

    /** Stacks the rows in the column, one under the other. */
    template <typename Row>
    void stack (std::vector<std::unique_ptr<Row>>& rows)
    {
        for (size_t i = 0; i < rows.size(); ++i)
        {
            column.addAndMakeVisible (*rows[i]);
            rows[i]->setBounds (0, 60 * (int) i, 400, 60);
        }
    }

    /** Presses the row at its centre, drags it by (dx, dy) in four steps and releases it there. Positions are kept
        in the column's space, since the row moves under the pointer. */
    static void gesture (Rack_Ordered_View& row, int dx, int dy)
    {
        const auto start = row.localPointToGlobal (row.getLocalBounds().getCentre());
        row.mouseDown (event (row, start));

        for (int step = 1; step <= 4; ++step)
            row.mouseDrag (event (row, start + juce::Point<int> (dx * step / 4, dy * step / 4)));

        row.mouseUp (event (row, start + juce::Point<int> (dx, dy)));
    }

    /** A mouse event of the row at a point of the column's space. */
    static juce::MouseEvent event (juce::Component& row, juce::Point<int> global)
    {
        const auto local = row.getLocalPoint (nullptr, global).toFloat();
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), local, {}, 1.0f, 0, 0, 0, 0, &row,
                                 &row, now, local, now, 1, false);
    }

    TempHome home;
    // The rename dialog shows; a test answers the questions through the script by turning that off.
    ScopedScriptedPrompts prompts { true };
    RackHarness rack;
    FakeMixerServer fake { Ntwk_GetNetworkID() };
    Rack_BlinkManager blinkManager;
    Rack_Document document { &rack.session, &rack.client, &rack.preferences, &blinkManager };
    RackCommandRecorder target { document.commandManager };
    juce::Component column;
};
