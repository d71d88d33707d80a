/*
 * Sets up the settings window and its three tabs, and passes device list changes on to the
 * Interface page. createContent looks up the root and its first unit once and hands them to the
 * pages.
 */
#include "ui/settings/VexaKorvalaSettingsDialog.h"

#include "engine/MixerServer.h"
#include "model/CMxBase.h"
#include "ui/settings/VexaKorvalaInterfacePanel.h"
#include "ui/settings/VexaKorvalaKorvalaPanel.h"
#include "ui/settings/VexaKorvalaOutputsPanel.h"

VexaKorvalaSettingsDialog::VexaKorvalaSettingsDialog (juce::ApplicationCommandManager* commandManager)
    : VexaSettingsDialogBase ("Korvala Settings", 522, 574, commandManager)
{
    setLookAndFeel (&look);
}

VexaKorvalaSettingsDialog::~VexaKorvalaSettingsDialog()
{
    // The pages use the window's look-and-feel: they go first.
    clearContentComponent();
    // The look is a member and is destroyed after this body, so the window must stop pointing to
    // it here.
    setLookAndFeel (nullptr);
}

void VexaKorvalaSettingsDialog::closeButtonPressed()
{
    // Without a command that closes the window, the close button only hides it.
    if (commands == nullptr || ! commands->invokeDirectly (closeSettingsWindowCommand, false))
        VexaSettingsDialogBase::closeButtonPressed();
}

bool VexaKorvalaSettingsDialog::createContent()
{
    VexaSettingsDialogBase::createContent();

    auto* root = MixerServer::GetRoot();
    firstMixer = root != nullptr ? root->FindChild (kMixer, 0) : nullptr;

    // Kept for deviceListChanged, which may run before the pages exist and therefore tests for
    // null.
    interfacePanel = new VexaKorvalaInterfacePanel (firstMixer);
    addTab ("Interface", interfacePanel);
    addTab ("Outputs", new VexaKorvalaOutputsPanel (root));
    addTab ("Korvala", new VexaKorvalaKorvalaPanel (firstMixer));
    return true;
}

void VexaKorvalaSettingsDialog::deviceListChanged()
{
    if (interfacePanel != nullptr)
        interfacePanel->refreshDeviceSelector();
}
