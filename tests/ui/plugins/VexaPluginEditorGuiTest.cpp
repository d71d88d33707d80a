/*
 * Checks how a hosted plug-in gets its editor: through the maker the fixture installs, with the
 * knob mode and plug-in bar setting current when the editor is made. A plug-in without an editor
 * must receive neither.
 */
#include "tests/platform/PlatformTestAccess.h"
#include "platform/plugins/VexaHost.h"
#include "platform/services/ScopedInstall.h"
#include "tests/platform/VexaPluginFixtures.h"
#include "ui/plugins/VexaPluginEditor.h"

#include <gtest/gtest.h>

class VexaPluginEditorGuiTest : public ::testing::Test
{
protected:
    // The mode is static and would otherwise carry over into the next test.
    void TearDown() override { VexaHost::setEditKnobMode (0); }

    const ScopedInstall<VexaHost::EditorMaker> editorMaker { &VexaHost::setEditorMaker, &VexaPluginEditor::create };
};

TEST_F (VexaPluginEditorGuiTest, ShowsAnEditorOfTheDeclaredSizeAfterTheKnobMode)
{
    auto plugin = makePlugin();
    bool pluginBarDisabled = true;
    // Captures by reference, so changing the flag below alters what the next editor reads.
    const ScopedInstall reader (&VexaHost::setPluginBarSettingReader, [&] { return pluginBarDisabled; });
    VexaHost::setEditKnobMode (2);

    EXPECT_FALSE (testAccess (*plugin).getReceivedEditKnobMode().has_value());
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());

    ASSERT_NE (editor, nullptr);
    EXPECT_NE (dynamic_cast<VexaPluginEditor*> (editor.get()), nullptr);
    EXPECT_EQ (editor->getWidth(), 300);
    EXPECT_EQ (editor->getHeight(), 200);
    EXPECT_EQ (plugin->getActiveEditor(), editor.get());
    EXPECT_EQ (testAccess (*plugin).getReceivedEditKnobMode(), 2);
    EXPECT_EQ (testAccess (*plugin).getPluginBarSettingAtEditor(), true);

    // The editor shows on the desktop and draws.
    editor->addToDesktop (0);
    editor->setVisible (true);
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_EQ (image.getWidth(), 300);
    editor->removeFromDesktop();

    // A later mode does not reach the editor that is open; the next editor gets it.
    VexaHost::setEditKnobMode (1);
    pluginBarDisabled = false;
    // Returns the open editor, which the unique_ptr already owns; wrapping this result in a second
    // owner would delete it twice.
    EXPECT_EQ (plugin->createEditorIfNeeded(), editor.get());
    EXPECT_EQ (testAccess (*plugin).getReceivedEditKnobMode(), 2);

    // Destroy the old editor first: while it is active, createEditorIfNeeded returns that same
    // pointer, and reset would then delete the object it had just been given.
    editor.reset();
    EXPECT_EQ (plugin->getActiveEditor(), nullptr);
    editor.reset (plugin->createEditorIfNeeded());
    EXPECT_EQ (testAccess (*plugin).getReceivedEditKnobMode(), 1);
    EXPECT_EQ (testAccess (*plugin).getPluginBarSettingAtEditor(), false);
    editor.reset();
}

TEST_F (VexaPluginEditorGuiTest, PlugInWithoutEditorGetsNeitherEditorNorKnobMode)
{
    // Installed before makePlugin because the setting is also read at creation, as the first check
    // below expects.
    const ScopedInstall reader (&VexaHost::setPluginBarSettingReader, [] { return true; });
    auto plugin = makePlugin (R"({ "name": "Vexa Hidden", "uniqueId": "QXhd" })");

    EXPECT_EQ (testAccess (*plugin).getPluginBarSettingAtCreation(), true);
    EXPECT_FALSE (plugin->hasEditor());
    EXPECT_EQ (plugin->createEditorIfNeeded(), nullptr);
    EXPECT_FALSE (testAccess (*plugin).getReceivedEditKnobMode().has_value());
    EXPECT_FALSE (testAccess (*plugin).getPluginBarSettingAtEditor().has_value());
}
