/*
 * Draws mixer strip and master section blocks into images, for several mixer types, and checks
 * that each visible child with an area leaves a pixel unlike the plate behind it. A test loads a
 * session mixer, binds a block to one of its objects and passes the block to render, which puts it
 * on a backdrop, takes the snapshot and scans it. The session block has a fixture of its own so
 * that its list of types can be longer. Its test also compares the menu text before and after a
 * session name is set on the root.
 */
#include "ControlTestSupport.h"
#include "MasterBlocksFixture.h"

#include "model/CMxValueBuffer.h"
#include "platform/paths/Paths.h"
#include "ui/blocks/KorvalaAuxFader.h"
#include "ui/blocks/KorvalaMasterControlRoom.h"
#include "ui/blocks/KorvalaMasterCueRoutingComp.h"
#include "ui/blocks/KorvalaMasterCueSend.h"
#include "ui/blocks/KorvalaMasterInsertPrePost.h"
#include "ui/blocks/KorvalaMasterMeters.h"
#include "ui/blocks/KorvalaMasterSessionRecall.h"

namespace
{
/** A block on a dark plate like the section behind it, at the block's own size. */
class Backdrop : public juce::Component
{
public:
    // The block needs its final size before it gets here: the size is copied once and later
    // changes are not followed. The caller still owns the block.
    explicit Backdrop (juce::Component& block)
    {
        addAndMakeVisible (block);
        setSize (block.getWidth(), block.getHeight());
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff303236)); }
};

/** True when the area of the picture holds a pixel that differs from the plate. */
bool drawsOnPlate (const juce::Image& image, juce::Rectangle<int> area)
{
    // Must stay equal to the fill colour in Backdrop::paint. If only one of them changes,
    // untouched plate counts as drawing and a child that paints nothing passes.
    const juce::Colour plate (0xff303236);
    // A child that lies wholly outside the picture leaves an empty area, so the loops never run
    // and the answer is false.
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y) != plate)
                return true;

    return false;
}
/** True when the area of the picture holds a pixel within a few steps of a colour. */
bool showsColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);

            // Each channel may be off by at most 23 either way, so a red of 100 accepts 77 to 123.
            // All three channels must match in the same pixel.
            if (std::abs (pixel.getRed() - colour.getRed()) < 24 && std::abs (pixel.getGreen() - colour.getGreen()) < 24
                && std::abs (pixel.getBlue() - colour.getBlue()) < 24)
                return true;
        }

    return false;
}
} // namespace

class MasterBlocksRenderTest : public MasterBlocksTest, public ::testing::WithParamInterface<int>
{
protected:
    /** The block's picture, also written for people to look at; every child that should show draws something. */
    juce::Image render (juce::Component& block, const juce::String& name)
    {
        Backdrop backdrop (block);
        // The type in the name keeps the pictures of the parameter runs apart: "aux_fader" for
        // type 1 becomes "aux_fader_type1".
        const auto image = snapshotOf (backdrop, name + "_type" + juce::String (GetParam()));
        // Equal bounds mean one pixel per unit and no offset, which lets the loop below use a
        // child's bounds directly as picture coordinates.
        EXPECT_EQ (image.getBounds(), block.getLocalBounds()) << name;

        for (auto* child : block.getChildren())
        {
            if (child->isVisible() && ! child->getBounds().isEmpty())
            {
                EXPECT_TRUE (drawsOnPlate (image, child->getBounds())) << name << ": " << child->getName();
            }
        }

        return image;
    }
};

TEST_P (MasterBlocksRenderTest, AuxStripAndMasterSectionBlocks)
{
    const auto type = GetParam();
    auto& mixer = loadSessionMixer (type);
    auto& monitor = outputOfType (mixer, 6);
    auto& aux = child (mixer, kAuxBus, 0);
    EXPECT_EQ (aux.SetFloatValue (kPropFaderLevel, -10.0f, 0), kMxSuccess);
    EXPECT_EQ (aux.SetIntValue (kPropOutputDestination, 8, 0), type == kMixerTypeTalvern ? kMxSuccess : kMxErrProperty)
        << "only the Talvern's aux buses have an output of their own";
    const auto cue = juce::String (type == 1 ? "CUE " : "HP ");

    KorvalaAuxFader auxFader (&aux);
    render (auxFader, "aux_fader");

    KorvalaMasterMeters meters (&monitor);
    render (meters, "master_meters");

    EXPECT_EQ (monitor.SetFloatValue (kPropCRMonitorLevelTapered, 0.6f, 0), kMxSuccess);
    KorvalaMasterControlRoom controlRoom (&monitor);
    // Called by hand so that the block's update does not have to wait for the message loop to fire
    // the timer.
    controlRoom.timerCallback();
    render (controlRoom, "control_room");

    KorvalaMasterInsertPrePost prePost (&mixer);
    render (prePost, "insert_pre_post");

    KorvalaMasterCueRoutingComp routing (&outputOfType (mixer, 5, 0), 0, cue, "1");
    render (routing, "cue_routing");

    KorvalaMasterCueSend send (&aux, cue + "1", kPropHP1Bypass, kPropHP1SendLevelTapered);
    render (send, "cue_send");
}

/** The session block exists for every mixer type, mixer type 3 included. */
class SessionRecallRenderTest : public MasterBlocksRenderTest
{
};

TEST_P (SessionRecallRenderTest, CurrentAndNewSession)
{
    loadSessionMixer (GetParam());
    {
        KorvalaMasterSessionRecall recall (MixerServer::GetRoot());
        // The menu's text is empty here although the picture shows a placeholder, so the
        // placeholder can only be checked by its colour.
        EXPECT_EQ (recall.sessionMenu.getText(), "");
        const auto image = render (recall, "session_recall_new");
        // Trimming 20 pixels at the left and right and 3 at the top and bottom keeps the search
        // off the menu's edges.
        EXPECT_TRUE (showsColour (image, recall.sessionMenu.getBounds().reduced (20, 3),
                                  recall.sessionMenu.findColour (juce::ComboBox::textColourId)))
            << "\"- New Session -\" reads in the menu's own text colour";
    }

    const auto session = Paths::getDefaultSessionsFolder().getChildFile ("Evening Show.vexamix");
    session.replaceWithText ("<vexa_mixer_session/>");
    CMxValueBuffer name;
    CMxValueBuffer::PutString (name.data(), session.getFullPathName());
    // The root is given the full path, while the menu is expected to show the file name without
    // folder or extension.
    EXPECT_EQ (MixerServer::GetRoot()->SetPropertyValue (kPropSessionGetName, name.data(), 0), kMxSuccess);
    EXPECT_EQ (MixerServer::GetRoot()->SetBoolValue (kPropDirty, true, 0), kMxSuccess);

    // A new block is built after the name is set, so this checks what a block reads at its start,
    // not how it follows a change.
    KorvalaMasterSessionRecall recall (MixerServer::GetRoot());
    EXPECT_EQ (recall.sessionMenu.getText(), "Evening Show");
    render (recall, "session_recall");
}

// Each fixture needs its own line, because GoogleTest does not pass a base suite's values on to a
// derived one.
INSTANTIATE_TEST_SUITE_P (MixerTypes, MasterBlocksRenderTest, ::testing::Values (0, 1));
INSTANTIATE_TEST_SUITE_P (MixerTypes, SessionRecallRenderTest, ::testing::Values (0, 1, 3));
