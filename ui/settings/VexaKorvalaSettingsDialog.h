#pragma once

#include "model/CMxObject.h"
#include "ui/settings/VexaKorvalaSettingsDialogLookAndFeel.h"
#include "ui/settings/VexaSettingsDialogBase.h"

class VexaKorvalaInterfacePanel;

/** The "Korvala Settings" window (content 522 x 574) with the tabs "Interface", "Outputs" and "Korvala". Its close
    button runs the application's "Close Settings Window" command, which stores its position and deletes it;
    Escape only hides it. */
class VexaKorvalaSettingsDialog : public VexaSettingsDialogBase
{
public:
    /** The application command that closes (deletes) the settings window. */
    static constexpr int closeSettingsWindowCommand = 0x4001;

    /** A hidden window; with a command manager the close button runs its "Close Settings Window" command and its
        key mappings work in the window, without one the close button hides the window. */
    explicit VexaKorvalaSettingsDialog (juce::ApplicationCommandManager* commandManager);
    ~VexaKorvalaSettingsDialog() override;

    void closeButtonPressed() override;

    /** Adds the three pages, bound to the root's first unit; true when done. */
    bool createContent() override;

    /** The root's device list changed: the Interface page selects its unit again in a rebuilt chooser. */
    void deviceListChanged();

private:
    VexaKorvalaSettingsDialogLookAndFeel look;
    DMixer::CMxObject* firstMixer = nullptr;
    VexaKorvalaInterfacePanel* interfacePanel = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexaKorvalaSettingsDialog)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    VexaKorvalaInterfacePanel* getInterfacePanel() const noexcept { return interfacePanel; }
};
