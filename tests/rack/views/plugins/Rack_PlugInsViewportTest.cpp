/*
 * Checks how viewports open, close and scale the editors of one simulated plug-in. The registry of
 * instances, the plug-in manager and the remembered scales are shared by the whole process, so the
 * fixture resets them around each test. An instance is registered before a viewport may open its
 * editor, and its editors are closed before it is deleted.
 */
#include "tests/rack/RackTestAccess.h"
#include "MessagePump.h"
#include "TempHome.h"

#include "mixer/plugins/AudioPluginInstanceRegistry.h"
#include "mixer/plugins/MixerPluginManager.h"
#include "mixer/plugins/PluginEditorHolder.h"
#include "platform/plugins/VexaHost.h"
#include "rack/views/plugins/BlankAudioProcessorEditor.h"
#include "rack/views/plugins/PlugInsViewport.h"
#include "ui/plugins/VexaPluginEditor.h"
#include "platform/services/ScopedInstall.h"

#include <gtest/gtest.h>

namespace
{
/** A simulated plug-in, registered as the insert chains register theirs, and viewports ready for editors. */
class Rack_PlugInsViewportTest : public ::testing::Test
{
protected:
    Rack_PlugInsViewportTest()
    {
        MixerPluginManager::deleteInstance();
        PlugInsViewport::TestAccess::clearStoredScales();
        plugin = MixerPluginManager::getInstance()->CreatePluginByName ("EQ");
        // addEditor opens nothing for an instance that is not registered, as the end of the first
        // test shows.
        AudioPluginInstanceRegistry::registerInstance (plugin.get());

        for (auto* viewport : { &first, &second })
        {
            viewport->setBounds (0, 0, 1000, 700);
            viewport->createScrollArea();
        }
    }

    ~Rack_PlugInsViewportTest() override
    {
        // The order is binding: editors refer to the instance and go first, the registry drops the
        // pointer while it is still valid, and the instance is released before the manager that
        // created it.
        PluginEditorHolder::closeEditorsFor (plugin.get());
        AudioPluginInstanceRegistry::unregisterInstance (plugin.get());
        plugin.reset();
        MixerPluginManager::deleteInstance();
        PlugInsViewport::TestAccess::clearStoredScales();
    }

    TempHome home;
    const ScopedInstall<VexaHost::EditorMaker> editorMaker { &VexaHost::setEditorMaker, &VexaPluginEditor::create };
    PluginInstancePtr plugin;
    PlugInsViewport first, second;
};
} // namespace

TEST_F (Rack_PlugInsViewportTest, AnInstanceHasOneRealEditorAndGoesFromEveryViewportBeforeItIsDeleted)
{
    ASSERT_NE (plugin, nullptr);
    // The order of these calls decides who gets the real editor: the first viewport takes it, and
    // the second finds it in use and shows a placeholder.
    first.addEditor (plugin.get());
    second.addEditor (plugin.get());
    ASSERT_EQ (first.getNumEditors(), 1);
    ASSERT_EQ (second.getNumEditors(), 1);
    EXPECT_EQ (plugin->getActiveEditor(), first.getEditor (0));

    auto* blank = dynamic_cast<BlankAudioProcessorEditor*> (second.getEditor (0));
    ASSERT_NE (blank, nullptr) << "the second viewport shows a placeholder";
    EXPECT_EQ (blank->getBounds().getWidth(), 500);
    EXPECT_EQ (blank->GetText(), "\"EQ\" IS OPEN IN ANOTHER EDITOR.");

    // Closing goes by instance, not by viewport, so the placeholder disappears together with the
    // real editor.
    PluginEditorHolder::closeEditorsFor (plugin.get());
    EXPECT_EQ (first.getNumEditors(), 0);
    EXPECT_EQ (second.getNumEditors(), 0);
    EXPECT_EQ (plugin->getActiveEditor(), nullptr) << "the instance forgot its editor";

    // Once closed, the next viewport gets the real editor again; an unregistered instance gets nothing.
    second.addEditor (plugin.get());
    EXPECT_EQ (plugin->getActiveEditor(), second.getEditor (0));
    PluginEditorHolder::closeAllEditors();
    EXPECT_EQ (second.getNumEditors(), 0);

    AudioPluginInstanceRegistry::unregisterInstance (plugin.get());
    first.addEditor (plugin.get());
    EXPECT_EQ (first.getNumEditors(), 0);
}

TEST_F (Rack_PlugInsViewportTest, EditorsAreCentredAndScaledByThePlugInsRememberedZoom)
{
    auto file = std::make_unique<juce::PropertiesFile> (home.getHome().getChildFile ("scales.xml"),
                                                        juce::PropertiesFile::Options());
    // The entries cover a repeated name, a scale of 0, a scale too large to accept and an empty
    // name. Refused scales read as 1.0.
    file->setValue (
        "PlugIns_Viewport_Session_Data",
        juce::parseXML ("<PlugIns_Viewport_Session_Data><PlugIn_Scale plugin=\"Vexa EQ\" scale=\"1.5\"/>"
                        "<PlugIn_Scale plugin=\"Vexa EQ\" scale=\"3\"/><PlugIn_Scale plugin=\"Zero\" scale=\"0\"/>"
                        "<PlugIn_Scale plugin=\"Huge\" scale=\"9\"/><PlugIn_Scale plugin=\"\" scale=\"2\"/>"
                        "</PlugIns_Viewport_Session_Data>")
            .get());
    PlugInsViewport::loadSessionData (*file);
    EXPECT_EQ (PlugInsViewport::getStoredScale ("Vexa EQ"), 1.5) << "the first of two entries counts";
    EXPECT_EQ (PlugInsViewport::getStoredScale ("Zero"), 1.0) << "a scale that cannot be divided by";
    EXPECT_EQ (PlugInsViewport::getStoredScale ("Huge"), 1.0);

    juce::Slider slider;
    first.setScaleSlider (&slider);
    first.addEditor (plugin.get());
    ASSERT_EQ (first.getNumEditors(), 1);
    const int width = first.getEditor (0)->getWidth(), height = first.getEditor (0)->getHeight();
    const int bar = first.getLookAndFeel().getDefaultScrollbarWidth();
    EXPECT_EQ (slider.getValue(), 1.5) << "the slider shows the first editor's scale";

    auto shown = testAccess (first).getShownBounds (0);
    // The scaled width is rounded to the nearest pixel: 333 * 1.5 = 499.5 becomes 500.
    EXPECT_EQ (shown.getWidth(), (int) (width * 1.5 + 0.5));
    // Centring leaves out the scroll bar: with a bar of 8 and an editor shown 600 wide, x is (1000
    // - 8 - 600) / 2 = 196.
    EXPECT_EQ (shown.getX(), (1000 - bar - shown.getWidth()) / 2);
    EXPECT_EQ (shown.getY(), PlugInsViewport::topMargin);

    // The synchronous notification rescales the editor before the next line reads its bounds.
    slider.setValue (2.0, juce::sendNotificationSync);
    shown = testAccess (first).getShownBounds (0);
    EXPECT_EQ (shown.getWidth(), width * 2);
    EXPECT_EQ (shown.getHeight(), height * 2);
    EXPECT_EQ (first.getContentSize(), juce::Point<int> (width * 2, 24 + height * 2 + 24));

    // An editor wider than the view starts at the horizontal offset.
    first.setSize (width, 700);
    // The view is now as wide as the unscaled editor, which is shown at twice that width. Centring
    // would give a negative x, so it is held at 0.
    EXPECT_EQ (testAccess (first).getShownBounds (0).getX(), 0);

    PlugInsViewport::saveSessionData (*file);
    // Without clearing, the 2.0 could come from memory and not from the file.
    PlugInsViewport::TestAccess::clearStoredScales();
    PlugInsViewport::loadSessionData (*file);
    EXPECT_EQ (PlugInsViewport::getStoredScale ("Vexa EQ"), 2.0);

    // Reading a file without the value changes nothing.
    juce::PropertiesFile empty (home.getHome().getChildFile ("empty.xml"), juce::PropertiesFile::Options());
    PlugInsViewport::loadSessionData (empty);
    EXPECT_EQ (PlugInsViewport::getStoredScale ("Vexa EQ"), 2.0);

    // The slider is local and is destroyed before the fixture's viewport, so the viewport must let
    // go of it here.
    first.setScaleSlider (nullptr);
}
