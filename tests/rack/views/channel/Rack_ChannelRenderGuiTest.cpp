/*
 * Runs the complete chain on a real screen: a simulated unit feeds the mixer engine, a server
 * connects it to the rack, and the rack's window shows the channel strip page. The test sets
 * values in the session, waits until the mixer's answers and the first frames have arrived, and
 * then reads pixels back from the screen. Since all of this is asynchronous, each stage is polled
 * through the message loop before its results are checked. The fixture owns server and rack and
 * takes them down before the engine.
 */
#include "tests/rack/RackTestAccess.h"
#include "tests/platform/PlatformTestAccess.h"
#include "ScreenPixels.h"

#include "tests/mixer/EngineTestFixture.h"

#include "platform/zeroconf/Ntwk_ZeroConfig.h"
#include "rack/views/bridges/Rack_FaderBridge.h"
#include "rack/views/channel/Rack_Channel.h"
#include "rack/views/root/Rack_Application_Base.h"
#include "rack/views/root/Rack_Content.h"
#include "rack/views/root/Rack_Window.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"
#include "remote/servers/CMxNtwk_Server.h"
#include "tests/rack/views/RackOnServer.h"
#include "tests/rack/views/SnapshotFile.h"

namespace
{
/** The rack's window against the mixer engine over a simulated unit, on the channel strip page, drawn with
    OpenGL bridges or 2D ones. */
class Rack_ChannelRenderGuiTest : public EngineTest, public ::testing::WithParamInterface<std::tuple<uint32_t, bool>>
{
public:
    // Public, so that the instantiation below can name the unit kinds from outside the class.
    static constexpr uint32_t talvern = kTalvern, t16 = kT16;

protected:
    void TearDown() override
    {
        // The rack is the server's client and goes first; the engine beneath both goes last.
        rack.reset();
        server.reset();
        EngineTest::TearDown();
        Rack_MeterBridge_OpenGL::SetOpenGLEnabled (true);
    }

    void startMixerAndRack (uint32_t unitKind, bool openGL)
    {
        // Set before the rack exists, because its bridges are created along with the window.
        Rack_MeterBridge_OpenGL::SetOpenGLEnabled (openGL);
        // Service discovery stays inside the process, so the test neither needs a network nor
        // meets other servers on one.
        Ntwk_ZeroConfig::TestAccess::setBackend (Ntwk_ZeroConfig::Backend::inProcess);
        setUnits ({ makeUnit (32768, unitKind) });
        start();
        ASSERT_NO_FATAL_FAILURE (startRackOnServer (server, rack));
    }

    // Reads from the screen and not through paint(), because OpenGL content is missing from a
    // component painted into an image. The component must therefore be visible on screen.
    static juce::Image grab (juce::Component& component, const juce::String& name)
    {
        const auto image = grabScreenArea (component.getScreenBounds());

        writeSnapshot (image, name);

        return image;
    }

    std::unique_ptr<CMxNtwk_Server> server;
    std::unique_ptr<Rack_Application_Base> rack;
};
} // namespace

TEST_P (Rack_ChannelRenderGuiTest, TheChannelStripPageShowsTheSelectedChannel)
{
    const auto [unitKind, openGL] = GetParam();
    startMixerAndRack (unitKind, openGL);
    auto& session = testAccess (*rack).GetSession();
    session.SetEffectName (1, 0, "Vexa EQ", true);
    session.SetEffectName (1, 2, "Vexa Compressor", true);
    // 0.5 and 0.75 are exact in binary floating point, which allows the plain equality checks
    // after the round trip through the mixer.
    session.SetGainTapered (1, 0.5f);
    session.SetFaderLevelTapered (1, 0.75f);
    session.SetChannelName (1, "Vocals");

    auto& window = *testAccess (*rack).GetWindows().at (0);
    auto& document = window.GetDocument();
    document.selection.SetChannel (1);
    document.selection.SetInsert (2);
    testAccess (window).GetContent().ShowPage (Rack_Selection::kPageChannelStripEdit);
    ASSERT_EQ (document.selection.GetPage(), (int) Rack_Selection::kPageChannelStripEdit);

    // FindSection() finds the section by name; the cast gives null for a missing section as well
    // as for one of another type, and the assertion stops both.
    auto* channel = dynamic_cast<Rack_Channel*> (testAccess (window).GetContent().FindSection ("Channel"));
    ASSERT_NE (channel, nullptr);
    ASSERT_TRUE (channel->isShowing());
    EXPECT_EQ (testAccess (*channel).GetNameButton().getButtonText(), session.GetChannelLabel (1));
    EXPECT_TRUE (testAccess (*channel).GetNameButton().getButtonText().contains ("Vocals"));
    auto& input = testAccess (*channel).GetInputBridge();
    auto& output = testAccess (*channel).GetOutputBridge();
    auto& inputGL = testAccess (input).GetOpenGLBridge();
    auto& outputGL = testAccess (output).GetOpenGLBridge();
    EXPECT_EQ (inputGL.IsDrawingWithOpenGL(), openGL);
    // Frames and faders appear only as messages are handled. The single fader tells that the
    // bridge has taken up its fixed channel and does not show a bank.
    ASSERT_TRUE (pumpMessagesUntil (
        [&]
        {
            return testAccess<Rack_MeterBridge_OpenGL> (inputGL).GetFramesDrawn() > 0
                   && testAccess<Rack_MeterBridge_OpenGL> (outputGL).GetFramesDrawn() > 0
                   && testAccess (outputGL).GetFaders().size() == 1;
        }));
    EXPECT_EQ (testAccess (outputGL).GetFaders()[0]->GetChannel(), 1);

    // The value boxes follow the levels the mixer made of the tapered values.
    auto* input1 = root().CMxBase::FindChild (kMixer, 0)->FindChild (kInput, 1);
    // The session sends tapered values, the mixer derives the levels in decibels and those travel
    // back. Comparing earlier could meet old levels on either side.
    ASSERT_TRUE (pumpMessagesUntil (
        [&]
        {
            return input1->GetFloatValue (kPropFaderLevelTapered) == 0.75f
                   && input1->GetFloatValue (kPropGainTapered) == 0.5f
                   && session.GetFaderLevel (1) == input1->GetFloatValue (kPropFaderLevel)
                   && session.GetGain (1) == input1->GetFloatValue (kPropGain);
        }));

    // The bridges clear to the column's colour, and each cap stands where its level puts it.
    const auto image = grab (window, juce::String ("channel-strip-") + (unitKind == kT16 ? "t16" : "talvern")
                                         + (openGL ? "-opengl" : "-2d"));
    ASSERT_TRUE (image.isValid());
    juce::Image bridgeImage;
    // The screen may lag behind the drawn frame, so the area is grabbed again until a corner pixel
    // shows the clear colour.
    ASSERT_TRUE (pumpMessagesUntil (
        [&]
        {
            bridgeImage = grabScreenArea (outputGL.getScreenBounds());
            return bridgeImage.getPixelAt (3, 3) == Rack_LookAndFeel::GetColour (53);
        }));

    const int h = bridgeImage.getHeight();
    // The cap's centre moves over the height less 62, from 31 above the bottom to 31 below the
    // top. With a height of 342, a value of 0.75 gives 280 x 0.75 + 31 = 241 from the bottom, or
    // row 101.
    const int capCentre = h - (int) ((float) (h - 62) * 0.75f + 31.0f);
    EXPECT_NE (bridgeImage.getPixelAt (30, capCentre - 15), Rack_LookAndFeel::GetColour (53)) << "the cap";
    EXPECT_EQ (bridgeImage.getPixelAt (3, capCentre - 15), Rack_LookAndFeel::GetColour (53)) << "beside the cap";
}

// The 2D drawing is tried with one unit kind; OpenGL is tried with both.
INSTANTIATE_TEST_SUITE_P (UnitsAndRenderers, Rack_ChannelRenderGuiTest,
                          ::testing::Values (std::make_tuple (Rack_ChannelRenderGuiTest::t16, true),
                                             std::make_tuple (Rack_ChannelRenderGuiTest::t16, false),
                                             std::make_tuple (Rack_ChannelRenderGuiTest::talvern, true)));
