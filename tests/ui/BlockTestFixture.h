#pragma once

#include "ControlTestSupport.h"
#include "platform/services/ScopedInstall.h"
#include "MessagePump.h"

#include "tests/mixer/InputTestFixture.h"
#include "ui/PluginWindow.h"
#include "ui/binding/MixerBlockComponent.h"
#include "ui/names/ChannelNames.h"

#include <optional>

/** A running model over simulated units, with the mixer window's undo manager, for tests of the strip blocks:
    mixers come from the default sessions of their type, over a plugged-in unit that records the driver calls. */
class BlockTest : public InputTest
{
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        blockUndo.emplace (&MixerBlockComponent::setUndoManager, &undoManager);
        ScopedEngineServices::change (
            [] (EngineServices& services)
            {
                services.destinationNamer = [] (int mixerTypeId, bool stereo, int destination)
                { return getOutputDestinationName (mixerTypeId, stereo, destination, false); };
            });
    }

    void TearDown() override
    {
        blockUndo.reset();
        undoManager.clearUndoHistory();
        PluginWindow::CloseAll();
        InputTest::TearDown();
    }

    /** The mixer of a type on its own unit (types 0, 1 and 3 have templates). */
    CMxMixer& mixerOfType (int mixerTypeId) { return loadTemplate (mixerTypeId, 32768 + (uint64_t) mixerTypeId); }

    /** The first input of a mixer whose I/O type is the one asked for; fails the test when there is none. */
    static CMxInput& firstInputOfIOType (CMxMixer& mixer, int ioType)
    {
        for (int i = 0; i < mixer.NumChildrenOfType (kInput); ++i)
            if (mixer.FindChild (kInput, i)->GetIntValue (kPropIOType) == ioType)
                return input (mixer, i);

        ADD_FAILURE() << "no input of I/O type " << ioType;
        return input (mixer, 0);
    }

    /** Clicks a button as a user would (a toggling button flips first) and waits until its listeners ran. */
    static void click (juce::Button& button)
    {
        struct Seen : juce::Button::Listener
        {
            void buttonClicked (juce::Button*) override { clicked = true; }
            bool clicked = false;
        } seen;

        button.addListener (&seen);
        button.triggerClick();
        EXPECT_TRUE (pumpMessagesUntil ([&] { return seen.clicked; })) << button.getName();
        button.removeListener (&seen);
    }

    /** Delivers every message posted so far (asynchronous combo-box changes among them). */
    static void deliverPostedMessages()
    {
        auto delivered = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([delivered] { *delivered = true; });
        EXPECT_TRUE (pumpMessagesUntil ([delivered] { return *delivered; }));
    }

    /** The picture of a block on its strip's background (the light upper plates, or the dark fader plate when
        lower), as KORVALA_SNAPSHOT_DIR receives it. */
    static juce::Image renderOnStrip (juce::Component& block, const juce::String& name, bool lower = false)
    {
        struct Plate : juce::Component
        {
            void paint (juce::Graphics& g) override
            {
                const auto background =
                    juce::Filmstrip::fromArtwork ("input_strip_background.png", 75, 809)->getFrame (0);
                g.drawImageAt (background, 0, lower ? getHeight() - background.getHeight() : -100);
            }

            bool lower = false;
        } plate;

        plate.lower = lower;
        plate.setSize (juce::jmax (75, block.getWidth()), juce::jmax (1, block.getHeight()));
        auto* previousParent = block.getParentComponent();
        const auto previousPosition = block.getPosition();
        plate.addAndMakeVisible (block);
        block.setTopLeftPosition (0, 0);
        const auto picture = snapshotOf (plate, name);
        plate.removeChildComponent (&block);

        if (previousParent != nullptr)
            previousParent->addChildComponent (block);

        block.setTopLeftPosition (previousPosition);
        return picture;
    }

    /** The ids and texts of a menu's items (a sub-menu as its title), separators as "-". */
    static std::vector<std::pair<int, juce::String>> itemsOf (const juce::PopupMenu& menu)
    {
        std::vector<std::pair<int, juce::String>> items;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            items.emplace_back (item.itemID, item.isSeparator ? juce::String ("-") : item.text);
        }

        return items;
    }

    /** The menu item with an id; fails the test when there is none. */
    static const juce::PopupMenu::Item* findItem (const juce::PopupMenu& menu, int itemId)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (it.getItem().itemID == itemId)
                return &it.getItem();

        ADD_FAILURE() << "no item " << itemId;
        return nullptr;
    }

    juce::UndoManager undoManager;
    std::optional<ScopedInstall<juce::UndoManager*>> blockUndo;
};
