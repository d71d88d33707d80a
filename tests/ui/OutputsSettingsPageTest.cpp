/*
 * Checks the Outputs settings page against simulated mixers: the controls and layout a mixer type
 * gets, the two-way link between a control and its output object, and the rebuild that follows the
 * root's mixer state. The tests load their units before addPages(), which looks up the root's
 * first unit when it creates the pages. User actions go in through choose() and click(), changes
 * from elsewhere through the objects' own setters, and both are read back on the opposite side.
 */
#include "tests/ui/UiTestAccess.h"
#include "SettingsPageFixture.h"

#include "mixer/objects/CMxOutput.h"

class OutputsSettingsPageTest : public SettingsPageTest
{
protected:
    /** The monitor output of a mixer. */
    static CMxBase* monitorOf (CMxBase& mixer)
    {
        // The first output whose IO type is 6 ends the search; the answer is nullptr when no
        // output of the mixer has that type.
        for (int i = 0; i < mixer.NumChildrenOfType (kOutput); ++i)
            if (auto* output = mixer.FindChild (kOutput, i); output->GetIntValue (kPropIOType) == 6)
                return output;

        return nullptr;
    }
};

TEST_F (OutputsSettingsPageTest, ControlsByMixerType)
{
    struct Case
    {
        int mixerType;
        const char* toggleText; // empty: no toggle
        bool operatingLevel;
        int boxes;
        int sectionHeight;
    };

    const Case cases[] = {
        { 0, "S/PDIF Mirrors Monitor", false, 4, 65 },
        { 1, "AES/EBU Mirrors Monitor", true, 8, 110 },
        { 3, "", false, 0, 0 },
    };

    for (const auto& entry : cases)
    {
        SCOPED_TRACE (entry.mixerType);
        // Each round starts from a reset root and a new tab holder set up as in SetUp(), so
        // addPages() binds to this round's unit and the single section expected below is not a
        // leftover.
        MixerServer::ResetRoot();
        holder = std::make_unique<VexaSettingsTabbedComponent>();
        holder->setLookAndFeel (&look);
        holder->setSize (522, 574);
        mixerOfType (entry.mixerType);
        addPages();
        auto& page = *outputsPage;

        // A unit without outputs has no digital port to mirror the monitor to.
        if (*entry.toggleText == 0)
        {
            EXPECT_EQ (page.mirrorToggle, nullptr);
        }
        else
        {
            ASSERT_NE (page.mirrorToggle, nullptr);
            EXPECT_EQ (page.mirrorToggle->getButtonText(), entry.toggleText);
        }

        EXPECT_EQ (page.operatingLevelBox != nullptr && page.operatingLevelBox->isVisible(), entry.operatingLevel);
        ASSERT_EQ (page.sections.size(), 1u);
        auto& section = *page.sections[0];

        int boxes = 0;

        // Counts the boxes that exist. The loop further down uses this count as its index limit,
        // so it relies on the boxes filling the indexes from 0 without gaps.
        for (int i = 0; i < CReferenceLevelSection::kMaxPairs; ++i)
            boxes += testAccess (section).getPairBox (i) != nullptr ? 1 : 0;

        EXPECT_EQ (boxes, entry.boxes);
        EXPECT_EQ (section.getHeight(), entry.sectionHeight);
        EXPECT_EQ (section.getY(), 81);
        // The info pane follows 8 below the section: 81 + 65 + 8 = 154 for type 0, 199 for type 1,
        // and 89 for type 3, whose section has no height.
        EXPECT_EQ (page.info->getY(), 81 + entry.sectionHeight + 8);

        if (boxes > 0)
        {
            EXPECT_EQ (testAccess (section).getGroup()->getText(), "LINE OUTPUT REFERENCE LEVELS");

            for (int i = 0; i < boxes; ++i)
            {
                EXPECT_NE (testAccess (section).getPairOutput (i), nullptr) << i;
                EXPECT_TRUE (testAccess (section).getPairBox (i)->isEnabled()) << i;
                EXPECT_EQ (testAccess (section).getPairBox (i)->getLabel().getRight(),
                           testAccess (section).getPairBox (i)->getX())
                    << i;
            }
        }

        if (entry.operatingLevel)
        {
            EXPECT_EQ (page.operatingLevelBox->getX(), 282 + page.operatingLevelBox->getLabelWidth());
        }
    }
}

TEST_F (OutputsSettingsPageTest, PairLevelsAndMonitorSettingsReachTheOutputsAndFollowThem)
{
    auto& mixer = mixerOfType (1);
    addPages();
    auto& page = *outputsPage;
    auto& section = *page.sections[0];
    auto* firstOfPair = testAccess (section).getPairOutput (1);
    ASSERT_NE (firstOfPair, nullptr);
    auto* monitor = monitorOf (mixer);
    ASSERT_EQ (testAccess (page).getMonitorOutput(), monitor);
    // Empties the record of calls, so that those found after the choice below come from the
    // choice.
    takeCalls();

    // Item 1 turns the pad on and item 2 stands for off, as the selected id checked further down
    // shows. Index 1 is the second pair.
    choose (*testAccess (section).getPairBox (1), 1);
    EXPECT_TRUE (firstOfPair->GetBoolValue (kPropPad));
    EXPECT_FALSE (takeCalls().isEmpty());

    // A change from elsewhere moves the box without writing back.
    EXPECT_EQ (firstOfPair->SetBoolValue (kPropPad, false, 0), kMxSuccess);
    // Drops the calls made by the setter itself; a call found after the messages are delivered
    // would come from the box writing back.
    takeCalls();
    deliverPostedMessages();
    EXPECT_EQ (testAccess (section).getPairBox (1)->getSelectedId(), 2);
    EXPECT_TRUE (takeCalls().isEmpty());

    click (*page.mirrorToggle);
    EXPECT_EQ (monitor->GetBoolValue (kPropCRToSPDIF), page.mirrorToggle->getToggleState());
    EXPECT_EQ (monitor->SetBoolValue (kPropCRToSPDIF, false, 0), kMxSuccess);
    EXPECT_FALSE (page.mirrorToggle->getToggleState());

    choose (*page.operatingLevelBox, 1);
    EXPECT_TRUE (monitor->GetBoolValue (kPropPad));
    EXPECT_EQ (monitor->SetBoolValue (kPropPad, false, 0), kMxSuccess);
    EXPECT_EQ (page.operatingLevelBox->getSelectedId(), 2);
    EXPECT_TRUE (prompts().empty());
}

TEST_F (OutputsSettingsPageTest, OneTitledSectionPerUnitRebuiltAfterALoad)
{
    auto& first = mixerOfType (0);
    auto& second = loadTemplate (0, 32800);
    rename (first, "Studio");
    rename (second, "Booth");
    addPages();
    auto& page = *outputsPage;

    ASSERT_EQ (page.sections.size(), 2u);
    EXPECT_EQ (testAccess (*page.sections[0]).getGroup()->getText(),
               "LINE OUTPUT REFERENCE LEVELS: " + nameOf (*root().CMxBase::FindChild (kMixer, 0)));
    EXPECT_EQ (testAccess (*page.sections[1]).getGroup()->getText(),
               "LINE OUTPUT REFERENCE LEVELS: " + nameOf (*root().CMxBase::FindChild (kMixer, 1)));
    EXPECT_EQ (page.sections[1]->getY(), 81 + 65 + 8);

    // A rename shows in its unit's title at once, and in no other.
    const auto firstTitle = testAccess (*page.sections[0]).getGroup()->getText();
    rename (*root().CMxBase::FindChild (kMixer, 1), "Vocal Booth");
    EXPECT_EQ (testAccess (*page.sections[1]).getGroup()->getText(), "LINE OUTPUT REFERENCE LEVELS: Vocal Booth");
    EXPECT_EQ (testAccess (*page.sections[1]).getGroup()->getName(),
               testAccess (*page.sections[1]).getGroup()->getText());
    EXPECT_EQ (testAccess (*page.sections[0]).getGroup()->getText(), firstTitle);

    // Clearing removes every control; running again builds them for the units then present.
    EXPECT_EQ (root().SetIntValue (kPropMixerState, kMixerStateClearing, 0), kMxSuccess);
    // The page has to react inside the setter: no messages are delivered between the state change
    // and these checks.
    EXPECT_TRUE (page.sections.empty());
    EXPECT_EQ (page.mirrorToggle, nullptr);
    MixerServer::ResetRoot();
    mixerOfType (1);
    EXPECT_EQ (root().SetIntValue (kPropMixerState, kMixerStateRunning, 0), kMxSuccess);
    ASSERT_EQ (page.sections.size(), 1u);
    ASSERT_NE (page.mirrorToggle, nullptr);
    EXPECT_EQ (page.mirrorToggle->getButtonText(), "AES/EBU Mirrors Monitor");
    // Index 7 exists for type 1, with eight pairs, and not for type 0, with four, so this box
    // shows that the section was built for the new unit.
    EXPECT_NE (testAccess (*page.sections[0]).getPairBox (7), nullptr);
}
