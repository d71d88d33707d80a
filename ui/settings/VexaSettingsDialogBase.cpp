#include "ui/settings/VexaSettingsDialogBase.h"

#include "ui/look/FocusRingTraverser.h"

VexaSettingsDialogBase::VexaSettingsDialogBase (const juce::String& title, int width, int height,
                                                juce::ApplicationCommandManager* commandManager)
    : juce::DocumentWindow (title, juce::Colour (0xff000000),
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, true)
    , commands (commandManager)
    , contentWidth (width)
    , contentHeight (height)
{
    setOpaque (true);
    setVisible (false);
    setTitleBarHeight (24);
    setDropShadowEnabled (true);

    if (commands != nullptr)
        addKeyListener (commands->getKeyMappings());

    addKeyListener (this);
    lookAndFeelChanged();
}

VexaSettingsDialogBase::~VexaSettingsDialogBase()
{
    removeKeyListener (this);

    if (commands != nullptr)
        removeKeyListener (commands->getKeyMappings());

    clearContentComponent();
}

void VexaSettingsDialogBase::closeButtonPressed()
{
    setVisible (false);
}

bool VexaSettingsDialogBase::createContent()
{
    auto* holder = new VexaSettingsTabbedComponent();
    setContentComponentSize (contentWidth, contentHeight);
    setContentOwned (holder, false);
    holder->setBounds (getContentComponentBorder().subtractedFrom (getLocalBounds()));
    tabHolder = holder;
    return true;
}

bool VexaSettingsDialogBase::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (FocusRingTraverser::enterFromWindow (*this, key))
        return true;

    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;

    setVisible (false);
    return true;
}

bool VexaSettingsDialogBase::keyPressed (const juce::KeyPress& key)
{
    return keyPressed (key, this);
}

int VexaSettingsDialogBase::addTab (const juce::String& name, VexaSettingsPanelBase* page)
{
    if (tabHolder == nullptr)
    {
        delete page;
        return -1;
    }

    return tabHolder->addTab (name, page);
}

juce::Component* VexaSettingsDialogBase::getCurrentPage() const
{
    return tabHolder != nullptr ? tabHolder->getCurrentPage() : nullptr;
}

std::unique_ptr<juce::ComponentTraverser> VexaSettingsDialogBase::createKeyboardFocusTraverser()
{
    return std::make_unique<FocusRingTraverser>();
}
