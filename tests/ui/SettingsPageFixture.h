#pragma once

#include "tests/platform/PlatformTestAccess.h"
#include "BlockTestFixture.h"

#include "model/ApplicationServices.h"
#include "model/CMxValueBuffer.h"
#include "ui/settings/VexaKorvalaInterfacePanel.h"
#include "ui/settings/VexaKorvalaKorvalaPanel.h"
#include "ui/settings/VexaKorvalaOutputsPanel.h"
#include "ui/settings/VexaKorvalaSettingsDialogLookAndFeel.h"
#include "ui/settings/VexaSettingsTabbedComponent.h"
#include "platform/services/ScopedInstall.h"

#include <optional>

/** Application services with a settings file of their own, for the pages that read application settings. */
class SettingsFileServices : public ApplicationServices
{
public:
    explicit SettingsFileServices (const juce::File& file)
        : settings (file, juce::PropertiesFile::Options())
    {
    }

    juce::PropertiesFile* getSettings() override { return &settings; }

    juce::PropertiesFile settings;
};

/** Settings pages over simulated units, each in a tab holder of the settings window's size and look, as the
    dialog holds them (without a window). */
class SettingsPageTest : public BlockTest
{
protected:
    void SetUp() override
    {
        BlockTest::SetUp();
        services.emplace (&ApplicationServices::install,
                          std::make_unique<SettingsFileServices> (home.getHome().getChildFile ("Tolvane.settings")));
        holder = std::make_unique<VexaSettingsTabbedComponent>();
        holder->setLookAndFeel (&look);
        holder->setSize (522, 574);
    }

    void TearDown() override
    {
        holder.reset();
        services.reset();
        BlockTest::TearDown();
    }

    /** The application settings of the test. */
    juce::PropertiesFile& settings() { return *ApplicationServices::get().getSettings(); }

    /** Adds the three pages as the dialog does, bound to the root's first unit. */
    void addPages()
    {
        auto* first = root().CMxBase::FindChild (kMixer, 0);
        interfacePage = new VexaKorvalaInterfacePanel (first);
        holder->addTab ("Interface", interfacePage);
        outputsPage = new VexaKorvalaOutputsPanel (&root());
        holder->addTab ("Outputs", outputsPage);
        korvalaPage = new VexaKorvalaKorvalaPanel (first);
        holder->addTab ("Korvala", korvalaPage);
    }

    /** Chooses an item of a box as a user does and waits until its listeners ran. */
    static void choose (juce::ComboBox& box, int itemId)
    {
        box.setSelectedId (itemId);
        deliverPostedMessages();
    }

    /** The texts and ids of a box's items. */
    static std::vector<std::pair<juce::String, int>> itemsOf (const juce::ComboBox& box)
    {
        std::vector<std::pair<juce::String, int>> items;

        for (int i = 0; i < box.getNumItems(); ++i)
            items.emplace_back (box.getItemText (i), box.getItemId (i));

        return items;
    }

    /** The prompts asked since the test's prompt service was installed. */
    static const std::vector<ScriptedPromptService::Record>& prompts()
    {
        return testAccess (dynamic_cast<ScriptedPromptService&> (PromptService::get())).getRecords();
    }

    static ScriptedPromptService& scriptedPrompts()
    {
        return dynamic_cast<ScriptedPromptService&> (PromptService::get());
    }

    /** Renames a unit. */
    static void rename (CMxBase& unit, const juce::String& name)
    {
        CMxValueBuffer buffer;
        CMxValueBuffer::PutString (buffer.data(), name);
        EXPECT_EQ (unit.SetPropertyValue (kPropDeviceName, buffer.data(), 0), kMxSuccess);
    }

    /** A unit's name. */
    static juce::String nameOf (CMxBase& unit)
    {
        CMxValueBuffer buffer;
        unit.GetPropertyValue (kPropDeviceName, buffer.data());
        return CMxValueBuffer::GetString (buffer.data());
    }

    VexaKorvalaSettingsDialogLookAndFeel look;
    std::unique_ptr<VexaSettingsTabbedComponent> holder;
    VexaKorvalaInterfacePanel* interfacePage = nullptr;
    VexaKorvalaOutputsPanel* outputsPage = nullptr;
    VexaKorvalaKorvalaPanel* korvalaPage = nullptr;
    std::optional<ScopedInstall<std::unique_ptr<ApplicationServices>>> services;
};
