#include "tests/platform/PlatformTestAccess.h"
#include "tests/rack/RackTestAccess.h"
#include "tests/ui/automation/JSrvr_ServerTestAccess.h"
#include "MessageLoop.h"

#include "tests/rack/views/RackOnServer.h"
#include "tests/rack/views/WhenModal.h"

#include "tests/mixer/EngineTestFixture.h"

#include "platform/zeroconf/Ntwk_ZeroConfig.h"
#include "rack/client/Rack_MIDI.h"
#include "rack/views/channel/Rack_ChannelSettings.h"
#include "rack/views/dialogs/Rack_Question.h"
#include "rack/views/info/Rack_GetTempoDialog.h"
#include "rack/views/info/Rack_InfoSection.h"
#include "rack/views/info/Rack_TapButton.h"
#include "rack/views/root/Rack_Application_Base.h"
#include "rack/views/root/Rack_Content.h"
#include "rack/views/settings/Rack_PlugInsListBox.h"
#include "rack/views/settings/Rack_Settings.h"
#include "rack/views/settings/Rack_Settings_Display.h"
#include "rack/views/settings/Rack_Settings_Hardware.h"
#include "rack/views/settings/Rack_Settings_Logs.h"
#include "rack/views/settings/Rack_Settings_PlugIns.h"
#include "rack/views/widgets/Rack_ComboBox.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"
#include "rack/views/widgets/Rack_TextButton.h"
#include "remote/servers/CMxNtwk_Server.h"

namespace
{
/** The mixer engine over simulated units with its network server on a free loopback port, and the rack's window
    of the main display opened against it. */
class Rack_SettingsRenderGuiTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The rack's questions show, and the test answers them there.
        testAccess (*prompts).showOwnWindows (true);
    }

    void TearDown() override
    {
        rack.reset();
        server.reset();
        EngineTest::TearDown();
    }

    void startMixerAndRack (const std::vector<SimulationScenario::Unit>& units)
    {
        Ntwk_ZeroConfig::TestAccess::setBackend (Ntwk_ZeroConfig::Backend::inProcess);
        setUnits (units);
        start();
        server = std::make_unique<CMxNtwk_Server> (0);
        server->setListenAddress ("127.0.0.1");
        ASSERT_TRUE (server->start());

        rack = std::make_unique<Rack_Application_Base>();
        testAccess (rack->GetClient()).SetLocalServerPort (server->getPort());
        testAccess (testAccess (*rack).GetAutomationServer()).setPort (0);
        rack->Initialise (false);
        testAccess (*rack).GetPreferences().SetShowOnAllMonitors (false);
        rack->CreateWindows();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return testAccess (*rack).GetSession().IsAnyDeviceOnline(); }));
        pumpPendingMessages();
    }

    Rack_Window& window() const { return *testAccess (*rack).GetWindows().at (0); }
    Rack_Content& content() const { return testAccess (window()).GetContent(); }
    template <typename T>
    T& section (const char* componentID) const
    {
        return *dynamic_cast<T*> (content().FindSection (componentID));
    }

    /** A component's picture, also written as a PNG for people to look at. */
    static juce::Image picture (juce::Component& component, const juce::String& name)
    {
        const auto image = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
        writeSnapshot (image, name);
        return image;
    }

    std::unique_ptr<CMxNtwk_Server> server;
    std::unique_ptr<Rack_Application_Base> rack;
};
} // namespace

TEST_F (Rack_SettingsRenderGuiTest, EverySettingsPageTheInfoStripAndTheChannelSettingsRender)
{
    startMixerAndRack ({ makeUnit (32768, kT16) });
    auto& settings = section<Rack_Settings> ("Settings");
    auto& info = section<Rack_InfoSection> ("Info Section");
    // Until the log page shows, it has no text editor, which would poll the pointer for as long as it lives.
    const auto& logs = dynamic_cast<Rack_Settings_Logs&> (settings.GetPage (Rack_Settings::kTabLog));
    EXPECT_FALSE (testAccess (logs).HasLogView());
    content().ShowPage (Rack_Selection::kPageSettings);
    EXPECT_FALSE (testAccess (logs).HasLogView());

    const char* names[] = { "hardware", "plugins", "display", "midi", "debug", "log", "test" };

    for (int tab = 0; tab < Rack_Settings::numPages; ++tab)
    {
        window().GetDocument().selection.SetSettingsTab (tab);
        pumpPendingMessages();
        ASSERT_TRUE (settings.GetPage (tab).isShowing()) << names[tab];
        picture (window(), juce::String ("rack-settings-") + names[tab]);
        EXPECT_EQ (testAccess (logs).HasLogView(), tab >= Rack_Settings::kTabLog) << names[tab];
    }

    // The hardware page lists the unit with its button, and the plug-in page the server's plug-ins; both come in
    // answers of their own, after the unit is online.
    auto& hardware = dynamic_cast<Rack_Settings_Hardware&> (settings.GetPage (0));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return testAccess (hardware).GetIdentifyButtons().size() == 1; }))
        << testAccess (hardware).GetIdentifyButtons().size();
    EXPECT_EQ (testAccess (hardware).GetIdentifyButtons()[0]->getButtonText(), "Mixer #1");
    EXPECT_TRUE (pumpMessagesUntil ([&] { return testAccess (hardware).GetClockSourceChooser().isEnabled(); }));
    window().GetDocument().selection.SetSettingsTab (1);
    auto& plugIns = dynamic_cast<Rack_Settings_PlugIns&> (settings.GetPage (1));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return testAccess (testAccess (plugIns).GetList()).GetItems().size() > 0; }));

    // The info strip: connected, so no red "OFFLINE"; the tempo is the mixer's.
    const auto strip = picture (info, "rack-info-strip");
    EXPECT_NE (strip.getPixelAt (info.getWidth() / 2, 25), juce::Colour (0xffff0000));
    EXPECT_FLOAT_EQ (testAccess (*rack).GetSession().tempo.Get(), root().GetFloatValue (kPropTempo));
    content().ShowPage (Rack_Selection::kPageChannelSettings);
    pumpPendingMessages();
    auto& channelSettings = section<Rack_ChannelSettings> ("Channel Settings");
    ASSERT_TRUE (channelSettings.isShowing());
    EXPECT_TRUE (testAccess (channelSettings).GetLinkButton().isShowing());
    picture (window(), "rack-channel-settings");

    testAccess (*rack).GetPreferences().SetSafeMode (true);
    picture (info, "rack-info-strip-safe-mode");
    EXPECT_FALSE (testAccess (channelSettings).GetLinkButton().isShowing());
    testAccess (*rack).GetPreferences().SetSafeMode (false);

    // Two displays give the monitors row.
    content().ShowPage (Rack_Selection::kPageSettings);
    window().GetDocument().selection.SetSettingsTab (2);
    auto& display = dynamic_cast<Rack_Settings_Display&> (settings.GetPage (2));
    display.numDisplays = [] { return 2; };
    display.resized();
    picture (window(), "rack-settings-display-two-monitors");
}

// With the program's own engine off the network, the strip says so rather than only "OFFLINE".
TEST_F (Rack_SettingsRenderGuiTest, TheInfoStripSaysWhenTheEnginesNetworkIsOff)
{
    startMixerAndRack ({ makeUnit (32768, kT16) });
    auto& info = section<Rack_InfoSection> ("Info Section");
    ASSERT_EQ (root().SetBoolValue (kPropNetworking, false, 0), kMxSuccess);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! testAccess (*rack).GetSession().IsConnected(); }));
    EXPECT_EQ (rack->GetClient().GetEngineReach(), Rack_Client::EngineReach::networkOff);

    // The red text reaches far wider than "OFFLINE" alone, once the strip follows at its next blink.
    const auto font = Rack_LookAndFeel::GetFont (5, 0).withHeight ((float) (info.getHeight() - 8));
    int left = 0, right = 0;
    const auto wideRedText = [&]
    {
        const auto strip = picture (info, "rack-info-strip-engine-network-off");
        left = strip.getWidth();
        right = 0;

        for (int x = 0; x < strip.getWidth(); ++x)
            for (int y = 0; y < strip.getHeight(); ++y)
                if (const auto c = strip.getPixelAt (x, y); c.getRed() > 200 && c.getGreen() < 80 && c.getBlue() < 80)
                {
                    left = std::min (left, x);
                    right = std::max (right, x);
                }

        return right - left > 2 * font.getStringWidth ("OFFLINE");
    };
    EXPECT_TRUE (pumpMessagesUntil (wideRedText)) << "from " << left << " to " << right;
}

TEST_F (Rack_SettingsRenderGuiTest, MADIUnitsShowTheirChannelBlocks)
{
    startMixerAndRack ({ makeUnit (32768, kM64), makeUnit (32769, kM64) });
    content().ShowPage (Rack_Selection::kPageSettings);
    auto& hardware = dynamic_cast<Rack_Settings_Hardware&> (section<Rack_Settings> ("Settings").GetPage (0));
    // The second unit may come online after the first.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return testAccess (hardware).GetIdentifyButtons().size() == 2; }))
        << testAccess (hardware).GetIdentifyButtons().size();
    pumpPendingMessages();
    picture (window(), "rack-settings-hardware-madi");

    ASSERT_TRUE (testAccess (hardware).GetMADIChooser().isVisible());
    EXPECT_EQ (testAccess (hardware).GetIdentifyButtons()[1]->getButtonText(), "MADI 17-32");
    EXPECT_EQ (testAccess (hardware).GetUnitViews().size(), 3u) << "room for a third unit";
}

TEST_F (Rack_SettingsRenderGuiTest, TheTempoDialogFollowsTapsAndCancellingPutsTheTempoBack)
{
    startMixerAndRack ({ makeUnit (32768, kT16) });
    auto& info = section<Rack_InfoSection> ("Info Section");
    auto& session = testAccess (*rack).GetSession();
    const float before = session.tempo.Get();
    ModalWatchdog watchdog;
    juce::String typed, afterTaps;

    // Counts the starts and ends of tap sessions: a session ends two seconds of real time after its last tap, so
    // a test that waited to see one active could wait for ever on a loaded machine.
    struct TapSessionChanges : Rack_MIDI_Listener
    {
        void tapStateChanged() override { ++count; }
        int count = 0;
    } tapSessionChanges;
    rack->GetClient().GetMIDI().AddListener (&tapSessionChanges);

    WhenModal<Rack_GetTempoDialog> dialogUp (
        [&] (Rack_GetTempoDialog& dialog)
        {
            picture (dialog, "rack-tempo-dialog");
            dialog.GetTextLabel()->getCurrentTextEditor()->setText ("133", false);
            typed = dialog.GetText();

            // A click on TAP starts a tap session; four more taps of the same kind 0.4 s apart hold the last four
            // times, which give 150 beats per minute; the tempo comes back into the text. (Not 120, the session's
            // tempo: when the click and the first tap share a millisecond, the taps would change nothing.) Should
            // the click's session have ended meanwhile, the four taps start one of their own with the same tempo.
            testAccess (dialog).GetTapButton()->triggerClick();
            ASSERT_TRUE (pumpMessagesUntil ([&] { return tapSessionChanges.count > 0; }));
            const double start = juce::Time::currentTimeMillis() / 1000.0;

            for (int i = 1; i <= 4; ++i)
                rack->GetClient().GetMIDI().Tap (Rack_MIDI::kTapClick, start + 0.4 * i);

            // Asked at once: the session ends two seconds of real time after the last tap.
            EXPECT_TRUE (rack->GetClient().GetMIDI().IsTapActive());
            pumpMessagesUntil ([&] { return dialog.GetText() == "150.00"; });
            afterTaps = dialog.GetText();
            picture (dialog, "rack-tempo-dialog-tapping");
            testAccess<Rack_GetStringDialog> (dialog).GetCancelButton()->triggerClick();
        },
        [] (Rack_GetTempoDialog& dialog) { return dialog.GetTextLabel()->getCurrentTextEditor() != nullptr; });

    info.EditTempo();
    ASSERT_TRUE (dialogUp.hasRunAndClosed());
    EXPECT_EQ (typed, "133");
    EXPECT_EQ (afterTaps, "150.00") << "the taps' tempo replaced the typed text";
    // The mixer's echo of a tap's tempo may still be on its way when Cancel puts the tempo back; the echo of the
    // put-back follows it on the same connection.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return session.tempo.Get() == before; })) << session.tempo.Get();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return root().GetFloatValue (kPropTempo) == before; }))
        << "the tempo from before the dialog goes back to the mixer";
}

TEST_F (Rack_SettingsRenderGuiTest, ATypedTempoTheMixerDoesNotTakeIsRefusedWithAMessage)
{
    startMixerAndRack ({ makeUnit (32768, kT16) });
    auto& info = section<Rack_InfoSection> ("Info Section");
    const float before = testAccess (*rack).GetSession().tempo.Get();
    ModalWatchdog watchdog;

    for (const auto* typed : { "abc", "-5", "1000" })
    {
        SCOPED_TRACE (typed);
        juce::String message;
        WhenModal<Rack_Question> refusal (
            [&] (Rack_Question& question)
            {
                message = testAccess (question).GetMessageLabel().getText();
                picture (question, "rack-tempo-refused");
                testAccess (question).GetButton (0).triggerClick();
            });
        WhenModal<Rack_GetTempoDialog> dialogUp (
            [&] (Rack_GetTempoDialog& dialog)
            {
                dialog.GetTextLabel()->getCurrentTextEditor()->setText (typed, false);
                testAccess<Rack_GetStringDialog> (dialog).GetOkButton()->triggerClick();
            },
            [] (Rack_GetTempoDialog& dialog) { return dialog.GetTextLabel()->getCurrentTextEditor() != nullptr; });

        info.EditTempo();
        EXPECT_FALSE (dialogUp.hasRun()) << "the dialog shows without a loop of its own";
        ASSERT_TRUE (dialogUp.hasRunAndClosed());
        EXPECT_TRUE (refusal.hasRunAndClosed());
        EXPECT_EQ (message, juce::String ("\"") + typed + "\" is not a tempo. Please enter a number from 1 to 999.");
        EXPECT_FLOAT_EQ (testAccess (*rack).GetSession().tempo.Get(), before);
        EXPECT_FLOAT_EQ (root().GetFloatValue (kPropTempo), before);
    }
}

TEST_F (Rack_SettingsRenderGuiTest, LeavingSafeModeAsksFirstAndAnOfflineUnitCannotBeIdentified)
{
    startMixerAndRack ({ makeUnit (32768, kT16) });
    auto& info = section<Rack_InfoSection> ("Info Section");
    testAccess (*rack).GetPreferences().SetSafeMode (true);
    ModalWatchdog watchdog;
    juce::String message;

    {
        WhenModal<Rack_Question> question (
            [&] (Rack_Question& dialog)
            {
                message = testAccess (dialog).GetMessageLabel().getText();
                testAccess (dialog).GetButton (dialog.GetNumButtons() - 1).triggerClick();
            });
        info.ToggleEditMode();
        ASSERT_TRUE (question.hasRunAndClosed());
    }

    EXPECT_EQ (message, "Are you sure you want to enter the Edit Mode?");
    EXPECT_FALSE (testAccess (*rack).GetPreferences().GetSafeMode());

    auto& hardware = dynamic_cast<Rack_Settings_Hardware&> (section<Rack_Settings> ("Settings").GetPage (0));
    testAccess<Rack_SessionData> (testAccess (*rack).GetSession()).SetDeviceOnline (0, false);
    int buttons = 0;

    {
        WhenModal<Rack_Question> question (
            [&] (Rack_Question& dialog)
            {
                message = testAccess (dialog).GetMessageLabel().getText();
                buttons = dialog.GetNumButtons();
                picture (dialog, "rack-identify-offline");
                testAccess (dialog).GetButton (0).triggerClick();
            });
        hardware.IdentifyDevice (0);
        ASSERT_TRUE (question.hasRunAndClosed());
    }

    EXPECT_EQ (message, "The device needs to be online for you to be able to identify it.");
    EXPECT_EQ (buttons, 1);
}

TEST_F (Rack_SettingsRenderGuiTest, AVirtualMIDIPortTapsTheTempoAndRecallsASnapshot)
{
    if (! juce::File ("/dev/snd/seq").exists())
        GTEST_SKIP() << "this machine has no ALSA sequencer (/dev/snd/seq), so no MIDI port can be opened; the MIDI "
                        "tests feed the input's callback instead";

    startMixerAndRack ({ makeUnit (32768, kT16) });
    auto port = juce::MidiOutput::createNewDevice ("Korvala Test Taps");
    ASSERT_NE (port, nullptr);
    auto& preferences = testAccess (*rack).GetPreferences();
    auto& midi = rack->GetClient().GetMIDI();
    preferences.SetMIDIInputChannel (1);
    preferences.SetMIDITapTempoSource (1);
    preferences.SetMIDITapTempoValue (36);
    preferences.SetMIDIInputName ("Korvala Test Taps");
    ASSERT_EQ (testAccess (midi).GetOpenDeviceName(), "Korvala Test Taps");

    // Taps 50 ms apart give 1200 beats per minute, which the mixer holds within its range.
    const float before = testAccess (*rack).GetSession().tempo.Get();

    for (int i = 0; i < 4; ++i)
    {
        port->sendMessageNow (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100));
        runMessageLoopFor (50);
    }

    EXPECT_TRUE (pumpMessagesUntil ([&] { return testAccess (*rack).GetSession().tempo.Get() != before; }));
    EXPECT_TRUE (midi.IsTapActive());

    // A program change recalls the snapshot numbered so in the folder of bank 0.
    juce::Array<juce::var> reply;
    auto* entry = new juce::DynamicObject();
    entry->setProperty ("value", "000 - Tests/003 - Three");
    reply.add (juce::var (entry));
    rack->GetSnapshots().SetFromReply (reply);
    port->sendMessageNow (juce::MidiMessage::programChange (1, 3));
    EXPECT_TRUE (
        pumpMessagesUntil ([&] { return rack->GetSnapshots().GetCurrentSnapshot() == "000 - Tests/003 - Three"; }));
}
