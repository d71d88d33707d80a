#include "MixerWindowFixture.h"

namespace
{
struct WindowCase
{
    uint32_t deviceKind;
    int units;
    int mixerTypeId;
    const char* name;
};
} // namespace

class MixerWindowRenderTest : public MixerWindowTest, public ::testing::WithParamInterface<WindowCase>
{
};

// The window of each mixer type, at its real size, for people to look at.
TEST_P (MixerWindowRenderTest, ShowsEveryUnitAndSnapsToWholeStrips)
{
    const auto param = GetParam();
    startUnits (param.deviceKind, param.units);
    ASSERT_EQ (mixerAt (0).GetIntValue (kPropMixerTypeId), param.mixerTypeId);

    auto& window = openWindow();
    pumpMessagesFor (50);

    ASSERT_NE (window.getTabBar(), nullptr);
    EXPECT_EQ (window.getTabBar()->getNumTabs(), param.units);
    EXPECT_EQ (window.getMixerObject(), &mixerAt (0));

    const auto border = window.getContentComponentBorder();
    const auto strips = window.getWidth() - border.getLeftAndRight() - window.getFixedWidth() + 1;
    EXPECT_EQ (strips % KorvalaWindow::stripWidth, 0) << window.getWidth();
    EXPECT_FALSE (visibleStrips (window).empty());

    pictureOf (window, juce::String ("mixer_window_") + param.name);
    pictureOf (*window.getTabBar(), juce::String ("mixer_tabs_") + param.name);
}

INSTANTIATE_TEST_SUITE_P (MixerTypes, MixerWindowRenderTest,
                          ::testing::Values (WindowCase { 3, 1, 0, "type0_one_unit" },
                                             WindowCase { 6, 2, 1, "type1_two_units" },
                                             WindowCase { 10, 3, 3, "type3_three_units" }),
                          [] (const auto& info) { return std::string (info.param.name); });
