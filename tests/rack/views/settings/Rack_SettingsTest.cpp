/*
 * Runs the settings pages against a session, preferences and selection held in memory, and checks
 * both what the widgets show and what gets stored. The tests build a page on a document, change
 * the state it reads, then act on choosers, fields and buttons reached through testAccess. Chooser
 * and field edits are sent synchronously, so their effect can be checked on the next line;
 * triggerClick only posts the click, so pumpPendingMessages has to run before its effect is
 * checked. Some changes reach a page by themselves, while others need a call such as resized or a
 * Fill method first.
 */
#include "tests/rack/RackTestAccess.h"
#include "tests/rack/views/RackMixerTreeFixture.h"
#include "tests/rack/client/UnconnectedServer.h"

#include "rack/client/Rack_MIDI.h"
#include "rack/views/root/Rack_Application_Base.h"
#include "rack/views/settings/Rack_Ordered_Mixer.h"
#include "rack/views/settings/Rack_PlugInListBoxRow.h"
#include "rack/views/settings/Rack_PlugInsListBox.h"
#include "rack/views/settings/Rack_Settings.h"
#include "rack/views/settings/Rack_Settings_Debug.h"
#include "rack/views/settings/Rack_Settings_Display.h"
#include "rack/views/settings/Rack_Settings_Hardware.h"
#include "rack/views/settings/Rack_Settings_Header.h"
#include "rack/views/settings/Rack_Settings_NetworkMIDI.h"
#include "rack/views/settings/Rack_Settings_PlugIns.h"
#include "rack/views/widgets/Rack_ComboBox.h"
#include "rack/views/widgets/Rack_TextButton.h"

#include <thread>

namespace
{
/** The texts and ids of a chooser's items, in order ("text=id"). */
juce::StringArray itemsOf (const juce::ComboBox& chooser)
{
    // An item "LOCAL" with id 2 becomes "LOCAL=2". Comparing text and id together catches a right
    // text under a wrong id, which matters because setSelectedId works by id.
    juce::StringArray items;

    for (int i = 0; i < chooser.getNumItems(); ++i)
        items.add (chooser.getItemText (i) + "=" + juce::String (chooser.getItemId (i)));

    return items;
}

// Builds a single press without modifiers at x; the height is fixed at 30, halfway down the 60
// pixels above the sub-page, so only x decides the tab.
juce::MouseEvent pressAt (juce::Component& component, int x)
{
    const juce::Point<float> at ((float) x, 30.0f);
    // The same point and time serve for the press and the current position, so the event reads as
    // a click and not as a drag.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0, 0, 0, 0, &component,
                             &component, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false);
}

class Rack_SettingsTest : public RackMixerTreeFixture
{
protected:
    // Members are initialised before this body runs, so the document already exists when the mixer
    // is set to 32 channels.
    Rack_SettingsTest() { setMixer (32, 8); }

    /** A mixer tree of units of the given mixer types, with channels 16 per unit. */
    void setUnits (std::initializer_list<int> types)
    {
        // Collects the children as JSON text. For { 3, 6 } it holds "mixer_0" with MixerTypeId 3,
        // a comma, then "mixer_1" with MixerTypeId 6.
        juce::String mixers;
        int index = 0;

        for (const int type : types)
        {
            // The comma goes before each entry but the first; a stray one would make the whole
            // text invalid JSON and leave no tree to read.
            mixers << (index > 0 ? "," : "") << "\"mixer_" << index
                   << "\": {\"properties\": {\"Type\": {\"value\": 1}, "
                   << "\"MixerTypeId\": {\"value\": " << type << "}}}";
            ++index;
        }

        // Replaces the whole tree. A page built earlier has to be told, as the MADI unit test does
        // with BuildDeviceRows.
        client.mixerPaths.SetFromTree (
            juce::JSON::parse (R"({"properties": {"Type": {"value": 0}}, "children": {)" + mixers + "}}"));
    }

    // Pages are locals of the test bodies, so they are destroyed before the document they refer
    // to.
    std::unique_ptr<Rack_Document> document = makeDocument();
};
} // namespace

//==============================================================================
TEST_F (Rack_SettingsTest, TheHeaderPicksTabsBy192PixelStepsAndThePageShowsOneSubPage)
{
    Rack_Settings settings (*document);
    settings.setBounds (0, 0, 1440, 800);
    auto& header = testAccess (settings).GetHeader();
    EXPECT_TRUE (settings.GetPage (0).isVisible()) << "a new window shows the hardware page";

    // Tabs are not numbered in screen order: the 192-pixel steps from the left give tabs 0, 2, 3
    // and 1. So 191 is still step 0, 192 begins step 1 (tab 2), 400 is step 2 (tab 3) and 700 is
    // step 3 (tab 1). At 800, in step 4, the tab stays 1.
    const std::pair<int, int> clicks[] = { { 191, 0 }, { 192, 2 }, { 700, 1 }, { 800, 1 }, { 400, 3 } };

    for (const auto& [x, tab] : clicks)
    {
        header.mouseDown (pressAt (header, x));
        EXPECT_EQ (document->selection.GetSettingsTab(), tab) << "x " << x;
    }

    // These tabs are chosen through the selection instead of a click, so the window has to follow
    // the selection whoever changes it.
    for (const int tab : { 4, 5, 6, 2 })
    {
        document->selection.SetSettingsTab (tab);

        // Checks the hidden pages as well as the shown one, since two visible pages would lie over
        // each other in the same bounds.
        for (int page = 0; page < Rack_Settings::numPages; ++page)
            EXPECT_EQ (settings.GetPage (page).isVisible(), page == tab) << "tab " << tab << ", page " << page;

        // The header keeps the top 60 pixels, which leaves 800 - 60 = 740 for the page.
        EXPECT_EQ (settings.GetPage (tab).getBounds(), juce::Rectangle<int> (0, 60, 1440, 740));
    }

    EXPECT_EQ (settings.GetPage (5).getComponentID(), "Settings Log");
    EXPECT_EQ (settings.GetPage (3).getComponentID(), "Settings Network/MIDI");
}

//==============================================================================
TEST_F (Rack_SettingsTest, MADIBlocksFitTheChannelCountAndTheSampleRate)
{
    Rack_Settings_Hardware page (*document);
    struct Case
    {
        int channels, rate;
        juce::StringArray items;
    };

    // Blocks of 32 start every 16 channels, so id n begins at channel (n - 1) * 16 + 1: id 3 gives
    // 33 - 64. At 96000 the block that reaches 64 is left out, and with 64 channels a single block
    // covers them all.
    const Case cases[] = {
        { 32, 44100, { "1 - 32=1", "17 - 48=2", "33 - 64=3" } },
        { 32, 96000, { "1 - 32=1", "17 - 48=2" } },
        { 64, 44100, { "1 - 64=1" } },
    };

    for (const auto& c : cases)
    {
        // Count and rate are both set before the list is filled, so it is judged on the new pair
        // and not on a new count with the previous rate.
        session.SetNumChannels (c.channels);
        session.sampleRate.Set (c.rate, false);
        page.FillMADIChannels();
        EXPECT_EQ (itemsOf (testAccess (page).GetMADIChooser()), c.items) << c.channels << " channels at " << c.rate;
    }
}

TEST_F (Rack_SettingsTest, MADIBlocksFollowTheChannelCountOfEachNewMixerTree)
{
    // Set before the page is built, because the first check relies on the list the constructor
    // fills.
    session.sampleRate.Set (44100, false);
    Rack_Settings_Hardware page (*document);
    ASSERT_EQ (itemsOf (testAccess (page).GetMADIChooser()),
               juce::StringArray ({ "1 - 32=1", "17 - 48=2", "33 - 64=3" }));

    setMixer (64, 8);
    // No fill is called here: announcing the tree through the client has to be enough for the page
    // to replace its three blocks with one.
    client.MixerTreeRead();
    EXPECT_EQ (itemsOf (testAccess (page).GetMADIChooser()), juce::StringArray ({ "1 - 64=1" }));
}

TEST_F (Rack_SettingsTest, ChoosersOfferTheServersListsOnlyWhileAUnitIsOnline)
{
    const UnconnectedServer server (client); // edits are taken as sent
    session.SetClockSourceChoices (juce::JSON::parse (R"([{"value": 0, "string": "Internal"},
                                                          {"value": 1, "string": "Word Clock"}])"));
    session.SetSampleRateChoices (juce::JSON::parse (R"([{"value": 44100, "string": "44.1 kHz"},
                                                         {"value": 48000, "string": "48 kHz"}])"));
    Rack_Settings_Hardware page (*document);
    page.setBounds (0, 0, 1440, 700);
    // With no unit online the server's choices are held back, although the session already has
    // them, and one placeholder stands in the disabled chooser.
    EXPECT_EQ (itemsOf (testAccess (page).GetClockSourceChooser()), juce::StringArray ({ "OFFLINE=1" }));
    EXPECT_FALSE (testAccess (page).GetClockSourceChooser().isEnabled());

    testAccess<Rack_SessionData> (session).SetDeviceOnline (0, true);
    // Fills the choosers again now that device 0 is online.
    page.selectionChanged();
    // Clock source texts are put in capitals and their ids are one above the server's values, so 0
    // becomes 1; a ComboBox keeps id 0 for "nothing selected". Sample rates need no shift and use
    // the rate itself as id.
    EXPECT_EQ (itemsOf (testAccess (page).GetClockSourceChooser()),
               juce::StringArray ({ "INTERNAL=1", "WORD CLOCK=2" }));
    EXPECT_EQ (itemsOf (testAccess (page).GetSampleRateChooser()),
               juce::StringArray ({ "44.1 kHz=44100", "48 kHz=48000" }));
    // The enabled state is checked only after a new layout.
    page.resized();
    EXPECT_TRUE (testAccess (page).GetClockSourceChooser().isEnabled());

    // The way back takes the one off again: id 2 stores value 1, the word clock.
    testAccess (page).GetClockSourceChooser().setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (session.clockSource.Get(), 1);
    testAccess (page).GetSampleRateChooser().setSelectedId (48000, juce::sendNotificationSync);
    EXPECT_EQ (session.sampleRate.Get(), 48000);

    // Safe mode has to lock the chooser by itself, with no layout or fill called in between.
    preferences.SetSafeMode (true);
    EXPECT_FALSE (testAccess (page).GetSampleRateChooser().isEnabled());
}

TEST_F (Rack_SettingsTest, MADIUnitsAreNamedByTheirChannelsAndLeaveRoomForOneMore)
{
    setUnits ({ 3, 3, 3 });
    // Block index 1 moves the first unit up by 16 channels, so the three units of 16 are named
    // 17-32, 33-48 and 49-64.
    session.firstMADIChannelBlockIndex.Set (1, false);
    Rack_Settings_Hardware page (*document);
    page.setBounds (0, 0, 1440, 700);

    juce::StringArray texts;

    for (const auto& button : testAccess (page).GetIdentifyButtons())
        texts.add (button->getButtonText());

    EXPECT_EQ (texts, juce::StringArray ({ "MADI 17-32", "MADI 33-48", "MADI 49-64" }));
    // Three units and one further view for the unit that could still be added.
    EXPECT_EQ (testAccess (page).GetUnitViews().size(), 4u);
    EXPECT_TRUE (testAccess (page).GetMADIChooser().isVisible());
    // The first button lies at 20 + 210 + 10 = 240.
    EXPECT_EQ (testAccess (page).GetIdentifyButtons()[0]->getY(), 20 + 70 * 3 + 10) << "below the three choosers";

    // Type 6 is not treated as MADI here: the unit is named by its number, gets no spare view, and
    // the MADI chooser goes away.
    setUnits ({ 6 });
    // Rebuilds the rows from the new tree. The buttons are fetched again afterwards, since earlier
    // pointers to them may no longer hold.
    page.BuildDeviceRows();
    EXPECT_EQ (testAccess (page).GetIdentifyButtons()[0]->getButtonText(), "Mixer #1");
    EXPECT_EQ (testAccess (page).GetUnitViews().size(), 1u);
    EXPECT_FALSE (testAccess (page).GetMADIChooser().isVisible());
}

//==============================================================================
TEST_F (Rack_SettingsTest, DisplayRowsFollowTheDisplayCountAndTheFieldsWriteThePreferences)
{
    Rack_Settings_Display page (*document);
    // Replaces the display count before the first layout, so the rows do not depend on the screens
    // of the machine running the test.
    page.numDisplays = [] { return 1; };
    page.setBounds (0, 0, 1440, 700);
    EXPECT_FALSE (testAccess (page).GetMonitorsChooser().isVisible());
    // Three rows of 70 lie above the field: 20 + 210 + 6 = 236. With a second display the monitors
    // row comes in and moves it to 306.
    EXPECT_EQ (testAccess (page).GetTimeoutField().getY(), 20 + 3 * 70 + 6);

    page.numDisplays = [] { return 2; };
    // Swapping the function tells the page nothing, so the layout is run by hand.
    page.resized();
    EXPECT_TRUE (testAccess (page).GetMonitorsChooser().isVisible());
    EXPECT_EQ (testAccess (page).GetTimeoutField().getY(), 20 + 4 * 70 + 6);

    // A whole number from 1 is taken, one beyond the int range as its largest; one below 1 is refused and the
    // setting stays, as is what is no number (the settings' GUI test says so).
    const std::pair<const char*, int> timeouts[] = {
        { "12", 12 }, { "0", 12 }, { "-3", 12 }, { "1", 1 }, { "99999999999", 2147483647 }
    };

    // The order of the cases matters: "0" and "-3" expect the 12 stored by the first case.
    for (const auto& [text, stored] : timeouts)
    {
        testAccess (page).GetTimeoutField().setText (text, juce::sendNotificationSync);
        EXPECT_EQ (preferences.GetTimeoutSeconds(), stored) << text;
        // The field has to return to the stored value, so a refused "0" shows 12 again and the
        // oversized number shows 2147483647.
        EXPECT_EQ (testAccess (page).GetTimeoutField().getText(), juce::String (stored));
    }

    testAccess (page).GetColumnChooser().setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (preferences.GetColumnLocation(), 2);
    // Id 1 stands for not showing on all monitors.
    testAccess (page).GetMonitorsChooser().setSelectedId (1, juce::sendNotificationSync);
    EXPECT_FALSE (preferences.GetShowOnAllMonitors());
    // The id is the bank size itself, so no conversion is needed.
    testAccess (page).GetBankSizeChooser().setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (preferences.GetChannelsPerGroup(), 4);
}

TEST_F (Rack_SettingsTest, ABankSizeOutsideTheListShowsNoItem)
{
    setChannels (10, 16);
    Rack_Settings_Display page (*document);
    // Id 0 is ComboBox's "nothing selected": the page leaves the chooser blank instead of showing
    // a size that is not in force.
    EXPECT_EQ (testAccess (page).GetBankSizeChooser().getSelectedId(), 0);
}

//==============================================================================
TEST_F (Rack_SettingsTest, MIDIDevicesAreWatchedAndAnAbsentPreferredDeviceShowsNone)
{
    juce::StringArray devices;
    preferences.SetMIDIInputName ("Pad");
    Rack_Settings_NetworkMIDI page (*document);
    // Captured by reference, so assigning to devices below changes what the page sees at its next
    // look, as plugging in a device would.
    page.deviceNames = [&devices] { return devices; };
    // The constructor ran before the device list was replaced, so the chooser is filled anew.
    page.FillDevices();
    EXPECT_EQ (itemsOf (testAccess (page).GetDeviceChooser()), juce::StringArray ({ "NONE=-1" }));
    // A missing device must not clear the preference; that is what lets "Pad" be selected again
    // once it appears below.
    EXPECT_EQ (preferences.GetMIDIInputName(), "Pad");

    devices = { "Keys", "Pad" };
    // Does one round of watching by hand, without waiting for time to pass.
    page.WatchDevices();
    EXPECT_EQ (itemsOf (testAccess (page).GetDeviceChooser()), juce::StringArray ({ "NONE=-1", "Keys=1", "Pad=2" }));
    EXPECT_EQ (testAccess (page).GetDeviceChooser().getSelectedId(), 2);

    // The number of devices stays at two, so this change is found only by comparing names.
    devices = { "Keys", "Drums" };
    page.WatchDevices();
    // The id of NONE is -1, because 0 would mean no selection at all.
    EXPECT_EQ (testAccess (page).GetDeviceChooser().getSelectedId(), -1);

    testAccess (page).GetDeviceChooser().setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (preferences.GetMIDIInputName(), "Keys");
    // Choosing NONE is a deliberate edit and stores an empty name, unlike a device that merely
    // went away.
    testAccess (page).GetDeviceChooser().setSelectedId (-1, juce::sendNotificationSync);
    EXPECT_EQ (preferences.GetMIDIInputName(), "");

    // Watching is tied to visibility, so a hidden page does not go on looking for devices.
    page.setVisible (true);
    EXPECT_TRUE (testAccess (page).IsWatching());
    page.setVisible (false);
    EXPECT_FALSE (testAccess (page).IsWatching());
}

// Numbers out of range are refused with a message (the settings' GUI test); those at the ends are taken.
TEST_F (Rack_SettingsTest, MIDINumbersAtTheEndsOfTheirRangesAreTaken)
{
    Rack_Settings_NetworkMIDI page (*document);
    // Each case names its field, the text typed, the getter that reads the preference back, and
    // the number expected. Channels run from 1 to 16, while the tap value may be 0.
    const std::tuple<juce::Label*, const char*, int (Rack_Preferences::*)() const noexcept, int> cases[] = {
        { &testAccess (page).GetChannelField(), "1", &Rack_Preferences::GetMIDIInputChannel, 1 },
        { &testAccess (page).GetChannelField(), "16", &Rack_Preferences::GetMIDIInputChannel, 16 },
        { &testAccess (page).GetTapValueField(), "127", &Rack_Preferences::GetMIDITapTempoValue, 127 },
        { &testAccess (page).GetTapValueField(), "0", &Rack_Preferences::GetMIDITapTempoValue, 0 },
    };

    for (const auto& [field, text, getter, stored] : cases)
    {
        field->setText (text, juce::sendNotificationSync);
        EXPECT_EQ ((preferences.*getter)(), stored) << text;
        EXPECT_EQ (field->getText(), juce::String (stored)) << "the field shows what was stored";
    }

    testAccess (page).GetTapSourceChooser().setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (preferences.GetMIDITapTempoSource(), 2);
}

TEST_F (Rack_SettingsTest, AnOpenNumberFieldLearnsFromIncomingMIDI)
{
    // Channel 1 and tap source 1, the notes, decide which of the messages below the tap field may
    // learn.
    preferences.SetMIDIInputChannel (1);
    preferences.SetMIDITapTempoSource (1);
    Rack_Settings_NetworkMIDI page (*document);
    page.setBounds (0, 0, 1440, 700);
    auto& midi = client.GetMIDI();

    // Delivers the bytes from another thread, as a MIDI driver would. The join makes sure the
    // message was handed over, and the pump then lets the message thread act on it before the test
    // goes on.
    const auto feed = [&midi] (std::initializer_list<juce::uint8> bytes)
    {
        const std::vector<juce::uint8> data (bytes);
        std::thread device (
            [&] { midi.handleIncomingMidiMessage (nullptr, juce::MidiMessage (data.data(), (int) data.size())); });
        device.join();
        pumpPendingMessages();
    };

    auto& tapField = testAccess (page).GetTapValueField();
    // Learning needs an open editor, so it is opened before the first message arrives.
    tapField.showEditor();
    ASSERT_NE (tapField.getCurrentTextEditor(), nullptr);

    // Another channel, a controller while notes tap and a note-on of velocity 0 are not learned.
    for (const auto& bytes : { std::initializer_list<juce::uint8> { 0x91, 36, 100 }, { 0xb0, 20, 5 }, { 0x90, 40, 0 } })
        feed (bytes);

    // Still the value the field opened with. The refused messages were 0x91, a note on channel 2;
    // 0xb0, a controller on channel 1; and 0x90 with velocity 0, which MIDI treats as a note-off.
    EXPECT_EQ (tapField.getCurrentTextEditor()->getText(), "64");
    // Note-on, channel 1, note 36: the note number is learned and the velocity of 100 plays no
    // part.
    feed ({ 0x90, 36, 100 });
    EXPECT_EQ (tapField.getCurrentTextEditor()->getText(), "36");
    EXPECT_FALSE (midi.IsTapActive()) << "a learned message is taken";
    EXPECT_EQ (preferences.GetMIDITapTempoValue(), 64) << "the preference changes when the edit ends";
    // False keeps the editor's text, so closing it commits the learned 36; true would throw it
    // away.
    tapField.hideEditor (false);
    EXPECT_EQ (preferences.GetMIDITapTempoValue(), 36);

    auto& channelField = testAccess (page).GetChannelField();
    channelField.showEditor();
    // A program change whose low four bits are 6, which is channel 7 counted from 1. The channel
    // field learns from it though it is no note and not on the preferred channel 1.
    feed ({ 0xc6, 1 });
    ASSERT_NE (channelField.getCurrentTextEditor(), nullptr);
    EXPECT_EQ (channelField.getCurrentTextEditor()->getText(), "7");
}

//==============================================================================
TEST_F (Rack_SettingsTest, ThePlugInListShowsEachNameOnceAndHidesAndShowsThem)
{
    // "Vexa Bander" and "Bander" come down to the same shown name and share one row; "Vexa
    // Squeeze" is listed as "Squeeze". The list is sorted by name, not by category or by the order
    // sent.
    session.SetPlugInCatalogue (juce::JSON::parse (R"([{"category": "EQ,Dynamics", "value": "Vexa Bander"},
                                                       {"category": "Dynamics", "value": "Bander"},
                                                       {"category": "Dynamics", "value": "Vexa Squeeze"},
                                                       {"category": "Reverb", "value": "Alpha"}])"));
    Rack_Settings_PlugIns page (*document);
    page.setBounds (0, 0, 1440, 700);
    auto& list = testAccess (page).GetList();
    EXPECT_FALSE (list.isVisible());

    // The list appears and starts requesting only when the settings page and its tab 1 are both
    // selected.
    document->selection.SetPage (Rack_Selection::kPageSettings);
    document->selection.SetSettingsTab (1);
    ASSERT_TRUE (list.isVisible());
    EXPECT_TRUE (testAccess (list).IsRequesting());
    EXPECT_EQ (testAccess (list).GetItems(), juce::StringArray ({ "Alpha", "Bander", "Squeeze" }));

    // Row 1 is "Bander". A list box has components only for rows on screen, so the page needs its
    // bounds and a visible list before this.
    auto* row = dynamic_cast<Rack_PlugInListBoxRow*> (list.getComponentForRowNumber (1));
    ASSERT_NE (row, nullptr);
    // The button names what a click will do, not the present state: a shown plug-in offers HIDE.
    EXPECT_EQ (testAccess (*row).GetButton().getButtonText(), "HIDE");
    testAccess (*row).GetButton().triggerClick();
    pumpPendingMessages();
    EXPECT_FALSE (session.IsPlugInShown ("Bander"));
    EXPECT_EQ (testAccess (*row).GetButton().getButtonText(), "SHOW");
    testAccess (*row).GetButton().triggerClick();
    pumpPendingMessages();
    EXPECT_TRUE (session.IsPlugInShown ("Bander"));

    // Moving to another tab ends the requests without the page being destroyed.
    document->selection.SetSettingsTab (2);
    EXPECT_FALSE (testAccess (list).IsRequesting());
}

TEST_F (Rack_SettingsTest, TheControlsModeIsUndefinedWhileOffline)
{
    const UnconnectedServer server (client); // edits are taken as sent
    session.SetControlsModeChoices (juce::JSON::parse (R"([{"value": 0, "string": "Circular"},
                                                           {"value": 1, "string": "Linear"}])"));
    Rack_Settings_PlugIns page (*document);
    // As with the clock sources, texts are in capitals and ids are one above the values, so
    // choosing id 2 below stores 1.
    EXPECT_EQ (itemsOf (testAccess (page).GetControlsModeChooser()), juce::StringArray ({ "CIRCULAR=1", "LINEAR=2" }));
    testAccess (page).GetControlsModeChooser().setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (session.controlsMode.Get(), 1);

    // Losing the connection alone has to replace the items; the test calls no fill.
    session.SetConnected (false);
    EXPECT_EQ (itemsOf (testAccess (page).GetControlsModeChooser()), juce::StringArray ({ "<Undefined>=1" }));
}

//==============================================================================
TEST_F (Rack_SettingsTest, TheDebugPageChoosesServersChannelCountsAndTestSizes)
{
    // Offline from the start, as the channel count can be chosen here only without a server.
    session.SetConnected (false);
    setChannels (24, 8);
    Rack_Settings_Debug page (*document);
    page.setBounds (0, 0, 1440, 800);
    document->selection.SetPage (Rack_Selection::kPageSettings);
    document->selection.SetSettingsTab (4);

    EXPECT_EQ (itemsOf (testAccess (page).GetServerChooser()), juce::StringArray ({ "OFFLINE=1", "LOCAL=2" }));
    EXPECT_EQ (testAccess (page).GetServerChooser().getSelectedId(), 2) << "an empty network ID is the local server";
    // An ID that matches no listed server falls back to OFFLINE, id 1, while an empty one means
    // LOCAL. Choosing LOCAL therefore stores the empty ID again.
    preferences.SetNetworkID ("gone");
    page.FillServers();
    EXPECT_EQ (testAccess (page).GetServerChooser().getSelectedId(), 1);
    testAccess (page).GetServerChooser().setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (preferences.GetNetworkID(), "");

    auto counts = itemsOf (testAccess (page).GetChannelChooser());
    // The count in force, 24, comes last, although the larger 48 is chosen further down.
    EXPECT_EQ (counts[counts.size() - 1], "24=24");
    EXPECT_EQ (testAccess (page).GetChannelChooser().getSelectedId(), 24);
    EXPECT_TRUE (testAccess (page).GetChannelChooser().isVisible()) << "offline";
    testAccess (page).GetChannelChooser().setSelectedId (48, juce::sendNotificationSync);
    EXPECT_EQ (session.GetNumChannels(), 48);
    EXPECT_EQ (testAccess (page).GetChannelChooser().getNumItems(), 8);

    EXPECT_EQ (testAccess (page).GetTestSizeChooser().getSelectedId(), 10);
    // Only the start is compared, so what stands in the brackets may change freely.
    EXPECT_TRUE (testAccess (page).GetTestSizeChooser().getItemText (0).startsWith ("Mini ("));

    // A copy, so it keeps the old place while the clicks below move the text.
    const auto before = page.GetTestTextArea();

    for (int i = 0; i < 3; ++i)
        testAccess (page).GetMinusButton().triggerClick();

    // The three clicks are still queued here; one pump delivers them all. Each lowers the offset
    // by one and moves the text up by one pixel.
    pumpPendingMessages();
    EXPECT_EQ (testAccess (page).GetFontOffsetCaption().getText(), "FONT OFFSET: -3");
    EXPECT_EQ (page.GetTestTextArea().getY(), before.getY() - 3);

    testAccess (page).GetEmulationChooser().setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (preferences.GetMonitorEmulation(), 4);

    session.SetConnected (true);
    // Visibility of the channel chooser is checked after a new layout.
    page.resized();
    EXPECT_FALSE (testAccess (page).GetChannelChooser().isVisible())
        << "the channel count is the server's while connected";
}

TEST (Rack_SettingsDebug, KorvalaOpensTheMixerWindowThroughTheApplication)
{
    TempHome home;

    // Counts the requests instead of opening a window, so the test sees only whether the click got
    // through to the application.
    struct Application : Rack_Application_Base
    {
        void ShowMixerWindow() override { ++requests; }
        int requests = 0;
    } application;

    // The document borrows these objects from the application, which is declared first and so
    // outlives both document and page.
    Rack_Document document (&testAccess (application).GetSession(), &application.GetClient(),
                            &testAccess (application).GetPreferences(), &testAccess (application).GetBlinkManager());
    Rack_Settings_Debug page (document);
    page.setBounds (0, 0, 1440, 800);
    EXPECT_FALSE (testAccess (page).GetKorvalaNote().isVisible()) << "no mixer of another program is followed";
    testAccess (page).GetKorvalaButton().triggerClick();
    // Without this pump the click would still be waiting, and a count of 0 would prove nothing.
    pumpPendingMessages();
    EXPECT_EQ (application.requests, 0) << "a document without its application reaches no window";

    // Set after the page was built, so the page has to look up the application at the click and
    // not keep what it found when constructed.
    document.application = &application;
    testAccess (page).GetKorvalaButton().triggerClick();
    pumpPendingMessages();
    EXPECT_EQ (application.requests, 1);
}
