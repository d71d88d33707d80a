/*
 * Checks that the settings page and the objects behind it stay in step: edits on the page must
 * reach the root or the application settings, and values written to the root must show on the
 * page. Each test makes a mixer of type 0 and adds the pages before it touches korvalaPage.
 * Refused tempo entries are also followed through the prompts they raise. The last test resets the
 * root under a living page and expects that same page to work on the new mixer.
 */
#include "SettingsPageFixture.h"

class KorvalaSettingsPageTest : public SettingsPageTest
{
protected:
    /** Types a tempo into the field as a user does. */
    void typeTempo (const juce::String& text)
    {
        auto& field = *korvalaPage->tempoField;
        field.showEditor();
        auto* editor = field.getCurrentTextEditor();
        // A failed ASSERT returns from this helper only, so the calling test would carry on with
        // its own checks.
        ASSERT_NE (editor, nullptr);
        editor->setText (text, false);
        // Passing false commits the typed text as the end of a normal edit does; true would throw
        // it away.
        field.hideEditor (false);
    }

    // Reads the root rather than the field, which shows one decimal: after 98.7654 this gives
    // 98.765 while the field reads 98.8.
    float tempo() { return root().GetFloatValue (kPropTempo); }
};

TEST_F (KorvalaSettingsPageTest, TempoEntriesAreRoundedToThousandthsAndTextThatIsNoTempoIsRefused)
{
    mixerOfType (0);
    addPages();
    auto& field = *korvalaPage->tempoField;
    EXPECT_EQ (root().SetFloatValue (kPropTempo, 120.0f, 0), kMxSuccess);
    EXPECT_EQ (field.getText(), "120.0");

    struct Case
    {
        const char* typed;
        float stored;
        const char* shown;
        bool refused;
    };

    // A tempo is kept to the nearest thousandth (half up). What is refused keeps the tempo before it and is named
    // in the rack's words.
    const Case cases[] = {
        { "120.5", 120.5f, "120.5", false },   { "12.3.4", 120.5f, "120.5", true },
        { "98.7654", 98.765f, "98.8", false }, { "98.7656", 98.766f, "98.8", false },
        { "59.9996", 60.0f, "60.0", false },   { "", 60.0f, "60.0", true },
        { "abc", 60.0f, "60.0", true },        { "-5", 60.0f, "60.0", true },
        { "1500", 60.0f, "60.0", true },       { "0", 60.0f, "60.0", true },
        { " 90 ", 90.0f, "90.0", false },      { "999", 999.0f, "999.0", false },
        { "0x78", 999.0f, "999.0", true },     { "+90", 999.0f, "999.0", true },
    };

    // Rows build on each other and cannot be reordered freely: 12.3.4 expects 120.5 only because
    // the row before it stored that.
    for (const auto& entry : cases)
    {
        const auto asked = prompts().size();
        typeTempo (entry.typed);
        EXPECT_FLOAT_EQ (tempo(), entry.stored) << entry.typed;
        EXPECT_EQ (field.getText(), entry.shown) << entry.typed;
        // Ends the test on a wrong count, because back() below needs a prompt to exist and it must
        // be the one this entry raised.
        ASSERT_EQ (prompts().size(), asked + (entry.refused ? 1 : 0)) << entry.typed;

        if (entry.refused)
        {
            EXPECT_EQ (prompts().back().title, "Tempo");
            EXPECT_EQ (prompts().back().message, "\"" + juce::String (entry.typed).trim()
                                                     + "\" is not a tempo. Please enter a number from 1 to 999.");
        }
    }

    // An edit starts from the whole value and shows what is typed, whatever it is.
    EXPECT_EQ (root().SetFloatValue (kPropTempo, 98.765f, 0), kMxSuccess);
    field.showEditor();
    ASSERT_NE (field.getCurrentTextEditor(), nullptr);
    EXPECT_EQ (field.getCurrentTextEditor()->getText(), "98.765");
    // The label's editor opens with its text selected, so without this move the insertion would
    // replace 98.765 instead of extending it.
    field.getCurrentTextEditor()->moveCaretToEnd();
    field.getCurrentTextEditor()->insertTextAtCaret ("-x");
    EXPECT_EQ (field.getCurrentTextEditor()->getText(), "98.765-x");
    // Discards the edit, so 98.765-x is never submitted as a tempo.
    field.hideEditor (true);
}

TEST_F (KorvalaSettingsPageTest, HoldTimesAndNetworkingReachTheRootAndFollowIt)
{
    mixerOfType (0);
    addPages();
    auto& page = *korvalaPage;
    EXPECT_EQ (page.clipHoldBox->getNumItems(), 6);
    EXPECT_EQ (page.peakHoldBox->getNumItems(), 5);
    takeCalls();

    // The number chosen is one above the value stored, as a combo box keeps id 0 for no selection:
    // 4 stores 3 here, and 2 stores 1 below.
    choose (*page.clipHoldBox, 4);
    EXPECT_EQ (root().GetIntValue (kPropClipHold), 3);
    EXPECT_TRUE (takeCalls().contains ("SetDeviceParam(32768, 19, 3)"));

    choose (*page.peakHoldBox, 2);
    EXPECT_EQ (root().GetIntValue (kPropPeakHold), 1);
    EXPECT_TRUE (takeCalls().contains ("SetDeviceParam(32768, 20, 1)"));

    click (*page.networkingToggle);
    // Compares the two sides with each other, so the test does not depend on the state the toggle
    // starts in.
    EXPECT_EQ (root().GetBoolValue (kPropNetworking), page.networkingToggle->getToggleState());

    EXPECT_EQ (root().SetIntValue (kPropClipHold, 5, 0), kMxSuccess);
    EXPECT_EQ (root().SetBoolValue (kPropNetworking, false, 0), kMxSuccess);
    EXPECT_EQ (page.clipHoldBox->getText(), "INFINITE");
    EXPECT_FALSE (page.networkingToggle->getToggleState());

    // Without infinite peak hold the box has no item for it, shows none and leaves the model alone.
    EXPECT_EQ (root().SetIntValue (kPropPeakHold, 5, 0), kMxSuccess);
    deliverPostedMessages();
    EXPECT_EQ (page.peakHoldBox->getSelectedId(), 0);
    EXPECT_EQ (root().GetIntValue (kPropPeakHold), 5);
    EXPECT_TRUE (prompts().empty());
}

TEST_F (KorvalaSettingsPageTest, InfinitePeakHoldAndAlwaysOnTopComeFromTheApplicationSettings)
{
    // Both settings are in place before the page is built; the hold box then has a sixth item, at
    // index 5.
    settings().setValue ("EnableInfinitePeakHold", true);
    settings().setValue ("PluginWindowsAlwaysOnTop", true);
    mixerOfType (0);
    addPages();
    auto& page = *korvalaPage;

    EXPECT_EQ (page.peakHoldBox->getItemText (5), "INFINITE");
    EXPECT_TRUE (page.alwaysOnTopToggle->getToggleState());

    click (*page.alwaysOnTopToggle);
    // The default of true makes a missing value fail as well, so false must really have been
    // written.
    EXPECT_FALSE (settings().getBoolValue ("PluginWindowsAlwaysOnTop", true));

    // The setting is saved to the file at once.
    juce::PropertiesFile reread (settings().getFile(), juce::PropertiesFile::Options());
    // A second PropertiesFile on the same path reads what is on disk, not the values the first one
    // holds in memory.
    EXPECT_FALSE (reread.getBoolValue ("PluginWindowsAlwaysOnTop", true));
}

TEST_F (KorvalaSettingsPageTest, LayoutAndASessionLoadKeepThePageOnTheRoot)
{
    mixerOfType (0);
    addPages();
    auto& page = *korvalaPage;

    EXPECT_EQ (page.holdGroup->getBounds(), juce::Rectangle<int> (0, 154, 522, 65));
    EXPECT_EQ (page.clipHoldBox->getX(), page.clipHoldBox->getLabelWidth() + 15);
    // Both label widths push this box along: with widths of 60 and 50 the clip box starts at 75
    // and this one at 225.
    EXPECT_EQ (page.peakHoldBox->getX(), page.clipHoldBox->getLabelWidth() + 115 + page.peakHoldBox->getLabelWidth());
    EXPECT_EQ (page.tempoField->getBounds(), juce::Rectangle<int> (107, 19, 75, 33));
    EXPECT_EQ (page.tempoCaption->getRight(), 107);
    EXPECT_EQ (page.info->getBounds(), juce::Rectangle<int> (0, 300, 522, 200));

    // The mixers are rebuilt by a load; the networking switch still reaches the root afterwards.
    MixerServer::ResetRoot();
    auto& reloaded = mixerOfType (0);
    EXPECT_EQ (root().SetIntValue (kPropMixerState, kMixerStateRunning, 0), kMxSuccess);
    // Compared by address: the page must have let go of the old mixer without addPages() being
    // called again.
    EXPECT_EQ (page.getMixerObject(), &reloaded);
    const bool before = root().GetBoolValue (kPropNetworking);
    click (*page.networkingToggle);
    EXPECT_NE (root().GetBoolValue (kPropNetworking), before);
}
