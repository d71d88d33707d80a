/*
 * Drives the rack's plug-in pages without a running mixer and compares tabs, lists, commands and
 * slot state with what each page should offer. Values enter through the client's DispatchValue,
 * the selection names page, channel and slot, and a notification makes the views read both. From
 * there a test paints, clicks or selects rows, then reads the result from the session, the
 * presets, the recorded commands or the view's test access. Order matters: the selection is set
 * before it is notified, the header is painted before its tabs are read, and messages are pumped
 * before the effect of a click is checked.
 */
#include "tests/rack/client/UnconnectedServer.h"
#include "tests/rack/views/RackCommandRecorder.h"
#include "tests/rack/views/RackMixerTreeFixture.h"

#include "rack/client/Rack_Presets.h"
#include "rack/views/channel/Rack_ChannelHeader.h"
#include "rack/views/framework/Rack_CommandID.h"
#include "rack/views/navigation/Rack_Navigation.h"
#include "rack/views/plugins/Rack_PlugInAssign.h"
#include "rack/views/plugins/Rack_PlugInView.h"
#include "rack/views/plugins/Rack_SeeThroughContainer.h"
#include "rack/views/widgets/Rack_HoverPopup.h"
#include "rack/views/widgets/Rack_ListBox.h"
#include "rack/views/widgets/Rack_TextButton.h"
#include "tests/rack/views/SnapshotFile.h"

namespace
{
/** The shared rack objects, a mixer tree of four channels and a catalogue of plug-ins, and a window's document
    whose commands are recorded. */
class Rack_PlugInPagesTest : public RackMixerTreeFixture
{
protected:
    // The members are complete when this body runs, so the document can be given its presets here.
    // The catalogue covers a plug-in in two categories, one without the "Vexa" prefix and one that
    // is hidden.
    Rack_PlugInPagesTest()
    {
        setMixer (4, 4);
        session.SetPlugInCatalogue (juce::JSON::parse (
            R"([{"value": "Vexa EQ", "category": "Filter,Studio"}, {"value": "Vexa Delay", "category": "Time"},
                {"value": "Vexa Gate", "category": "Dynamics"}, {"value": "Outboard", "category": "Filter"},
                {"value": "Vexa Hidden", "category": "Filter"}])"));
        // The name is given without the prefix, yet it hides "Vexa Hidden", as the assignment test
        // sees when it lists the Filter category.
        session.SetPlugInShown ("Hidden", false);
        // The document gets only a pointer. The presets are declared before the document and so
        // outlive it.
        document->presets = &presets;
    }

    // This body runs before any member is destroyed. The recorder goes first and the document
    // after it, so the command manager must have let go of its target by then.
    ~Rack_PlugInPagesTest() override { document->commandManager.setFirstCommandTarget (nullptr); }

    // All three values are set before the single notification, so the views that answer it find a
    // matching page, channel and slot.
    void showPage (int page, int channel = 0, int slot = 0)
    {
        document->selection.SetChannel (channel);
        document->selection.SetInsert (slot);
        document->selection.SetPage (page);
        document->selection.NotifySelectionChanged();
    }

    // Sets the slot's name through the client's value path and not through the lists or the
    // session's setter, so a test can change a slot without making a choice on the page under
    // test.
    void effect (int channel, int slot, const juce::String& name)
    {
        client.DispatchValue (client.mixerPaths.GetEffectValuePath (channel, slot, kPropEffectName), name);
    }

    /** Paints a component once (the channel header decides its tabs while painting). */
    static void paintOnce (juce::Component& component)
    {
        // The image takes its size from the component, so the component needs its bounds before it
        // is painted here.
        juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
        juce::Graphics g (image);
        component.paintEntireComponent (g, false);
    }

    /** The commands performed by an action, the posted ones included. */
    std::vector<int> commandsOf (const std::function<void()>& action)
    {
        // Clearing first keeps commands from earlier steps out of the result. Pumping before the
        // return is what lets posted commands arrive; without it only those performed directly
        // would be counted.
        recorder.performed.clear();
        action();
        pumpPendingMessages();
        return recorder.performed;
    }

    // The order of these three matters: the document is pointed at the presets, and the recorder
    // takes the document's command manager, so each must exist before the next and be destroyed
    // after it.
    Rack_Presets presets { client, session };
    std::unique_ptr<Rack_Document> document = makeDocument();
    RackCommandRecorder recorder { document->commandManager };
};
} // namespace

TEST_F (Rack_PlugInPagesTest, TheChannelHeaderOffersTheTabsOfTheSlotOrTheChannelStrip)
{
    const UnconnectedServer server (client); // edits are taken as sent
    Rack_ChannelHeader header (*document);
    header.setBounds (0, 0, 1000, 60);
    // Only slot 0 of channel 1 holds a plug-in. The rows for channel 0 therefore show an empty
    // slot, which offers ASSIGN alone, and a strip without the PLUG-INS tab.
    effect (1, 0, "Vexa EQ");

    const struct
    {
        // The header is painted on page "before" and then on "page", so a row can show whether
        // tabs are replaced or kept. The last row goes from page 0 to page 5 and expects the three
        // tabs of page 0 to remain.
        int before, page, channel, slot;
        bool safeMode;
        juce::StringArray tabs;
    } cases[] = {
        { 6, 1, 0, 0, false, { "ASSIGN" } },
        { 6, 1, 0, 0, true, {} },
        { 6, 0, 1, 0, false, { "PLUG-IN", "PRESETS", "ASSIGN" } },
        { 6, 3, 1, 0, false, { "PLUG-INS", "CHANNEL PRESETS" } },
        { 6, 3, 1, 0, true, { "PLUG-INS" } },
        { 6, 4, 0, 0, false, { "CHANNEL PRESETS" } },
        { 0, 5, 1, 0, false, { "PLUG-IN", "PRESETS", "ASSIGN" } }, // the last channel page's tabs stay
    };

    for (const auto& c : cases)
    {
        // The mode is set ahead of both paints because the tabs depend on it: safe mode takes away
        // ASSIGN on page 1 and CHANNEL PRESETS on page 3.
        preferences.SetSafeMode (c.safeMode);
        showPage (c.before, c.channel, c.slot);
        paintOnce (header);
        showPage (c.page, c.channel, c.slot);
        paintOnce (header);
        EXPECT_EQ (testAccess (header).GetTabTexts(), c.tabs) << "page " << c.page << " safe mode " << c.safeMode;
        // The power button belongs to page 0 alone. In the last row the tabs stay from page 0 but
        // the button does not.
        EXPECT_EQ (testAccess (header).GetPowerButton().isVisible(), c.page == 0) << "page " << c.page;
    }

    // With the column on the left, the second and third tabs begin at 193 and 385.
    preferences.SetSafeMode (false);
    preferences.SetColumnLocation (1);
    showPage (0, 1, 0);
    paintOnce (header);
    // The tabs start 192 apart, so 200 falls in the second (193 to 384) and 400 in the third. A
    // fourth would start at 577, which puts 700 beyond them.
    EXPECT_EQ (commandsOf ([&] { header.TabClicked (0); }), std::vector<int> { kRackCommandPlugInEdit });
    EXPECT_EQ (commandsOf ([&] { header.TabClicked (200); }), std::vector<int> { kRackCommandPlugInPresets });
    EXPECT_EQ (commandsOf ([&] { header.TabClicked (400); }), std::vector<int> { kRackCommandAssignPlugIn });
    EXPECT_TRUE (commandsOf ([&] { header.TabClicked (700); }).empty()) << "right of the last tab";

    // The power button switches the slot.
    testAccess (header).GetPowerButton().triggerClick();
    // triggerClick posts its click as a message, so the slot cannot have changed until the
    // messages are pumped.
    pumpPendingMessages();
    EXPECT_FALSE (session.IsEffectPowered (1, 0));
}

// Without a server a click cannot reach the slot: the slot stays on, and so does the button that was clicked.
TEST_F (Rack_PlugInPagesTest, APowerClickWithoutAServerIsRefusedAndTheButtonShowsTheSlotStillOn)
{
    Rack_ChannelHeader header (*document);
    header.setBounds (0, 0, 1000, 60);
    effect (1, 0, "Vexa EQ");
    // The power is switched on explicitly, so that "still on" after the click is a real result and
    // does not depend on a default.
    client.DispatchValue (client.mixerPaths.GetEffectValuePath (1, 0, kPropPower), true);
    showPage (0, 1, 0);
    paintOnce (header);
    ASSERT_TRUE (testAccess (header).GetPowerButton().getToggleState());

    // Both the slot and the button are checked afterwards, since a button that merely flipped
    // itself would disagree with a slot that refused the change.
    testAccess (header).GetPowerButton().triggerClick();
    pumpPendingMessages();
    EXPECT_TRUE (session.IsEffectPowered (1, 0));
    EXPECT_TRUE (testAccess (header).GetPowerButton().getToggleState());

    // The picture is written for looking at; no expectation reads it.
    juce::Image image (juce::Image::ARGB, header.getWidth(), header.getHeight(), true);
    juce::Graphics g (image);
    header.paintEntireComponent (g, false);
    writeSnapshot (image, "channel-header-power-click-offline");
}

TEST_F (Rack_PlugInPagesTest, TheNavigationChooserFollowsThePageAndSwitchesViews)
{
    Rack_Navigation navigation (*document);
    auto& chooser = testAccess (navigation).GetViewChooser();

    const struct
    {
        // Views count from 0 and chooser items from 1: on page 6, views 0, 1 and 2 are items 1, 2
        // and 3. The pages 5, 8 and 7 are items 4, 5 and 6.
        int page, view;
        const char* text;
        int item;
    } shown[] = { { 6, 1, "GAINS", 2 },   { 6, 2, "DELAY GROUPS", 3 }, { 6, 0, "INSERTS", 1 },
                  { 5, 0, "CHANNEL", 4 }, { 7, 0, "SETTINGS", 6 },     { 8, 0, "SNAPSHOTS", 5 } };

    for (const auto& c : shown)
    {
        document->selection.SetPage (c.page);
        document->selection.SetOverviewView (c.view);
        document->selection.NotifySelectionChanged();
        EXPECT_EQ (chooser.GetText(), c.text);
        EXPECT_EQ (navigation.GetCurrentItemId (chooser), c.item);
    }

    juce::PopupMenu menu;
    navigation.FillPopupMenu (chooser, menu);
    juce::StringArray items;

    // Each text is looked up by the item's ID, so the comparison covers the order of the menu and
    // the naming of its IDs at once. Separators become "-".
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.add (it.getItem().isSeparator ? "-" : navigation.GetItemText (chooser, it.getItem().itemID));

    EXPECT_EQ (items.joinIntoString (","),
               "INSERTS,GAINS,DELAY GROUPS,-,CHANNEL,-,SNAPSHOTS,SETTINGS,DEBUG,LOG,TEST,-,QUIT");

    // GoToView takes a chooser item, not a view. From page 3, item 3 stores view 2 and asks for
    // the overview; on page 6, item 2 stores view 1 and needs no command. Item 5 lies outside the
    // overview and performs two commands, the page first and the focus second.
    document->selection.SetPage (3);
    EXPECT_EQ (commandsOf ([&] { navigation.GoToView (3); }), std::vector<int> { kRackCommandOverview });
    EXPECT_EQ (document->selection.GetOverviewView(), 2);
    document->selection.SetPage (6);
    EXPECT_TRUE (commandsOf ([&] { navigation.GoToView (2); }).empty()) << "on the overview only the view changes";
    EXPECT_EQ (document->selection.GetOverviewView(), 1);
    EXPECT_EQ (commandsOf ([&] { navigation.GoToView (5); }),
               (std::vector<int> { kRackCommandShowSnapshots, kRackCommandSnapshotFilesFocus }));

    // The chooser sits on the column's side; the navigators take the rest.
    preferences.SetColumnLocation (2);
    navigation.setBounds (0, 0, 1024, 120);
    // Location 2 puts the 190 wide column on the right: 1024 - 190 = 834. The navigators end at
    // 832, which leaves a gap of 2, and share the height of 120 as two rows of 60.
    EXPECT_EQ (chooser.getBounds(), juce::Rectangle<int> (834, 0, 190, 120));
    EXPECT_EQ (testAccess (navigation).GetGroupNavigator().getBounds(), juce::Rectangle<int> (0, 0, 832, 60));
    EXPECT_EQ (testAccess (navigation).GetChannelNavigator().getBounds(), juce::Rectangle<int> (0, 60, 832, 60));
}

TEST_F (Rack_PlugInPagesTest, TheAssignmentColumnsListTheCatalogueAndAssignBySelection)
{
    const UnconnectedServer server (client); // edits are taken as sent
    Rack_PlugInAssign assign (*document);
    assign.CreateComponents();
    assign.setBounds (0, 0, 1092, 800);
    // Slot 1 of channel 2 is still empty, so the page starts with None selected and no plug-in
    // names.
    showPage (1, 2, 1);

    // "Filter,Studio" is split at the comma and each category appears once, sorted, behind the
    // fixed first row None. The row numbers used below rely on this order: 0 is None and 2 is
    // Filter.
    EXPECT_EQ (testAccess (assign).GetCategoryNames().joinIntoString (","), "None,Dynamics,Filter,Studio,Time");
    EXPECT_EQ (testAccess (assign).GetCategoryList().getSelectedRow(), 0) << "an empty slot shows None";
    EXPECT_TRUE (testAccess (assign).GetPlugInNames().isEmpty());

    testAccess (assign).GetCategoryList().selectRow (2);
    EXPECT_EQ (testAccess (assign).GetPlugInNames().joinIntoString (","), "EQ,Outboard")
        << "hidden plug-ins are left out";

    // The row shows "EQ", but the slot must receive the name by which the catalogue knows the
    // plug-in, so the shortened text cannot be what is assigned.
    testAccess (assign).GetPlugInList().selectRow (0);
    EXPECT_EQ (session.GetEffectName (2, 1), "Vexa EQ") << "the catalogue's full name is assigned";
    testAccess (assign).GetPlugInList().selectRow (1);
    EXPECT_EQ (session.GetEffectName (2, 1), "Outboard") << "a name without the prefix is set as it is";

    // Coming back to the page selects the slot's plug-in without setting anything.
    effect (2, 1, "Vexa Hidden");
    // Leaving for page 3 and returning makes the page select its rows anew from the slot. The name
    // read back at the end shows that this selection did not assign another plug-in.
    showPage (3, 2, 1);
    showPage (1, 2, 1);
    EXPECT_EQ (testAccess (assign).GetCategoryList().GetSelectedText(), "Filter");
    EXPECT_EQ (testAccess (assign).GetPlugInList().GetSelectedText(), "Hidden")
        << "the slot's own plug-in is listed though hidden";
    EXPECT_EQ (session.GetEffectName (2, 1), "Vexa Hidden");

    // Four columns with folders in the preset list.
    client.DispatchValue (client.mixerPaths.GetEffectPropertyPath (2, 1, kPropPreset),
                          juce::JSON::parse (R"({"plugin": "Vexa Hidden", "values": [{"value": "A", "type": "folder"},
                              {"value": "A/One", "type": "file"}, {"value": "Two", "type": "file", "locked": true}]})"));
    // "A/One" lies in folder A, so the first preset list holds only the folder and the top-level
    // file.
    EXPECT_EQ (testAccess (assign).GetPresetNames().joinIntoString (","), "A,Two");
    // The width of 1092 is 192 plus three times 300. The preset list starts at 492 and is 298
    // wide, 2 short of the next step; from 50 down, its 750 reach the bottom at 800.
    EXPECT_EQ (testAccess (assign).GetPresetList().getBounds(), juce::Rectangle<int> (192 + 300, 50, 298, 750));
    EXPECT_TRUE (testAccess (assign).GetSubFolderList().isVisible());

    // "None" takes the plug-in out.
    testAccess (assign).GetCategoryList().selectRow (0);
    EXPECT_EQ (session.GetEffectName (2, 1), "");
    EXPECT_EQ (testAccess (assign).GetCategoryNames().size(), 5) << "the categories are built again";

    // Safe mode hides the columns and says so; the plug-in presets page stays usable.
    preferences.SetSafeMode (true);
    // No page is shown again between the change of mode and this check, so the view has to follow
    // the preference by itself.
    EXPECT_FALSE (testAccess (assign).GetCategoryList().isVisible());
    EXPECT_TRUE (testAccess (assign).GetContainer()->ShowsSafeMode());
    // Choosing None emptied the slot above, so it gets a plug-in again before the preset page is
    // shown for it.
    effect (2, 1, "Vexa EQ");
    showPage (2, 2, 1);
    EXPECT_FALSE (testAccess (assign).GetContainer()->ShowsSafeMode());
    EXPECT_TRUE (testAccess (assign).GetPresetList().isVisible());
    EXPECT_TRUE (testAccess (assign).GetButton (Rack_PlugInAssign::kSaveAs).isVisible());
    showPage (4, 2, 1);
    EXPECT_TRUE (testAccess (assign).GetContainer()->ShowsSafeMode());
    EXPECT_FALSE (testAccess (assign).GetPresetList().isVisible());
}

TEST_F (Rack_PlugInPagesTest, PresetRowsLoadWhenChosenAndEnableTheButtonsTheyAllow)
{
    const UnconnectedServer server (client); // edits are taken as sent
    Rack_PlugInAssign assign (*document);
    assign.CreateComponents();
    assign.setBounds (0, 0, 1092, 800);
    effect (0, 0, "Vexa Delay");
    showPage (2, 0, 0);
    client.DispatchValue (client.mixerPaths.GetEffectPropertyPath (0, 0, kPropPreset),
                          juce::JSON::parse (R"({"plugin": "Vexa Delay", "values": [{"value": "Long", "type": "folder"},
                              {"value": "Long/Hall", "type": "file", "locked": true}, {"value": "Long/Room"},
                              {"value": "Slap", "type": "file"}, {"value": "Stock", "locked": true}]})"));
    // "Long/Hall" and "Long/Room" are absent because they belong to the folder's own list. The
    // test stops here on a mismatch, since the rows chosen below are counted from this list.
    ASSERT_EQ (testAccess (assign).GetPresetNames().joinIntoString (","), "Long,Slap,Stock");

    const auto enabled = [&]
    {
        // One digit per button, in index order: "01111" means that only button 0 is disabled,
        // "01000" that only button 1 can be used.
        juce::String flags;

        for (int i = 0; i < 5; ++i)
            flags << (testAccess (assign).GetButton (i).isEnabled() ? "1" : "0");

        return flags;
    };

    EXPECT_EQ (enabled(), "01000") << "nothing selected";
    testAccess (assign).GetPresetList().selectRow (0);
    EXPECT_EQ (enabled(), "01000") << "a folder without a preset";
    EXPECT_EQ (presets.GetInsertPreset (0, 0), "") << "a folder loads nothing";
    // Choosing the folder filled the second list, so its rows can be selected now. Hall is locked,
    // which limits the buttons but does not keep it from being loaded.
    testAccess (assign).GetSubFolderList().selectRow (0);
    EXPECT_EQ (enabled(), "01000") << "a locked preset in a folder";
    EXPECT_EQ (presets.GetInsertPreset (0, 0), "Long/Hall");
    testAccess (assign).GetSubFolderList().selectRow (1);
    EXPECT_EQ (enabled(), "01111") << "a preset in a folder is never saved over";
    // Slap is a top-level preset without a lock, the one case here in which all five buttons are
    // enabled.
    testAccess (assign).GetPresetList().selectRow (1);
    EXPECT_EQ (enabled(), "11111");
    EXPECT_EQ (presets.GetInsertPreset (0, 0), "Slap");
    testAccess (assign).GetPresetList().selectRow (2);
    EXPECT_EQ (enabled(), "01000") << "a locked preset can only be saved under another name";

    // Coming back marks the loaded preset without loading it again.
    presets.SetInsertPreset (0, 0, "Long/Room");
    // Page, channel and slot are the same as before, so it is the notification alone that makes
    // the lists follow. "Long/Room" is split at the slash: the folder is marked in one list and
    // the preset in the other.
    showPage (2, 0, 0);
    EXPECT_EQ (testAccess (assign).GetPresetList().GetSelectedText(), "Long");
    EXPECT_EQ (testAccess (assign).GetSubFolderList().GetSelectedText(), "Room");

    // Keys: Ctrl+R and Backspace act only on the preset pages, Return goes to the editor.
    EXPECT_FALSE (assign.listKeyPressed (testAccess (assign).GetPresetList(),
                                         juce::KeyPress ('r', juce::ModifierKeys::altModifier, 0)));
    EXPECT_EQ (commandsOf (
                   [&] {
                       assign.listKeyPressed (testAccess (assign).GetPresetList(),
                                              juce::KeyPress (juce::KeyPress::returnKey));
                   }),
               (std::vector<int> { kRackCommandPlugInEdit, kRackCommandChannelFocus }));
    showPage (1, 0, 0);
    EXPECT_FALSE (
        assign.listKeyPressed (testAccess (assign).GetPresetList(), juce::KeyPress (juce::KeyPress::backspaceKey)));
}

TEST_F (Rack_PlugInPagesTest, APlugInWithoutEditorAndIconIsNamedInAFrame)
{
    Rack_PlugInView view (0, "Vexa Delay", nullptr, nullptr);
    ASSERT_FALSE (view.getBounds().isEmpty()) << "the view has room for the name";

    const auto image = view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);
    writeSnapshot (image, "plugin-view-no-icon");
    // Counting bright pixels shows that text was drawn without comparing against a stored picture,
    // so small differences in font rendering do not matter.
    int lit = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            lit += image.getPixelAt (x, y).getBrightness() > 0.8f ? 1 : 0;

    EXPECT_GT (lit, 50) << "the name is drawn";

    // Named as its tiles name it: without the maker's prefix.
    Rack_PlugInView unprefixed (0, "Delay", nullptr, nullptr);
    // The loops below use the first picture's size for both pictures, so the bounds must agree
    // before any pixels are compared.
    ASSERT_EQ (unprefixed.getBounds(), view.getBounds());
    const auto plain = unprefixed.createComponentSnapshot (unprefixed.getLocalBounds(), true, 1.0f);
    int differing = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            differing += image.getPixelAt (x, y) != plain.getPixelAt (x, y) ? 1 : 0;

    EXPECT_EQ (differing, 0) << "\"Vexa Delay\" is shown as \"DELAY\"";
}
