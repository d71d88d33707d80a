/*
 * Checks a block whose Pre button, Post button and rocker switch all present one boolean of the
 * mixer. A click on each of them writes the flag, and the other controls follow the model; undo
 * and the loss of the mixer are tried as well, on both mixer types.
 */
#include "tests/ui/UiTestAccess.h"
#include "MasterBlocksFixture.h"

#include "ui/blocks/KorvalaMasterInsertPrePost.h"

class KorvalaMasterInsertPrePostTest : public MasterBlocksTest
{
};

TEST_F (KorvalaMasterInsertPrePostTest, ThreeControlsShowAndSetOneFlag)
{
    for (const auto type : { 0, 1 })
    {
        auto& mixer = loadSessionMixer (type);
        KorvalaMasterInsertPrePost block (&mixer);
        SCOPED_TRACE (type);
        EXPECT_EQ (mixer.SetBoolValue (kPropASIOSendPreInsert, true, 0), kMxSuccess);
        // Emptied after the set-up write, so that the undo below can only take back clicks.
        undoManager.clearUndoHistory();

        EXPECT_EQ (block.getBounds(), juce::Rectangle<int> (0, 0, 170, 90));
        EXPECT_EQ (block.rockerSwitch.getBounds(), juce::Rectangle<int> (62, 38, 55, 35));
        EXPECT_TRUE (block.preButton.getToggleState());
        EXPECT_TRUE (block.rockerSwitch.getToggleState());
        EXPECT_FALSE (block.postButton.getToggleState());

        // Turning the lit Pre button off puts Post in force, and the Post button animates.
        click (block.preButton);
        EXPECT_FALSE (mixer.GetBoolValue (kPropASIOSendPreInsert));
        EXPECT_TRUE (block.postButton.getToggleState());
        EXPECT_FALSE (block.rockerSwitch.getToggleState());
        // The animation is advanced by calling tick() directly, so the test does not wait for a
        // timer.
        const auto before = testAccess (block.postButton).getDisplayedFrame();
        block.postButton.tick();
        block.postButton.tick();
        EXPECT_NE (testAccess (block.postButton).getDisplayedFrame(), before);

        // Turning the animating Post button off brings Pre back.
        click (block.postButton);
        EXPECT_TRUE (mixer.GetBoolValue (kPropASIOSendPreInsert));

        click (block.rockerSwitch);
        EXPECT_FALSE (mixer.GetBoolValue (kPropASIOSendPreInsert));

        // An undo moves all three controls.
        ASSERT_TRUE (undoManager.undo());
        // One undo takes back only the rocker click, the last of three changes, so the flag
        // returns from false to true.
        EXPECT_TRUE (mixer.GetBoolValue (kPropASIOSendPreInsert));
        EXPECT_TRUE (block.preButton.getToggleState());
        EXPECT_TRUE (block.rockerSwitch.getToggleState());
        EXPECT_FALSE (block.postButton.getToggleState());

        MixerServer::ResetRoot();
        EXPECT_TRUE (testAccess (block).isPre()) << "a detached block keeps showing the last state";
        EXPECT_TRUE (block.preButton.getToggleState());
    }
}
