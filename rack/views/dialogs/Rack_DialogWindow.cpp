#include "Rack_DialogWindow.h"

#include "rack/views/bridges/Rack_FaderBridge.h"
#include "rack/views/bridges/Rack_MeterBridge_OpenGL.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"
#include "ui/prompt/AsyncModal.h"

#include <cstring>

namespace
{
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
        return false;

    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    const auto rowBytes = (size_t) (da.width * da.pixelStride);

    for (int y = 0; y < da.height; ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), rowBytes) != 0)
            return false;

    return true;
}
} // namespace

Rack_DialogWindow::Rack_DialogWindow (juce::Component& ownerComponent, const juce::String& title,
                                      juce::Rectangle<int> panelBounds)
    : juce::DialogWindow (juce::String(), Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::dimming), true, false)
    , owner (ownerComponent)
    , ownerAlive (&ownerComponent)
    , titleStrip (title.toUpperCase())
{
    setLookAndFeel (&owner.getLookAndFeel());
    owner.addComponentListener (this);
    panel.setLookAndFeel (&owner.getLookAndFeel());
    setUsingNativeTitleBar (false);
    setTitleBarHeight (0);
    setTitleBarButtonsRequired (0, false);
    setResizable (false, false);
    setAlwaysOnTop (true);
    // Tab goes round this dialog's controls only, also for a dialog that lies inside the one it was asked from.
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);

    titleStrip.frameNormal = titleStrip.frameOn = titleStrip.framePressed = titleStrip.framePressedOn = 24;
    titleStrip.font = Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::title, Rack_LookAndFeel::TextStyle::bold);
    titleStrip.setWantsKeyboardFocus (false);
    panel.addAndMakeVisible (titleStrip);

    content.setSize (owner.getWidth(), owner.getHeight());
    content.addAndMakeVisible (panel);
    content.addAndMakeVisible (focusOverlay);
    focusOverlay.setBounds (content.getLocalBounds());
    setContentNonOwned (&content, true);

    // The derived dialog lays the panel out at the end of its construction (Relayout); from then on, on resizes.
    panel.setBounds (panelBounds);
    panel.onResized = [this] { LayoutPanel(); };

    // A dialog asked from inside another one dims that one, as it is what the user sees.
    auto* below = dynamic_cast<Rack_DialogWindow*> (juce::Component::getCurrentlyModalComponent());

    if (below != nullptr && below->getScreenBounds() == owner.getScreenBounds())
        dialogBelow = below;

    if (dialogBelow != nullptr)
    {
        setOpaque (true);
    }
    else if (! juce::Desktop::canUseSemiTransparentWindows())
    {
        // An owner of no area has no picture; then there is nothing to paint the bridges into.
        backdrop = owner.createComponentSnapshot (owner.getLocalBounds());

        if (backdrop.isValid())
        {
            Rack_MeterBridge_OpenGL::PaintInto (owner, backdrop);
            setOpaque (true);
            Rack_MeterBridge_OpenGL::AddChangeWatcher (*this);
        }
    }

    // Over the owner on its own display: the owner's screen area, so every window of the rack is served. A dialog
    // asked from inside another one lies inside that one's window, since the framework restacks a chain of modal
    // windows with the lower one in front.
    if (dialogBelow != nullptr)
    {
        setBounds (dialogBelow->getLocalBounds());
        dialogBelow->addChildComponent (this);
    }
    else
    {
        setBounds (owner.getScreenBounds());
        addToDesktop();
    }
}

Rack_DialogWindow::~Rack_DialogWindow()
{
    Rack_MeterBridge_OpenGL::RemoveChangeWatcher (*this);
    clearContentComponent();
    panel.onResized = nullptr;
    panel.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);

    if (auto* stillThere = ownerAlive.getComponent())
    {
        stillThere->removeComponentListener (this);
        stillThere->repaint();
    }
}

void Rack_DialogWindow::componentBeingDeleted (juce::Component& component)
{
    component.removeComponentListener (this);

    // Ended from the queue: the owner is still being deleted, and ending the prompt deletes this dialog.
    juce::MessageManager::callAsync (
        [open = reply]
        {
            if (const auto prompt = open.lock())
                prompt->cancel();
        });
}

void Rack_DialogWindow::Open (std::unique_ptr<Rack_DialogWindow> dialog, std::function<void (int)> ended)
{
    std::shared_ptr<Rack_DialogWindow> owned (std::move (dialog));
    const juce::Component::SafePointer<Rack_DialogWindow> shown (owned.get());
    const auto title = owned->titleStrip.getButtonText();
    PromptService::get().showOwnDialog (
        title,
        [shown] (PromptService::ReplyPtr prompt)
        {
            if (shown == nullptr)
                return prompt->cancel();

            shown->RunFor (std::move (prompt), nullptr, nullptr);
        },
        [owned, ended = std::move (ended)] (int result)
        {
            if (ended)
                ended (result);
        });
}

void Rack_DialogWindow::RunFor (PromptService::ReplyPtr prompt, std::function<int (int)> answerFor,
                                std::shared_ptr<Rack_DialogWindow> keep)
{
    reply = prompt;
    focusedBefore = juce::Component::getCurrentlyFocusedComponent();
    const juce::Component::SafePointer<Rack_DialogWindow> self (this);

    // However the prompt is answered, the dialog leaves the modal state, hides and gives the focus back before its
    // completion runs; what keeps it goes after.
    prompt->onClose (
        [self, keep]
        {
            if (self == nullptr)
                return;

            if (self->isCurrentlyModal (false))
                self->exitModalState (0);

            self->Finish();
        });

    AsyncModal::noteFocusLeavingItsWindow();
    setVisible (true);
    toFront (true);
    enterModalState (true,
                     juce::ModalCallbackFunction::create (
                         [prompt, answerFor = std::move (answerFor)] (int result)
                         {
                             // A prompt answered otherwise has closed the dialog, which may have gone with it.
                             if (prompt->isOpen())
                                 prompt->answer (answerFor ? answerFor (result) : result);
                         }),
                     false);
}

void Rack_DialogWindow::Finish()
{
    setVisible (false);

    // The window system's focus event for the window below comes later and would not bring the focus back to
    // the control the user left.
    if (auto* below = dialogBelow.getComponent(); below != nullptr && below->GetField() != nullptr)
    {
        // Back in the dialog below, its text is selected, so what the user types next replaces it.
        below->FocusField();

        if (auto* editor = below->GetField()->getCurrentTextEditor())
            editor->selectAll();
    }
    else if (focusedBefore != nullptr && focusedBefore->isShowing())
        focusedBefore->grabKeyboardFocus();
}

void Rack_DialogWindow::KeepLive (juce::Component& part)
{
    // Over a half-transparent window, or inside the dialog below, the part shows as it is.
    if (! backdrop.isValid() || dialogBelow != nullptr || ! owner.isParentOf (&part))
        return;

    livePart = &part;
    liveRefresh.startTimer (100);
}

void Rack_DialogWindow::RefreshLivePart()
{
    auto* part = livePart.getComponent();

    if (part == nullptr || ! part->isShowing())
        return;

    auto picture = part->createComponentSnapshot (part->getLocalBounds(), true, 1.0f);

    // A part of no area has no picture to refresh.
    if (! picture.isValid())
        return;

    Rack_MeterBridge_OpenGL::PaintInto (*part, picture);

    if (samePixels (picture, livePicture))
        return;

    livePicture = picture;
    const auto area = owner.getLocalArea (part, part->getLocalBounds());

    {
        juce::Graphics g (backdrop);
        g.drawImageAt (picture, area.getX(), area.getY());
    }

    repaint (area);
}

bool Rack_DialogWindow::IsPlainKey (const juce::KeyPress& key, int keyCode)
{
    return ! key.getModifiers().isAnyModifierKeyDown() && key.getKeyCode() == keyCode;
}

bool Rack_DialogWindow::IsCommandKey (const juce::KeyPress& key, int keyCode, bool withShift)
{
    const auto wanted = juce::ModifierKeys::commandModifier | (withShift ? juce::ModifierKeys::shiftModifier : 0);

    if (key.getModifiers().withoutMouseButtons() != juce::ModifierKeys (wanted))
        return false;

    const auto code = (juce::juce_wchar) key.getKeyCode();
    return code == (juce::juce_wchar) keyCode
           || juce::CharacterFunctions::toUpperCase (code)
                  == juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) keyCode);
}

void Rack_DialogWindow::paint (juce::Graphics& g)
{
    if (auto* below = dialogBelow.getComponent())
        below->PaintFace (g);
    else if (backdrop.isValid())
        g.drawImageAt (backdrop, 0, 0);

    g.fillAll (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::dimming));
}

void Rack_DialogWindow::PaintFace (juce::Graphics& g)
{
    paint (g);
    const juce::Graphics::ScopedSaveState saved (g);
    g.setOrigin (content.getPosition());
    content.paintEntireComponent (g, true);
}

void Rack_DialogWindow::bridgeChanged (Rack_MeterBridge_OpenGL& bridge, juce::Rectangle<int> area)
{
    if (! owner.isParentOf (&bridge))
        return;

    // A fader bridge's values, in boxes above it, follow its faders.
    auto changed = owner.getLocalArea (&bridge, area);

    if (auto* labelled = dynamic_cast<Rack_FaderBridge*> (bridge.getParentComponent()))
        changed = changed.withTop (owner.getLocalArea (labelled, labelled->getLocalBounds()).getY());

    changed = changed.getIntersection (owner.getLocalBounds());

    if (changed.isEmpty())
        return;

    // The framework paints nothing of a bridge drawn with OpenGL into a picture; the bridge draws itself there.
    auto picture = owner.createComponentSnapshot (changed, true, 1.0f);
    {
        juce::Graphics g (picture);
        g.setOrigin (-changed.getPosition());
        bridge.PaintOver (owner, g);
    }
    {
        juce::Graphics g (backdrop);
        g.drawImageAt (picture, changed.getX(), changed.getY());
    }

    // A dialog asked from this one lies inside it and paints what this one shows.
    repaint (changed);
}

void Rack_DialogWindow::closeButtonPressed()
{
    exitModalState (0);
}

bool Rack_DialogWindow::escapeKeyPressed()
{
    exitModalState (0);
    return true;
}

bool Rack_DialogWindow::keyPressed (const juce::KeyPress& key)
{
    if (IsPlainKey (key, juce::KeyPress::returnKey))
    {
        Confirm();
        return true;
    }

    if (IsPlainKey (key, juce::KeyPress::escapeKey))
    {
        exitModalState (0);
        return true;
    }

    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (auto* field = GetField(); field != nullptr && field->isShowing() && (focused == this || ! isParentOf (focused)))
    {
        if (! field->isBeingEdited())
            field->showEditor();

        if (auto* editor = field->getCurrentTextEditor())
            return editor->keyPressed (key);
    }

    return false;
}

void Rack_DialogWindow::focusGained (FocusChangeType)
{
    FocusField();
}

void Rack_DialogWindow::FocusField()
{
    auto* field = GetField();

    if (field == nullptr || ! field->isShowing())
        return;

    if (! field->isBeingEdited())
        field->showEditor();

    if (auto* editor = field->getCurrentTextEditor())
        editor->grabKeyboardFocus();
}

std::unique_ptr<Rack_TextButton> Rack_DialogWindow::MakeButton (const juce::String& text, bool confirming)
{
    auto button = std::make_unique<Rack_TextButton> (text);
    button->inset = 6;

    if (confirming)
        button->frameNormal = button->frameOn = 12;

    TakeFocusByTab (*button);
    button->addListener (this);
    panel.addAndMakeVisible (*button);
    return button;
}

void Rack_DialogWindow::TakeFocusByTab (juce::Component& control)
{
    // A click leaves the focus where it is, so a text being typed stays open while a button is pressed.
    control.setMouseClickGrabsKeyboardFocus (false);
    control.setWantsKeyboardFocus (true);
}

std::unique_ptr<juce::Label> Rack_DialogWindow::MakeLabel (const juce::String& text,
                                                           Rack_LookAndFeel::TextSize textSize,
                                                           juce::Justification justification)
{
    auto label = std::make_unique<juce::Label>();
    SetUpLabel (*label, text, textSize, justification);
    return label;
}

void Rack_DialogWindow::SetUpLabel (juce::Label& label, const juce::String& text, Rack_LookAndFeel::TextSize textSize,
                                    juce::Justification justification)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (Rack_LookAndFeel::GetFont (textSize, Rack_LookAndFeel::TextStyle::bold));
    label.setJustificationType (justification);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label.setColour (juce::Label::textColourId, Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text));
    panel.addAndMakeVisible (label);
}

void Rack_DialogWindow::LayoutCommon()
{
    titleStrip.setBounds (4, 4, panel.getWidth() - 8, 50);
    focusOverlay.setVisible (true);
}

juce::Rectangle<int> Rack_DialogWindow::ButtonPlace (int indexFromRight)
{
    const int x = panel.getWidth() - (buttonWidth + buttonMargin) * (indexFromRight + 1);
    return { x, panel.getHeight() - buttonMargin - buttonHeight, buttonWidth, buttonHeight };
}

juce::Rectangle<int> Rack_DialogWindow::LeftButtonPlace()
{
    return { buttonMargin, panel.getHeight() - buttonMargin - buttonHeight, buttonWidth, buttonHeight };
}
