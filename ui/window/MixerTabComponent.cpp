#include "ui/window/MixerTabComponent.h"

#include "engine/MixerServer.h"
#include "engine/MixerSessionLoading.h"
#include "mixer/devices/MixerServerDevices.h"
#include "model/CMxValueBuffer.h"
#include "ui/blocks/BlockSupport.h"
#include "ui/look/VexaLookAndFeel.h"
#include "ui/look/VexaPopupLookAndFeel.h"
#include "ui/window/MixerTabbedSelector.h"
#include "ui/window/WindowArtwork.h"

namespace
{
// The status dot sits in the top right corner of what the neighbour on the right leaves in view, so every tab shows
// it; the name is centred above the tab's 6-pixel lower edge, from x 26 to a few pixels short of the dot.
constexpr int statusFromRight = 10 + MixerTabbedSelector::tabOverlap, statusY = 3, statusSize = 4;
constexpr int nameX = 26, nameRightMargin = statusFromRight + 3, lowerEdgeHeight = 6;
} // namespace

MixerTabComponent::MixerTabComponent (DMixer::CMxObject* mixerToShow, MixerTabbedSelector& ownerBar, int tabHeight)
    : selectedLeft (WindowArtwork::load ("tab_selected_left.png"))
    , selectedMiddle (WindowArtwork::load ("tab_selected_middle.png"))
    , selectedRight (WindowArtwork::load ("tab_selected_right.png"))
    , normalLeft (WindowArtwork::load ("tab_normal_left.png"))
    , normalMiddle (WindowArtwork::load ("tab_normal_middle.png"))
    , normalRight (WindowArtwork::load ("tab_normal_right.png"))
    , owner (ownerBar)
    , height (tabHeight)
{
    nameLabel.setFont (VexaLookAndFeel::getLabelFont());
    nameLabel.setJustificationType (juce::Justification::centred);
    nameLabel.setEditable (false, false, false);
    nameLabel.setColour (juce::Label::textColourId, VexaLookAndFeel::getLabelColour (false));
    nameLabel.setInterceptsMouseClicks (false, false);
    nameLabel.addListener (this);
    addAndMakeVisible (nameLabel);

    juce::Path dot;
    dot.addEllipse (0.0f, 0.0f, 4.0f, 4.0f);
    statusIndicator.setShape (dot, false, true, false);
    statusIndicator.setToggleState (false, juce::dontSendNotification);
    statusIndicator.addListener (this);
    addAndMakeVisible (statusIndicator);

    setMixer (mixerToShow);
}

MixerTabComponent::~MixerTabComponent()
{
    stopFollowingFocus();
    removeAllPropertyListeners();
    statusIndicator.removeListener (this);
    nameLabel.removeListener (this);
}

void MixerTabComponent::setMixer (DMixer::CMxObject* mixerToShow)
{
    removeAllPropertyListeners();
    mixer = mixerToShow;
    setDefaultObject (mixer);

    if (mixer != nullptr)
        for (auto id : { kPropDeviceName, kPropDeviceOnline, kPropMultiUnitOrder })
            addPropertyListener (id, mixer);

    updateOnlineState();
    updateName();
    updateTabImage();
}

bool MixerTabComponent::isOnline() const
{
    auto* base = BlockSupport::asBase (mixer);
    return base != nullptr && base->GetBoolValue (kPropDeviceOnline);
}

void MixerTabComponent::updateName()
{
    auto* base = BlockSupport::asBase (mixer);
    nameLabel.setText (base != nullptr ? base->GetStringValue (kPropDeviceName) : juce::String(),
                       juce::dontSendNotification);
}

void MixerTabComponent::updateOnlineState()
{
    statusColour = juce::Colour (isOnline() ? 0xff008000 : 0xffff0000);
    statusIndicator.setColours (statusColour, statusColour, statusColour);
    repaint();
}

void MixerTabComponent::updateTabImage()
{
    auto* root = MixerServer::GetRoot();
    const auto merged = root != nullptr && root->GetBoolValue (kPropMixMerge);

    tabImage = merged || selected ? composeTabImage (selectedLeft, selectedMiddle, selectedRight)
                                  : composeTabImage (normalLeft, normalMiddle, normalRight);
    setSize (tabImage.getWidth(), height);
    repaint();
}

juce::Image MixerTabComponent::composeTabImage (const juce::Image& left, const juce::Image& middle,
                                                const juce::Image& right) const
{
    const auto leftWidth = left.isValid() ? left.getWidth() : 61;
    const auto rightWidth = right.isValid() ? right.getWidth() : 30;
    juce::Image image (juce::Image::ARGB, leftWidth + 30 + rightWidth, height, true);
    juce::Graphics g (image);

    if (left.isValid())
        g.drawImage (left, 0, 0, leftWidth, height, 0, 0, left.getWidth(), left.getHeight());
    if (middle.isValid())
        g.drawImage (middle, leftWidth, 0, 30, height, 0, 0, juce::jmin (30, middle.getWidth()), middle.getHeight());
    if (right.isValid())
        g.drawImage (right, leftWidth + 30, 0, rightWidth, height, 0, 0, right.getWidth(), right.getHeight());

    return image;
}

void MixerTabComponent::startRenaming()
{
    nameLabel.setEditable (true, false, false);
    nameLabel.showEditor();

    if (nameLabel.isBeingEdited() && ! followingFocus)
    {
        juce::Desktop::getInstance().addFocusChangeListener (this);
        followingFocus = true;
    }
}

void MixerTabComponent::globalFocusChanged (juce::Component* focused)
{
    auto* editor = nameLabel.getCurrentTextEditor();

    if (editor == nullptr)
    {
        stopFollowingFocus();
        return;
    }

    // The tab menu took the keyboard while it showed; when the window has it back, the window gives it to what
    // had it before the menu (the tab's dot or name, focused by the click that opened the menu). The editor,
    // modal while it shows, keeps it: a click elsewhere closes the editor first.
    if (focused != nullptr && focused != editor && ! editor->isParentOf (focused))
        editor->grabKeyboardFocus();
}

void MixerTabComponent::editorHidden (juce::Label*, juce::TextEditor&)
{
    stopFollowingFocus();
}

void MixerTabComponent::stopFollowingFocus()
{
    if (followingFocus)
        juce::Desktop::getInstance().removeFocusChangeListener (this);

    followingFocus = false;
}

juce::PopupMenu MixerTabComponent::buildTabMenu() const
{
    juce::PopupMenu menu;
    const auto online = isOnline();
    menu.addItem (identifyItem, "Identify", online);
    menu.addItem (renameItem, "Rename", online);

    auto* root = MixerServer::GetRoot();

    if (root != nullptr && root->NumChildrenOfType (kMixer) > 1 && ! online)
    {
        menu.addSeparator();
        menu.addItem (deleteItem, "Delete", true);
    }

    return menu;
}

void MixerTabComponent::showTabMenu()
{
    // The look lives as long as the menu: the callback holds it.
    auto look = std::make_shared<VexaPopupLookAndFeel> (0.0f);
    auto menu = buildTabMenu();
    menu.setLookAndFeel (look.get());
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                        [self = juce::Component::SafePointer<MixerTabComponent> (this), look] (int chosen)
                        {
                            if (self != nullptr)
                                self->performTabMenuItem (chosen);
                        });
}

void MixerTabComponent::performTabMenuItem (int itemId)
{
    auto* base = BlockSupport::asBase (mixer);

    if (base == nullptr)
        return;

    switch (itemId)
    {
        case identifyItem: MixerServer::IdentifyDevice ((uint64_t) base->GetInt64Value (kPropDeviceHwID)); break;
        case renameItem: startRenaming(); break;
        // The session is loaded again without the mixer: the tabs are rebuilt and this one is gone.
        case deleteItem: MixerServer::RemoveMixer (base); return;
        default: break;
    }
}

void MixerTabComponent::buttonClicked (juce::Button* button)
{
    if (auto* base = BlockSupport::asBase (mixer); base != nullptr && button == &statusIndicator)
        MixerServer::IdentifyDevice ((uint64_t) base->GetInt64Value (kPropDeviceHwID));
}

void MixerTabComponent::propertyChanged (int propertyId, const CMxPropertyValue&, CMxBase*)
{
    switch (propertyId)
    {
        case kPropDeviceOnline: updateOnlineState(); break;
        case kPropDeviceName: updateName(); break;
        case kPropMultiUnitOrder: owner.rebindTabs(); break;
        default: break;
    }
}

void MixerTabComponent::labelTextChanged (juce::Label* label)
{
    auto* base = BlockSupport::asBase (mixer);

    if (base == nullptr || label != &nameLabel)
        return;

    // The value buffer takes at most 1023 bytes of text; a longer name is cut on a character boundary.
    CMxValueBuffer value;
    auto text = label->getText();

    while (text.toUTF8().sizeInBytes() > 1024)
        text = text.dropLastCharacters (1);

    text.copyToUTF8 (static_cast<juce::CharPointer_UTF8::CharType*> (value.data()), 1024);

    // A mixer without a unit takes no name: the tab shows again the one the mixer holds.
    if (base->SetPropertyValue (kPropDeviceName, value.data(), 0) != kMxSuccess)
        updateName();
}

void MixerTabComponent::resized()
{
    const auto fontHeight = (int) nameLabel.getFont().getHeight();
    nameLabel.setBounds (nameX, (height - lowerEdgeHeight) / 2 - fontHeight / 2, getWidth() - nameX - nameRightMargin,
                         fontHeight);
    statusIndicator.setBounds (getWidth() - statusFromRight, statusY, statusSize, statusSize);
}

void MixerTabComponent::paint (juce::Graphics& g)
{
    if (tabImage.isValid())
        g.drawImage (tabImage, getLocalBounds().toFloat());
}
