#pragma once

#include "tests/ui/UiTestAccess.h"
#include "ControlTestSupport.h"

#include "platform/services/ScopedInstall.h"
#include "tests/mixer/EngineTestFixture.h"
#include "ui/PluginWindow.h"
#include "ui/binding/MixerBlockComponent.h"
#include "ui/blocks/BlockSupport.h"
#include "ui/blocks/KorvalaInputFader.h"
#include "ui/blocks/KorvalaInputSendRoutingComp.h"
#include "ui/look/VexaLookAndFeel.h"
#include "ui/names/ChannelNames.h"
#include "ui/window/InputSectionComponent.h"
#include "ui/window/InputStripComponent.h"
#include "ui/window/InputStripViewport.h"
#include "ui/window/KorvalaWindow.h"
#include "ui/window/KorvalaWindowManager.h"
#include "ui/window/MainKorvalaComponent.h"
#include "ui/window/MainKorvalaComponentBoundsConstrainer.h"
#include "ui/window/MasterSection.h"
#include "ui/window/MixerTabbedSelector.h"

#include <optional>

/** The mixer engine over simulated units with the program's look, undo manager and settings file, and a window
    manager as the application has one, for tests of the mixer window. */
class MixerWindowTest : public EngineTest
{
public:
    void SetUp() override
    {
        EngineTest::SetUp();
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
        blockUndo.emplace (&MixerBlockComponent::setUndoManager, &undo);
        app->destinationNamer = [] (int mixerTypeId, bool stereo, int destination)
        { return getOutputDestinationName (mixerTypeId, stereo, destination, false); };
        settings = std::make_unique<juce::PropertiesFile> (home.getHome().getChildFile ("Tolvane.ini"),
                                                           juce::PropertiesFile::Options());
        windows = std::make_unique<KorvalaWindowManager> (nullptr, [this] { return settings.get(); });
    }

    void TearDown() override
    {
        windows.reset();
        PluginWindow::CloseAll();
        undo.clearUndoHistory();
        EngineTest::TearDown();
        blockUndo.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        pumpPendingMessages();
    }

    /** Starts the engine over units of one device kind (hardware ids from 32768 up). */
    void startUnits (uint32_t deviceKind, int count)
    {
        std::vector<SimulationScenario::Unit> units;

        for (int i = 0; i < count; ++i)
            units.push_back (makeUnit (32768 + (uint64_t) i, deviceKind));

        setUnits (units);
        start();
        tickSecond();
        ASSERT_EQ ((int) mixers().size(), count);
    }

    KorvalaWindow& openWindow()
    {
        windows->createMixerWindow();
        auto* window = testAccess (*windows).getMixerWindow();
        EXPECT_NE (window, nullptr);
        return *window;
    }

    /** One unit's mixer window, 900 pixels wide and scrolled to its first strips, so that its last strips lie
        beyond the input viewport's right edge. */
    KorvalaWindow& openNarrowWindow()
    {
        startUnits (kTalvern, 1);
        auto& window = openWindow();
        window.setSize (900, window.getHeight());
        testAccess (window.getMainComponent()).getInputViewport().setViewPosition (0, 0);
        return window;
    }

    /** The window's picture at its real size, also written to KORVALA_SNAPSHOT_DIR for people to look at. */
    static juce::Image pictureOf (juce::Component& window, const juce::String& name)
    {
        const auto image = window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f);

        if (const auto* folder = std::getenv ("KORVALA_SNAPSHOT_DIR"))
        {
            const auto file = juce::File (folder).getChildFile (name + ".png");
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat().writeImageToStream (image, out);
        }

        return image;
    }

    static CMxBase& mixerAt (int index) { return *root().CMxBase::FindChild (kMixer, index); }

    /** The strips of the window's input section that show. */
    static std::vector<InputStripComponent*> visibleStrips (KorvalaWindow& window)
    {
        std::vector<InputStripComponent*> shown;
        auto& section = window.getMainComponent().getInputSection();

        for (int i = 0; i < testAccess (section).getNumStrips(); ++i)
            if (testAccess (section).getStrip (i)->isVisible())
                shown.push_back (testAccess (section).getStrip (i));

        return shown;
    }

    VexaLookAndFeel look;
    std::unique_ptr<juce::PropertiesFile> settings;
    std::unique_ptr<KorvalaWindowManager> windows;
    std::optional<ScopedInstall<juce::UndoManager*>> blockUndo;
};
