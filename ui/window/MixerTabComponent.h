#pragma once

#include "ui/binding/PropertyChangeListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MixerTabbedSelector;

/** One device tab: a picture composed of two caps and a middle picture, the unit's name (editable on request) and
    a dot that is green while the unit is online and red otherwise. The tab takes no mouse clicks itself: the
    tab bar handles them all. */
class MixerTabComponent : public juce::Component,
                          public juce::Label::Listener,
                          public juce::Button::Listener,
                          public juce::FocusChangeListener,
                          public PropertyChangeListener
{
public:
    /** The menu items of the tab menu. */
    enum MenuItem
    {
        identifyItem = 1,
        renameItem = 2,
        deleteItem = 3
    };

    MixerTabComponent (DMixer::CMxObject* mixer, MixerTabbedSelector& owner, int height);
    ~MixerTabComponent() override;

    /** Follows another mixer: its name, online state and unit order. */
    void setMixer (DMixer::CMxObject* mixer);
    DMixer::CMxObject* getMixer() const noexcept { return mixer; }

    void setSelected (bool shouldBeSelected) noexcept { selected = shouldBeSelected; }

    /** Takes the selected pictures (selected, or every tab under mix merge) or the normal ones. */
    void updateTabImage();
    void updateName();
    void updateOnlineState();

    /** Opens the name editor, which keeps the keyboard until it closes; the entered name goes to the unit. */
    void startRenaming();

    /** The tab menu: "Identify" and "Rename" (enabled while online) and, for an offline unit among several,
        "Delete". */
    juce::PopupMenu buildTabMenu() const;

    /** Shows the tab menu and returns; the choice is carried out when it is made. */
    void showTabMenu();

    /** Carries out a tab menu item. "Delete" removes the unit's mixer and with it this tab. */
    void performTabMenuItem (int itemId);

    void buttonClicked (juce::Button* button) override;
    void propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase* source) override;
    void labelTextChanged (juce::Label* label) override;
    void editorHidden (juce::Label* label, juce::TextEditor& editor) override;
    void globalFocusChanged (juce::Component* focused) override;
    void resized() override;
    void paint (juce::Graphics&) override;

    juce::Label& getNameLabel() noexcept { return nameLabel; }

private:
    juce::Image composeTabImage (const juce::Image& left, const juce::Image& middle, const juce::Image& right) const;
    bool isOnline() const;
    void stopFollowingFocus();

    juce::Image tabImage;
    juce::Image selectedLeft, selectedMiddle, selectedRight, normalLeft, normalMiddle, normalRight;
    juce::ShapeButton statusIndicator { "Status Indicator", juce::Colour (0xffff0000), juce::Colour (0xffff0000),
                                        juce::Colour (0xffff0000) };
    juce::Colour statusColour { 0xffff0000 };
    juce::Label nameLabel;
    bool selected = false, followingFocus = false;
    DMixer::CMxObject* mixer = nullptr;
    MixerTabbedSelector& owner;
    int height;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MixerTabComponent)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    juce::ShapeButton& getStatusIndicator() noexcept { return statusIndicator; }
    /** The colour of the online dot: green online, red otherwise. */
    juce::Colour getStatusColour() const noexcept { return statusColour; }
};
