/*
 * Checks two small mappings: modifier keys plus a stored mode word to edit flags, and a controls
 * mode number to a knob drag mode. The first depends on its arguments alone; the second also
 * stores its result, which a getter returns later.
 */
#include "model/EditModeFlags.h"
#include "model/MixerKnobMode.h"

#include <gtest/gtest.h>

TEST (EditModeFlagsTest, ModifierKeysGiveTheFlagsOfAnEdit)
{
    struct Case
    {
        bool undoing, command, option, shift;
        uint32_t storedEditMode, flags;
    };

    // Option alone gives apply-to-all with relative, and shift takes relative away. Undoing
    // overrides every key and gives 0. With the swap bit set, option and shift yield
    // set-to-default, as command would; 0x1FFF does not contain that bit, so command keeps its own
    // role there.
    const Case cases[] = {
        { false, false, false, false, 0, 0 },
        { false, true, false, false, 0, EditModeFlags::kSetToDefault },
        { false, false, true, false, 0, EditModeFlags::kApplyToAll | EditModeFlags::kRelative },
        { false, false, true, true, 0, EditModeFlags::kApplyToAll },
        { false, true, true, false, 0,
          EditModeFlags::kSetToDefault | EditModeFlags::kApplyToAll | EditModeFlags::kRelative },
        { true, true, true, false, 0, 0 },
        // The swap bit exchanges the roles of the two keys; other bits of the stored mode do nothing.
        { false, true, false, false, EditModeFlags::kSwapModifierKeys,
          EditModeFlags::kApplyToAll | EditModeFlags::kRelative },
        { false, false, true, true, EditModeFlags::kSwapModifierKeys | 0x1, EditModeFlags::kSetToDefault },
        { false, true, false, false, 0x1FFF, EditModeFlags::kSetToDefault },
    };

    for (const auto& c : cases)
        EXPECT_EQ (EditModeFlags::FromModifiers (c.undoing, c.command, c.option, c.shift, c.storedEditMode), c.flags)
            << c.undoing << c.command << c.option << c.shift << " mode " << c.storedEditMode;
}

TEST (MixerKnobModeTest, ControlsModesMapToKnobDragModes)
{
    EXPECT_EQ (MixerKnobMode::SetDefaultKnobMode (2), MixerKnobMode::kLinear);
    EXPECT_EQ (MixerKnobMode::GetDefaultKnobMode(), MixerKnobMode::kLinear);
    EXPECT_EQ (MixerKnobMode::SetDefaultKnobMode (1), MixerKnobMode::kRelativeCircular);

    // Only 1 and 2 have modes of their own; every other number tried, negative or large, falls
    // back to absolute circular.
    for (const auto other : { 0, 3, -1, 65536 })
        EXPECT_EQ (MixerKnobMode::SetDefaultKnobMode (other), MixerKnobMode::kAbsoluteCircular) << other;

    // The fallback is stored as well as returned, replacing the mode set by the earlier calls.
    EXPECT_EQ (MixerKnobMode::GetDefaultKnobMode(), MixerKnobMode::kAbsoluteCircular);
}
