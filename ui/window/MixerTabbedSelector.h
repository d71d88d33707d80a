#pragma once

#include "ui/binding/PropertyChangeListener.h"
#include "ui/window/MixerTabComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The device tab bar of the mixer window: one tab per mixer (unit) of the root, right-aligned and overlapping.
    A click selects the unit the window shows (a change message tells the window), dragging a tab onto another
    changes the units' order after a confirmation, a right-click or Ctrl-click opens the tab's menu and a
    double-click renames the unit. The tabs follow units arriving, leaving and sessions loading. */
class MixerTabbedSelector : public juce::Component, public juce::ChangeBroadcaster, public PropertyChangeListener
{
public:
    /** How far each tab reaches under its right neighbour, and with the mixes merged. */
    static constexpr int tabOverlap = 16, mergedTabOverlap = 30;

    MixerTabbedSelector();
    ~MixerTabbedSelector() override;

    /** One tab per mixer of the root, the first selected (no change message). */
    void rebuildTabs();
    void addTab (DMixer::CMxObject* mixer);

    /** Selects a tab without a change message. */
    void setSelectedTab (int index);
    void selectTabForMixer (DMixer::CMxObject* mixer);
    /** The mixer of the selected tab; null without tabs. */
    DMixer::CMxObject* getSelectedMixer() const;
    int getSelectedTabIndex() const noexcept { return selectedIndex; }
    int getPreviousTabIndex() const noexcept { return previousIndex; }
    int getNumTabs() const noexcept { return tabs.size(); }

    void setTabMixer (int index, DMixer::CMxObject* mixer);
    /** Binds tab i to mixer i of the root again, then lays out and sends a change message. */
    void rebindTabs();

    /** The tab whose horizontal range holds x; -1 when none. */
    int getTabIndexAt (int x) const;

    /** Places the tabs right-aligned, fits the bar's width to them and hides the bar when it would start at x 279
        or less. */
    void layoutTabs();

    bool hitTest (int x, int y) override;
    void resized() override;
    void paint (juce::Graphics&) override {}
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase* source) override;

private:
    void setHoverTab (int x);
    void clearTabs();
    /** Asks before the units' order changes; moves the dragged tab's unit to the target's place on "Continue". */
    void moveTab (int from, int to);
    /** Shows the tabs again after a move, the moved one selected at its new place. */
    void showMovedTab (int to);
    bool isMixMerged() const;

    juce::OwnedArray<MixerTabComponent> tabs;
    int selectedIndex = 0, previousIndex = -1, hoverIndex = -1, dragSourceIndex = -1;
    juce::ImageButton moveIndicator { "Move" };
    bool layingOut = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MixerTabbedSelector)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    MixerTabComponent* getTab (int index) const noexcept { return tabs[index]; }
    const juce::ImageButton& getMoveIndicator() const noexcept { return moveIndicator; }
};
