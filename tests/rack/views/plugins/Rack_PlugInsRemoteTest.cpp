#include "tests/rack/RackTestAccess.h"
#include "MessagePump.h"
#include "TempHome.h"

#include "tests/rack/client/MixerProcess.h"
#include "tests/rack/client/RackHarness.h"
#include "tests/rack/views/SnapshotFile.h"

#include "mixer/plugins/CMxEffect.h"
#include "platform/paths/Paths.h"
#include "rack/client/Rack_MixerPaths.h"
#include "rack/client/Rack_Presets.h"
#include "rack/views/channel/Rack_ChannelHeader.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/plugins/Rack_PlugInContent.h"
#include "rack/views/plugins/Rack_PlugIns.h"
#include "rack/views/plugins/Rack_PlugInsViewport.h"
#include "rack/views/settings/Rack_Settings_Debug.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"
#include "rack/views/widgets/Rack_BlinkManager.h"
#include "rack/views/widgets/Rack_Images.h"

#include <gtest/gtest.h>

// The mixer runs in another process: the rack cannot reach its plug-ins, so it shows their icons, and the preset
// files are still kept by that mixer.
TEST (Rack_PlugInsRemoteTest, AMixerInAnotherProcessShowsIconsAndKeepsThePresetFiles)
{
    constexpr int remoteMs = 30000; // the other process answers slowly in a loaded, sanitized run
    TempHome home;
    ASSERT_TRUE (Paths::getSettingsFile ("QX Mixer Engine")
                     .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE "
                                       "name=\"MsecToWaitOnHWConnect\" val=\"0\"/></PROPERTIES>\n"));
    Rack_Images::CreateInstance();
    RackHarness rack;
    MixerProcess mixer (home.getHome());
    const int port = mixer.start (0);
    ASSERT_GT (port, 0);
    rack.start (port);
    ASSERT_TRUE (rack.waitUntilConnected (10000));
    ASSERT_FALSE (rack.client.IsServerInProcess());

    Rack_BlinkManager blinkManager;
    Rack_Presets presets (rack.client, rack.session);
    Rack_Document document (&rack.session, &rack.client, &rack.preferences, &blinkManager);
    document.presets = &presets;

    rack.session.SetEffectName (0, 0, "Vexa Delay", true);

    // The plug-in is shown by its icon, without an editor, and the zoom is hidden.
    Rack_PlugIns plugIns (document);
    plugIns.CreateComponents();
    plugIns.setBounds (0, 0, 1000, 700);
    plugIns.setVisible (true);
    Rack_ChannelHeader header (document);
    header.setBounds (0, 0, 1000, 60);
    document.selection.SetChannel (0);
    document.selection.SetInsert (0);
    document.selection.SetPage (Rack_Selection::kPagePlugInEdit);
    document.selection.NotifySelectionChanged();

    EXPECT_FALSE (testAccess (plugIns).GetEditorViewport()->isVisible());
    ASSERT_TRUE (testAccess (plugIns).GetIconViewport()->isVisible());
    EXPECT_EQ (testAccess (plugIns).GetIconViewport()->getBounds(), juce::Rectangle<int> (10, 10, 980, 680));
    auto* content = testAccess (plugIns).GetContent();
    auto* view = testAccess (*content).GetView (0, 0);
    ASSERT_NE (view, nullptr);
    EXPECT_EQ (view->GetPlugInName(), "Vexa Delay");
    EXPECT_EQ (view->GetInstance(), nullptr);
    EXPECT_EQ (view->GetEditor(), nullptr);
    EXPECT_EQ (view->getY(), 30);

    juce::Image image (juce::Image::ARGB, 1000, 60, true);
    juce::Graphics g (image);
    header.paintEntireComponent (g, false);
    EXPECT_FALSE (header.GetZoomSlider().isVisible());
    EXPECT_TRUE (testAccess (header).GetZoomLabel().isVisible());

    juce::Image page (juce::Image::ARGB, 1000, 700, true);
    juce::Graphics pageGraphics (page);
    plugIns.paintEntireComponent (pageGraphics, false);
    writeSnapshot (page, "plugin-page-remote-engine");

    // The page says why it shows a box where an editor would be, and the debug page that "KORVALA" opens this
    // program's mixer window, not the one of the mixer the rack follows.
    const auto& notice = testAccess (*content).GetNotice();
    EXPECT_TRUE (notice.isVisible());
    EXPECT_LT (notice.getBottom(), view->getY() + 1);
    EXPECT_EQ (notice.getText(), "The editors show where the mixer runs, in its own windows.");
    Rack_Settings_Debug debugPage (document);
    debugPage.setBounds (0, 0, 1440, 800);
    EXPECT_TRUE (testAccess (debugPage).GetKorvalaNote().isVisible());
    EXPECT_TRUE (testAccess (debugPage).GetKorvalaNote().getText().contains ("another program's mixer"))
        << testAccess (debugPage).GetKorvalaNote().getText();
    {
        juce::Image debugPicture (juce::Image::ARGB, 1440, 800, true);
        juce::Graphics g (debugPicture);
        g.fillAll (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::panelBackground));
        debugPage.paintEntireComponent (g, false);
        writeSnapshot (debugPicture, "debug-page-remote-engine");
    }

    // Preset files: saved, moved into a folder and deleted by the other process's mixer.
    const auto folder = CMxEffect::GetPresetsFolder ("Vexa Delay");
    const auto listHas = [&] (const juce::String& name)
    {
        Rack_FileList list;
        presets.GetInsertPresets (0, 0, list);
        bool locked = false;
        return presets.FindPreset ("Vexa Delay", name, locked);
    };

    // A slow mixer may answer requests sent before the plug-in was chosen after the rack's set was read back
    // (half a second); the mirror shows the plug-in again once the echo comes.
    const auto namePath = rack.client.mixerPaths.GetEffectValuePath (0, 0, kPropEffectName);
    ASSERT_TRUE (pumpMessagesUntil (
        [&]
        {
            Rack_FileList list;
            presets.GetInsertPresets (0, 0, list);
            return presets.GetCachedList ("Vexa Delay") != nullptr && rack.session.GetEffectName (0, 0) == "Vexa Delay"
                   && rack.client.setManager.GetPending (testAccess (rack.client).GetCurrentSocket(), namePath) == 0;
        },
        remoteMs))
        << "the mixer describes the presets of the plug-in it now holds";

    presets.SaveInsertPreset (0, 0, "Remote");
    ASSERT_TRUE (pumpMessagesUntil ([&] { return folder.getChildFile ("Remote.fxp").existsAsFile(); }, remoteMs));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return listHas ("Remote"); }, remoteMs));

    presets.MovePreset ("Vexa Delay", "Remote", "Far/Remote");
    ASSERT_TRUE (pumpMessagesUntil ([&] { return folder.getChildFile ("Far/Remote.fxp").existsAsFile(); }, remoteMs));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return listHas ("Far/Remote") && ! listHas ("Remote"); }, remoteMs));

    presets.SetInsertPreset (0, 0, "Far/Remote");
    EXPECT_EQ (presets.GetInsertPreset (0, 0), "Far/Remote");

    presets.DeletePreset ("Vexa Delay", "Far/Remote");
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! folder.getChildFile ("Far/Remote.fxp").exists(); }, remoteMs));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! listHas ("Far/Remote"); }, remoteMs));
}
