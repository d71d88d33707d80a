#pragma once

#include "ui/settings/VexaSettingsPanelBase.h"
#include "ui/settings/VexaTextButton.h"

/** The tab holder of the settings dialog ("Settings Tabs"): a row of toggling text buttons along the top, one per
    page, and the pages below it, only the current one visible. It owns its buttons and pages. */
class VexaSettingsTabbedComponent : public juce::Component, public juce::Button::Listener
{
public:
    VexaSettingsTabbedComponent();
    ~VexaSettingsTabbedComponent() override;

    /** Adds a page under a tab of a name, builds its controls and answers the tab's index. The first tab
        added is the current one. */
    int addTab (const juce::String& name, VexaSettingsPanelBase* page);

    /** Shows the page of a tab; an index beyond the last page is ignored. */
    void setCurrentTab (int index);

    /** The current page, or null when there is none. */
    VexaSettingsPanelBase* getCurrentPage() const;

    /** The number of tabs. */
    int getNumTabs() const noexcept { return pages.size(); }

    void buttonClicked (juce::Button* button) override;
    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    int currentTab = 0;
    juce::OwnedArray<VexaTextButton> buttons;
    juce::OwnedArray<VexaSettingsPanelBase> pages;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexaSettingsTabbedComponent)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The button of a tab, or null. */
    VexaTextButton* getTabButton (int index) const { return buttons[index]; }
};
