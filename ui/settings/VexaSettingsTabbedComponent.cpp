/*
 * Switches between settings pages by showing one and hiding the one before it. Buttons and pages
 * sit in two parallel arrays, so a tab's index must mean the same in both. A click arrives in
 * buttonClicked, which turns the button into an index for setCurrentTab, while resized shares the
 * top row among the buttons and gives the pages the space below.
 */
#include "ui/settings/VexaSettingsTabbedComponent.h"

#include "ui/look/VexaLookAndFeel.h"

namespace
{
constexpr int kTabRowY = 8;
constexpr int kTabRowHeight = 34;
constexpr int kPageTop = 42;
} // namespace

VexaSettingsTabbedComponent::VexaSettingsTabbedComponent()
    : juce::Component ("Settings Tabs")
{
}

VexaSettingsTabbedComponent::~VexaSettingsTabbedComponent()
{
    // Pages first, then the buttons.
    pages.clear();
    buttons.clear();
}

int VexaSettingsTabbedComponent::addTab (const juce::String& name, VexaSettingsPanelBase* page)
{
    auto* button = new VexaTextButton (name);
    button->setClickingTogglesState (true);
    button->addListener (this);
    addAndMakeVisible (button);

    // The page gets its parent before its controls are built, so a look-and-feel lookup made while
    // building goes up through this holder.
    addChildComponent (page);
    page->buildControls();
    page->setBounds (0, kPageTop, getWidth(), getHeight() - kPageTop);

    if (pages.isEmpty())
    {
        button->setToggleState (true, juce::dontSendNotification);
        page->setVisible (true);
    }

    buttons.add (button);
    pages.add (page);
    resized();
    return pages.size() - 1;
}

void VexaSettingsTabbedComponent::setCurrentTab (int index)
{
    // This also stops the -1 that indexOf gives for an unknown button.
    if (index < 0 || index >= pages.size())
        return;

    if (index != currentTab)
    {
        if (auto* button = buttons[currentTab])
            button->setToggleState (false, juce::dontSendNotification);

        if (auto* page = pages[currentTab])
            page->setVisible (false);

        pages[index]->setVisible (true);
        currentTab = index;
    }

    // Runs even when the tab is already current, because clicking a toggling button switches it
    // off and it must be lit again.
    buttons[index]->setToggleState (true, juce::dontSendNotification);
}

VexaSettingsPanelBase* VexaSettingsTabbedComponent::getCurrentPage() const
{
    return pages[currentTab];
}

void VexaSettingsTabbedComponent::buttonClicked (juce::Button* button)
{
    setCurrentTab (buttons.indexOf (static_cast<VexaTextButton*> (button)));
}

void VexaSettingsTabbedComponent::resized()
{
    juce::StretchableLayoutManager layout;
    juce::Array<juce::Component*> row;

    for (auto* button : buttons)
    {
        if (button->isVisible())
        {
            // In a holder 600 wide with three tabs each button asks for 200, and the manager
            // squeezes them into the 580 available.
            layout.setItemLayout (row.size(), 50, getWidth(), getWidth() / juce::jmax (1, buttons.size()));
            row.add (button);
        }
    }

    if (! row.isEmpty())
        layout.layOutComponents (row.getRawDataPointer(), row.size(), 10, kTabRowY, getWidth() - 20, kTabRowHeight,
                                 false, true);

    for (int i = 0; i < pages.size(); ++i)
        if (buttons[i]->isVisible())
            pages[i]->setBounds (0, kPageTop, getWidth(), getHeight() - kPageTop);
}

void VexaSettingsTabbedComponent::paint (juce::Graphics& g)
{
    if (auto* look = dynamic_cast<VexaLookAndFeel*> (&getLookAndFeel()))
        look->drawDialogBackground (g, getWidth(), getHeight());
}
