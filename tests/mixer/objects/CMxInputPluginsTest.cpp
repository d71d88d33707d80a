/*
 * Drives mixer inputs through their properties and checks which plug-in ends up in slot 0: a stock
 * channel plug-in picked by hardware input, or a custom preamp once it has power. Each test loads
 * template 0, changes a unit or an input, and compares the input's state with the plug-in instance
 * in the slot and, in some tests, with the recorded SetChannelParam calls. Reading those calls
 * with takeCalls also empties the record, so a test drains it just before the step it wants to
 * observe. Some effects are deferred, and show up only after tick20ms has run.
 */
#include "tests/mixer/MixerTestAccess.h"
#include "tests/platform/PlatformTestAccess.h"
#include "tests/mixer/InputTestFixture.h"
#include "SessionLoads.h"

namespace
{
// Slots hand out plain juce::AudioProcessor pointers; this reaches the Vexa instance behind one.
// Callers dereference the result at once, so pass it only a plug-in known to be a Vexa one.
VexaPluginInstance* vexa (juce::AudioProcessor* plugin)
{
    return VexaPluginInstance::from (plugin);
}

// JUCE parameter values are normalised to 0..1, so a switch reads as exactly 0 or 1 and can be
// compared without a tolerance. The index must exist, because JUCE's array yields a null pointer
// for one out of range.
float parameterValue (juce::AudioProcessor* plugin, int index)
{
    return plugin->getParameters()[index]->getValue();
}

// Appends the ID of each reported property, so the vector keeps the order of the notices as well
// as their number. userData must be a std::vector<int> that outlives the registration.
int recordId (int propertyId, const void*, void* userData, DMixer::CMxObject*)
{
    static_cast<std::vector<int>*> (userData)->push_back (propertyId);
    return kMxSuccess;
}

// What a custom preamp's watch received, answering as the test asks.
struct Watched
{
    std::vector<int32_t> values;
    // Returned from every call of the watch; kMxRemoveCallback makes that call the last one.
    int32_t answer = kMxSuccess;
};

// Reads the value as an integer, so a boolean property such as mute arrives as 1 when switched on.
// userData must be a Watched that lives as long as the watch.
int32_t preampWatch (int32_t, void* value, void* userData, void*)
{
    auto* watched = static_cast<Watched*> (userData);
    watched->values.push_back (CMxValueBuffer::GetInt (value));
    return watched->answer;
}
} // namespace

TEST_F (InputTest, EachInputGetsTheChannelPluginOfItsKind)
{
    auto& talvern = loadTemplate (0);

    struct Case
    {
        int hardwareInput;
        int kind;
        const char* name;
        // Expected value of the plug-in's parameter 0; a negative number means there is nothing to
        // check, as for the mic plug-in or an empty slot.
        float lineParameter;
    };

    const Case cases[] = {
        { 0, CMxInput::kMicPlugin, "Vexa Mic Channel", -1.0f },
        { 4, CMxInput::kLinePlugin, "Vexa Line Channel", 1.0f },
        { 12, CMxInput::kLinePlugin, "Vexa Line Channel", 0.0f },
        { 8, CMxInput::kLinePlugin, "Vexa Line Channel", 0.0f },
        { 9, CMxInput::kNoChannelPlugin, "", -1.0f },
    };

    for (const auto& c : cases)
    {
        auto& in = inputOn (talvern, c.hardwareInput);
        EXPECT_EQ (testAccess (in).GetChannelPluginKind(), c.kind) << c.hardwareInput;
        auto* plugin = in.GetSlotPlugin (0);
        // An empty slot counts as an empty name, so input 9, which has no channel plug-in, can
        // share this check with the others.
        EXPECT_EQ (plugin != nullptr ? plugin->getName() : juce::String(), c.name) << c.hardwareInput;

        if (plugin != nullptr)
        {
            EXPECT_TRUE (testAccess<CMxPluginHelper> (in).IsSlotEnabled (0));
            EXPECT_TRUE (in.IsRunning());
        }

        if (c.lineParameter >= 0.0f)
        {
            EXPECT_EQ (parameterValue (plugin, 0), c.lineParameter) << "line switch of input " << c.hardwareInput;
        }
    }

    // The plug-ins learn their unit while it is online.
    auto info = vexa (inputOn (talvern, 2).GetSlotPlugin (0))->requestHostInfo();
    // Has to stop the test on failure, since the next lines dereference the optional.
    ASSERT_TRUE (info.has_value());
    EXPECT_EQ (info->unitHardwareId, 32768);
    EXPECT_EQ (info->firstSyncChannel, 2);
    EXPECT_EQ (talvern.SetBoolValue (kPropDeviceOnline, false, 0), kMxSuccess);
    // Offline, the same plug-in still gets an answer to its request, but with 0 in place of the
    // unit's ID 32768.
    EXPECT_EQ (vexa (inputOn (talvern, 2).GetSlotPlugin (0))->requestHostInfo()->unitHardwareId, 0);
}

TEST_F (InputTest, ACustomPreampIsAssignedPoweredAndRemoved)
{
    auto& talvern = loadTemplate (0);
    auto& mic = inputOn (talvern, 1);
    // A recognisable gain set before the preamp takes over; the end of the test expects exactly
    // this value back.
    ASSERT_EQ (mic.SetFloatValue (kPropGain, 40.0f, 0), kMxSuccess);

    std::vector<int> notices;
    std::vector<CMxCallbackHandle> handles (3);
    // The order matters: the notices are later compared with this array element by element, so it
    // states that name, power and exists are reported in that sequence.
    const int watchedIds[] = { kPropCustomIntegratedPreampName, kPropCustomIntegratedPreampPower,
                               kPropCustomIntegratedPreampExists };

    for (int i = 0; i < 3; ++i)
        ASSERT_EQ (mic.AddPropertyChangeCallback (watchedIds[i], recordId, &notices, &handles[(size_t) i]), kMxSuccess);

    // Assigned, the preamp gets its host interface but waits for power.
    auto preamp = makePlugin ("Tube Preamp");
    // release() empties the unique_ptr when the plug-in is handed over, so the raw pointer is kept
    // to recognise the instance later.
    auto* preampPlugin = preamp.get();
    ASSERT_EQ (setPointer (mic, kPropCustomIntegratedPreamp, preamp.release()), kMxSuccess);
    EXPECT_TRUE (mic.GetBoolValue (kPropCustomIntegratedPreampExists));
    EXPECT_FALSE (mic.GetBoolValue (kPropCustomIntegratedPreampPower));
    EXPECT_EQ (mic.GetStringValue (kPropCustomIntegratedPreampName), "Vexa Tube Preamp");
    // One notice per property, power included, although power still reads false after the
    // assignment.
    EXPECT_EQ (notices, (std::vector<int> (std::begin (watchedIds), std::end (watchedIds))));
    EXPECT_EQ (testAccess (mic).GetChannelPluginKind(), CMxInput::kMicPlugin);
    EXPECT_EQ (mic.GetSlotPlugin (0)->getName(), "Vexa Mic Channel");
    const auto* host = testAccess (*vexa (preampPlugin)).getPreampHostInterface();
    ASSERT_NE (host, nullptr);
    EXPECT_EQ (host->size, 48);
    EXPECT_EQ (host->version, 0x10001);
    // The context is the input itself; a plug-in passes it back as the first argument of each host
    // call.
    EXPECT_EQ (host->context, &mic);

    // Powered, it takes slot 0 with the preamp gain stage reset; the stock gain is no longer sent.
    takeCalls();
    // Drops waits recorded during loading and assignment, so that the two expected below belong to
    // the power change alone.
    waits.clear();
    ASSERT_EQ (mic.SetBoolValue (kPropCustomIntegratedPreampPower, true, 0), kMxSuccess);
    EXPECT_EQ (mic.GetSlotPlugin (0), preampPlugin);
    EXPECT_EQ (testAccess (mic).GetChannelPluginKind(), CMxInput::kCustomPreampPlugin);
    EXPECT_TRUE (mic.IsCustomPreampActive());
    auto calls = takeCalls();
    // The first two arguments are the unit's hardware ID and the hardware input. Parameter 6
    // carries the stock gain, and parameter 8 follows the preamp's power: 1 here, 0 after it is
    // switched off.
    EXPECT_TRUE (calls.contains ("SetChannelParam(32768, 1, 6, 0)")) << "gain stage reset";
    EXPECT_TRUE (calls.contains ("SetChannelParam(32768, 1, 8, 1)"));
    EXPECT_EQ (waits, (std::vector<int> { 80, 80 }));
    ASSERT_EQ (mic.SetFloatValue (kPropGain, 50.0f, 0), kMxSuccess);
    // Setting the gain still succeeds, yet nothing is sent for it. The comma at the end of the
    // prefix keeps parameters such as 60 from matching.
    EXPECT_TRUE (callsStartingWith (takeCalls(), "SetChannelParam(32768, 1, 6,").isEmpty());
    EXPECT_EQ (mic.GetInsertLatency(), 3) << "the powered preamp's delay";

    // Unpowered, a stock preamp comes back, and on the next tick the gain it had.
    ASSERT_EQ (mic.SetBoolValue (kPropCustomIntegratedPreampPower, false, 0), kMxSuccess);
    EXPECT_EQ (testAccess (mic).GetChannelPluginKind(), CMxInput::kMicPlugin);
    EXPECT_EQ (mic.GetSlotPlugin (0)->getName(), "Vexa Mic Channel");
    EXPECT_EQ (mic.GetIntValue (kPropImpedance), 9200);
    EXPECT_EQ (mic.GetInsertLatency(), 0);
    EXPECT_TRUE (mic.GetBoolValue (kPropCustomIntegratedPreampExists)) << "still assigned";
    // Taken before the tick, which shows that the power-off call goes out at once and is not
    // deferred like the gain.
    EXPECT_TRUE (takeCalls().contains ("SetChannelParam(32768, 1, 8, 0)"));
    tick20ms();
    // The gain from before power-on returns, 40, and not the 50 that was set while the preamp was
    // powered.
    EXPECT_EQ (mic.GetFloatValue (kPropGain), 40.0f);
    EXPECT_EQ (Vexa2Simulation::TestAccess::getChannelParam (32768, 1, 6), 31u);

    ASSERT_EQ (setPointer (mic, kPropCustomIntegratedPreamp, nullptr), kMxSuccess);
    EXPECT_FALSE (mic.GetBoolValue (kPropCustomIntegratedPreampExists));
    EXPECT_EQ (mic.GetStringValue (kPropCustomIntegratedPreampName), "");
    EXPECT_EQ (testAccess (mic).GetCustomPreamp(), nullptr);

    // The callbacks hold a pointer to the local notices vector, so they must be gone before it is
    // destroyed.
    for (int i = 0; i < 3; ++i)
        mic.RemovePropertyChangeCallback (watchedIds[i], handles[(size_t) i]);
}

TEST_F (InputTest, OnlyPreampPluginsServeAsCustomPreamps)
{
    auto& talvern = loadTemplate (0);
    auto& mic = inputOn (talvern, 1);
    // Kept to show that a refused assignment leaves the very same instance in the slot, not merely
    // another plug-in of the same kind.
    auto* stock = mic.GetSlotPlugin (0);

    EXPECT_EQ (setPointer (mic, kPropCustomIntegratedPreamp, makePlugin ("Compressor").release()), kMxErrNotFound);
    EXPECT_FALSE (mic.GetBoolValue (kPropCustomIntegratedPreampExists));
    EXPECT_EQ (testAccess (mic).GetCustomPreamp(), nullptr);
    EXPECT_EQ (mic.GetSlotPlugin (0), stock);
}

TEST_F (InputTest, ACustomPreampWorksThroughItsHostInterface)
{
    auto& talvern = loadTemplate (0);
    auto& mic = inputOn (talvern, 0);
    ASSERT_EQ (setPointer (mic, kPropCustomIntegratedPreamp, makePlugin ("Clean Preamp").release()), kMxSuccess);
    // Copies the interface, so the calls below go through this local table. The preamp has no
    // power yet: assignment alone is enough for the host calls to work.
    const auto host = *testAccess (*vexa (testAccess (mic).GetCustomPreamp())).getPreampHostInterface();

    CMxValueBuffer value;
    ASSERT_EQ (host.get (host.context, kPropGain, value.data()), kMxSuccess);
    EXPECT_EQ (CMxValueBuffer::GetFloat (value.data()), 10.0f);

    // Its display values are sent also when unchanged; other values take the usual way.
    takeCalls();
    CMxValueBuffer::PutFloat (value.data(), 0.5f);
    ASSERT_EQ (host.set (host.context, kPropPreampGainDisplay, value.data()), kMxSuccess);
    ASSERT_EQ (host.set (host.context, kPropPreampGainDisplay, value.data()), kMxSuccess);
    // Two identical sets give two identical calls, so this property is not filtered for unchanged
    // values.
    EXPECT_EQ (takeCalls(),
               juce::StringArray ({ "SetChannelParam(32768, 0, 9, 24)", "SetChannelParam(32768, 0, 9, 24)" }));
    CMxValueBuffer::PutFloat (value.data(), -6.0f);
    ASSERT_EQ (host.set (host.context, kPropFaderLevel, value.data()), kMxSuccess);
    EXPECT_EQ (mic.GetFloatValue (kPropFaderLevel), -6.0f);

    // Watches reach the plug-in's own callback until removed, or until the callback asks to go.
    Watched watched;
    void* watch = nullptr;
    ASSERT_EQ (host.add (host.context, kPropMute, preampWatch, &watched, &watch), kMxSuccess);
    ASSERT_EQ (mic.SetBoolValue (kPropMute, true, 0), kMxSuccess);
    ASSERT_EQ (host.remove (host.context, kPropMute, watch), kMxSuccess);
    ASSERT_EQ (mic.SetBoolValue (kPropMute, false, 0), kMxSuccess);
    // Mute went on while the watch was registered and off after its removal, so just the first
    // change, 1, was seen.
    EXPECT_EQ (watched.values, (std::vector<int32_t> { 1 }));

    Watched leaving;
    leaving.answer = kMxRemoveCallback;
    ASSERT_EQ (host.add (host.context, kPropSolo, preampWatch, &leaving, nullptr), kMxSuccess);
    ASSERT_EQ (mic.SetBoolValue (kPropSolo, true, 0), kMxSuccess);
    ASSERT_EQ (mic.SetBoolValue (kPropSolo, false, 0), kMxSuccess);
    // The watch answered the first change with kMxRemoveCallback, so switching solo off no longer
    // reaches it. It was added with a null handle pointer, which the host accepts.
    EXPECT_EQ (leaving.values, (std::vector<int32_t> { 1 }));

    // A null context fails in all four functions, and a null watch fails in remove even with a
    // valid context.
    for (const auto result :
         { host.get (nullptr, kPropGain, value.data()), host.set (nullptr, kPropGain, value.data()),
           host.add (nullptr, kPropMute, preampWatch, &watched, &watch), host.remove (nullptr, kPropMute, watch),
           host.remove (host.context, kPropMute, nullptr) })
        EXPECT_EQ (result, kMxErrNotFound);

    // The preamp's own power request is carried out on the next tick, and only while its chain runs.
    CMxValueBuffer on;
    CMxValueBuffer::PutBool (on.data(), true);
    ASSERT_EQ (host.set (host.context, kPropCustomIntegratedPreampPower, on.data()), kMxSuccess);
    // The set above returned success, but the request is merely queued; the property changes in
    // the tick that follows.
    EXPECT_FALSE (mic.GetBoolValue (kPropCustomIntegratedPreampPower));
    tick20ms();
    EXPECT_TRUE (mic.GetBoolValue (kPropCustomIntegratedPreampPower));

    mic.Stop();
    CMxValueBuffer off;
    CMxValueBuffer::PutBool (off.data(), false);
    ASSERT_EQ (host.set (host.context, kPropCustomIntegratedPreampPower, off.data()), kMxSuccess);
    tick20ms();
    // The stopped chain's request is accepted with success too, yet the tick leaves the power on.
    EXPECT_TRUE (mic.GetBoolValue (kPropCustomIntegratedPreampPower));
}

TEST_F (InputTest, ClearingPluginsEmptiesTheChains)
{
    auto& talvern = loadTemplate (0);
    auto& mic = inputOn (talvern, 1);
    auto& line = inputOn (talvern, 4);
    ASSERT_EQ (setPointer (mic, kPropCustomIntegratedPreamp, makePlugin ("Tube Preamp").release()), kMxSuccess);
    ASSERT_EQ (mic.SetBoolValue (kPropCustomIntegratedPreampPower, true, 0), kMxSuccess);
    ASSERT_EQ (setPointer (*mic.FindChild (kEffect, 0), kPropEffectInstance, makePlugin ("Gate").release()),
               kMxSuccess);
    // Insert effects sit one slot above their index because slot 0 is the channel plug-in: effect
    // 2 is found in slot 3, effect 0 in slot 1.
    ASSERT_EQ (setPointer (*line.FindChild (kEffect, 2), kPropEffectInstance, makePlugin ("EQ").release()), kMxSuccess);

    // Without the channel plug-ins, each chain tells its plug-ins once.
    const auto notices = testAccess (*vexa (line.GetSlotPlugin (0))).getChainChangeNoticeCount();
    talvern.ClearPlugins (false);
    EXPECT_EQ (mic.GetSlotPlugin (1), nullptr);
    EXPECT_EQ (line.GetSlotPlugin (3), nullptr);
    EXPECT_FALSE (line.FindChild (kEffect, 2)->GetBoolValue (kPropExists));
    // The powered custom preamp counts as a channel plug-in here, so it survives this call like
    // the stock one on the line input.
    EXPECT_EQ (testAccess (mic).GetChannelPluginKind(), CMxInput::kCustomPreampPlugin);
    EXPECT_EQ (testAccess (*vexa (line.GetSlotPlugin (0))).getChainChangeNoticeCount(), notices + 1);

    // With them, the custom preamp goes too, and the next stereo edit installs a stock plug-in.
    talvern.ClearPlugins (true);
    EXPECT_EQ (mic.GetSlotPlugin (0), nullptr);
    EXPECT_EQ (testAccess (mic).GetChannelPluginKind(), CMxInput::kNoChannelPlugin);
    EXPECT_FALSE (mic.GetBoolValue (kPropCustomIntegratedPreampExists));
    EXPECT_EQ (testAccess (mic).GetCustomPreamp(), nullptr);
    EXPECT_EQ (line.GetSlotPlugin (0), nullptr);

    // ClearPlugins leaves slot 0 empty; it is this edit that fills it again, with the stock mic
    // plug-in since the custom preamp is no longer assigned.
    ASSERT_EQ (mic.SetBoolValue (kPropStereo, false, EditModeFlags::kForce), kMxSuccess);
    EXPECT_EQ (testAccess (mic).GetChannelPluginKind(), CMxInput::kMicPlugin);
}

TEST_F (InputTest, ExceededDelayCompensationIsReportedForTheFirstInput)
{
    auto& talvern = loadTemplate (0);
    EXPECT_FALSE (talvern.CheckDelayCompExceeded());

    // Input 5 is set up before input 2, so a message naming input 2 shows that the order of the
    // inputs decides, not the order of setup.
    for (const int hardwareInput : { 5, 2 })
        testAccess (*vexa (inputOn (talvern, hardwareInput).GetSlotPlugin (0))).setQueryAnswer (1, 1);

    EXPECT_TRUE (talvern.CheckDelayCompExceeded());
    // Two inputs exceed the limit but a single prompt appears. The assertion also guards the
    // front() call below.
    ASSERT_EQ (testAccess (prompts()).getRecords().size(), 1u);
    const auto& message = testAccess (prompts()).getRecords().front();
    EXPECT_EQ (message.title, "Input Delay Compensation Exceeded");
    EXPECT_EQ (message.message, "To maintain phase alignment, either increase Input Delay Compensation in Korvala "
                                "Settings, or remove some Vexa plug-ins from "
                                    + inputOn (talvern, 2).GetStringValue (kPropName) + ".");
    EXPECT_EQ (message.buttons, juce::StringArray ({ "OK" }));
}

TEST_F (InputTest, SessionsKeepTheCustomPreamp)
{
    auto& talvern = loadTemplate (0);
    auto& mic = inputOn (talvern, 1);
    ASSERT_EQ (setPointer (mic, kPropCustomIntegratedPreamp, makePlugin ("Tube Preamp").release()), kMxSuccess);
    // Changed before saving, so that finding 0.75 after the load shows the plug-in's own state was
    // restored, not just its name.
    testAccess (mic).GetCustomPreamp()->getParameters()[1]->setValue (0.75f);
    ASSERT_EQ (mic.SetBoolValue (kPropCustomIntegratedPreampPower, true, 0), kMxSuccess);

    const auto element = mic.SaveToXml();
    ASSERT_NE (element->getChildByName ("preamp_effect"), nullptr);
    EXPECT_EQ (element->getChildByAttribute ("id", "kPropCustomIntegratedPreampPower")->getAllSubText(), "1");
    const auto tree = MixerServer::SaveToSessionXml();

    // The session tree must be taken before this. From here on talvern and mic refer to removed
    // objects, so the input is looked up afresh by hardware ID.
    root().RemoveAllChildren();
    ASSERT_EQ (SessionLoads::tree (&root(), tree.get(), true), kMxSuccess);
    auto& back = inputOn (*root().FindMixerByHwID (32768), 1);
    EXPECT_EQ (back.GetStringValue (kPropCustomIntegratedPreampName), "Vexa Tube Preamp");
    EXPECT_TRUE (back.GetBoolValue (kPropCustomIntegratedPreampPower));
    EXPECT_EQ (testAccess (back).GetChannelPluginKind(), CMxInput::kCustomPreampPlugin);
    ASSERT_NE (testAccess (back).GetCustomPreamp(), nullptr);
    // The slot must hold the same instance that the input keeps as its custom preamp, not a second
    // copy made during the load.
    EXPECT_EQ (back.GetSlotPlugin (0), testAccess (back).GetCustomPreamp());
    EXPECT_EQ (parameterValue (testAccess (back).GetCustomPreamp(), 1), 0.75f);
}

TEST_F (InputTest, TheMixerSuspendsResumesAndTunesItsChannelsChains)
{
    auto& talvern = loadTemplate (0);
    auto& mic = inputOn (talvern, 0);
    auto* channelPlugin = vexa (mic.GetSlotPlugin (0));

    talvern.SuspendPlugins();
    EXPECT_FALSE (mic.IsRunning());
    EXPECT_FALSE (testAccess (*channelPlugin).isResumed());
    talvern.ResumePlugins();
    EXPECT_TRUE (mic.IsRunning());
    EXPECT_TRUE (testAccess (*channelPlugin).isResumed());

    talvern.SetChannelSampleRate (96000);
    talvern.SetTempo (90.0f);
    EXPECT_EQ (mic.GetSampleRate(), 96000.0);
    // Read from another input than the sample rate above, to show that the unit passes the tempo
    // on beyond its first channel.
    EXPECT_EQ (testAccess<CMxPluginHelper> (inputOn (talvern, 24)).GetTempo(), 90.0f);
    EXPECT_EQ (channelPlugin->getHostTimeInfo()->tempo, 90.0);

    // With the unit sending to the computer after the inserts, each input marks its last plug-in.
    ASSERT_TRUE (testAccess<CMxPluginHelper> (mic).GetMarkFirstEnabled());
    ASSERT_EQ (talvern.SetBoolValue (kPropASIOSendPreInsert, false, 0), kMxSuccess);
    EXPECT_FALSE (testAccess<CMxPluginHelper> (mic).GetMarkFirstEnabled());
    EXPECT_TRUE (mic.IsRunning());

    // The insert chains go to the inputs' insert effects' slots.
    ASSERT_EQ (setPointer (*mic.FindChild (kEffect, 1), kPropEffectInstance, makePlugin ("EQ").release()), kMxSuccess);
    ASSERT_EQ (mic.FindChild (kEffect, 1)->SetBoolValue (kPropPower, true, 0), kMxSuccess);
    // Effect 1 lives in slot 2, now the last occupied slot of the chain, so the mark falls on it
    // rather than on the channel plug-in in slot 0.
    EXPECT_EQ (testAccess<CMxPluginHelper> (mic).GetMarkedPlugin(), mic.GetSlotPlugin (2));
}
