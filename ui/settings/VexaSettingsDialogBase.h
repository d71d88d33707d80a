#pragma once

#include "ui/settings/VexaSettingsTabbedComponent.h"
#include "ui/window/WindowFitter.h"

#include <optional>

/** A settings window: a document window with a minimise and a close button whose content is a tab holder of a
    fixed size. The window starts hidden; Escape and the close button hide it (the window stays alive). While it
    has the focus the application's key mappings work. It keeps inside the work area of its display, frame
    included: where the content at its size would not fit, it is drawn smaller. Message thread only. */
class VexaSettingsDialogBase : public juce::DocumentWindow, public juce::KeyListener
{
public:
    /** A hidden window of a title and content size; with a command manager its key mappings work in the window. */
    VexaSettingsDialogBase (const juce::String& title, int contentWidth, int contentHeight,
                            juce::ApplicationCommandManager* commandManager);
    ~VexaSettingsDialogBase() override;

    /** Hides the window. */
    void closeButtonPressed() override;

    /** Creates the tab holder at the content size as the owned content; true when done. */
    virtual bool createContent();

    /** Places the window at a position of its own area (centred in the main display's work area when none) inside
        the work area of its display, frame included, drawing the content smaller where it would not fit. */
    void placeInWorkArea (std::optional<juce::Point<int>> position);

    /** Escape hides the window and Tab in the window itself enters its controls (true); other keys are not
        handled here. */
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    bool keyPressed (const juce::KeyPress& key) override;

    /** Tab and Shift+Tab show a ring on the control they move the focus to (FocusRingTraverser). */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    /** Adds a page as a tab; -1 without a tab holder. */
    int addTab (const juce::String& name, VexaSettingsPanelBase* page);

    /** The current page, or null. */
    juce::Component* getCurrentPage() const;

protected:
    juce::ApplicationCommandManager* const commands;

private:
    VexaSettingsTabbedComponent* tabHolder = nullptr;
    const int contentWidth;
    const int contentHeight;
    float contentScale = 1.0f;
    WindowFitter fitter { *this, [this] { placeInWorkArea (getPosition()); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexaSettingsDialogBase)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The scale the content is drawn at: 1, or less where the window would not fit at its size. */
    float getContentScale() const noexcept { return contentScale; }
    /** The tab holder, or null before createContent. */
    VexaSettingsTabbedComponent* getTabHolder() const noexcept { return tabHolder; }
};
