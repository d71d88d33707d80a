/*
 * Builds a window around a tab holder and fits both to the screen's work area. Pages can be added
 * only after createContent has made the holder, and placeInWorkArea then sets the scale, size and
 * position in that order. The holder keeps its full content size and is shrunk by a transform
 * alone, so the layout of its pages does not depend on the scale. The window owns the content, the
 * content deletes the holder, and tabHolder merely points at it.
 */
#include "ui/settings/VexaSettingsDialogBase.h"

#include "ui/look/FocusRingTraverser.h"

#include <cmath>

namespace
{
/** The window's content: the tab holder, drawn at the window's content scale, which it owns. */
class ScaledSettingsContent : public juce::Component
{
public:
    ~ScaledSettingsContent() override { deleteAllChildren(); }
};
} // namespace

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

    // JUCE asks the listener added last first, so this window sees Escape and Tab before the
    // command mappings do.
    addKeyListener (this);
    lookAndFeelChanged();
}

VexaSettingsDialogBase::~VexaSettingsDialogBase()
{
    removeKeyListener (this);

    if (commands != nullptr)
        removeKeyListener (commands->getKeyMappings());

    // Deletes the content and its pages while this class's members still exist; the base
    // destructor would do it only after they are gone.
    clearContentComponent();
}

void VexaSettingsDialogBase::closeButtonPressed()
{
    setVisible (false);
}

bool VexaSettingsDialogBase::createContent()
{
    auto* content = new ScaledSettingsContent();
    auto* holder = new VexaSettingsTabbedComponent();
    holder->setBounds (0, 0, contentWidth, contentHeight);
    content->addAndMakeVisible (holder);
    content->setSize (contentWidth, contentHeight);
    setContentOwned (content, true);
    tabHolder = holder;
    return true;
}

void VexaSettingsDialogBase::placeInWorkArea (std::optional<juce::Point<int>> position)
{
    const auto* main = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const auto near = position.has_value() ? juce::Rectangle<int> (position->x, position->y, 1, 1)
                                           : (main != nullptr ? main->userArea : juce::Rectangle<int>());
    const auto area = fitter.getClientArea (near);

    // With no usable area there is nothing to fit to, so size, scale and position stay as they
    // are.
    if (area.isEmpty())
        return;

    if (auto* content = getContentComponent(); content != nullptr && tabHolder != nullptr)
    {
        const auto border = getContentComponentBorder();
        // Worked out from the full size each time, so the content grows back when room returns.
        // For a content height of 800 with 600 rows left inside the frame, the scale is at most
        // 0.75; it does not exceed 1.
        contentScale = juce::jmin (1.0f, (float) (area.getWidth() - border.getLeftAndRight()) / (float) contentWidth,
                                   (float) (area.getHeight() - border.getTopAndBottom()) / (float) contentHeight);
        tabHolder->setTransform (juce::AffineTransform::scale (contentScale));
        setContentComponentSize ((int) std::ceil ((float) contentWidth * contentScale),
                                 (int) std::ceil ((float) contentHeight * contentScale));
    }

    // The bounds are read after the content has been resized, so centring uses the new window
    // size.
    const auto bounds =
        position.has_value() ? getBounds().withPosition (*position) : getBounds().withCentre (area.getCentre());
    setBounds (fitter.fit (bounds));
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
        // The page is taken over even on failure, so a caller must not use or delete it after a
        // -1.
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
