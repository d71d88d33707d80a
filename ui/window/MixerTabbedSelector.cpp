/*
 * Keeps a row of device tabs in step with the mixers under the server's root and turns mouse input
 * into selection, renaming, menus and reordering. Property changes of the root lead to
 * rebuildTabs, which makes new tabs when the mixers differ from those on show. The mouse handlers
 * share hoverIndex and dragSourceIndex: mouseDown records where a drag starts, and mouseUp hands
 * both to moveTab. setSelectedTab refreshes the tab pictures and ends in layoutTabs but tells the
 * window nothing, so mouseDown and rebuildTabs send the change message themselves.
 */
#include "ui/window/MixerTabbedSelector.h"

#include "engine/MixerServer.h"
#include "platform/prompt/PromptService.h"
#include "ui/blocks/BlockSupport.h"
#include "ui/window/WindowArtwork.h"

namespace
{
// The arrow that marks where a dragged tab would land, 3 pixels below the top.
constexpr int moveIndicatorSize = 20, moveIndicatorY = 3;

CMxBase* rootMixer (int index)
{
    auto* root = MixerServer::GetRoot();
    return root != nullptr ? root->FindChild (kMixer, index) : nullptr;
}
} // namespace

MixerTabbedSelector::MixerTabbedSelector()
    : juce::Component ("Mixer Tab Selector")
{
    if (auto* root = MixerServer::GetRoot())
        for (auto id : { kPropMixerState, kPropDeviceListChanged, kPropMixMerge })
            addPropertyListener (id, root);

    // This size holds when the normal picture fails to load; otherwise setImages resizes the
    // button to that picture.
    moveIndicator.setSize (moveIndicatorSize, moveIndicatorSize);
    moveIndicator.setImages (true, false, true, WindowArtwork::load ("tab_move_normal.png"), 1.0f, {}, {}, 1.0f, {},
                             WindowArtwork::load ("tab_move_down.png"), 1.0f, {});
    // The arrow lies under the pointer during a drag, so it has to let the mouse through to the
    // bar.
    moveIndicator.setInterceptsMouseClicks (false, false);
    addChildComponent (moveIndicator);

    rebuildTabs();
}

MixerTabbedSelector::~MixerTabbedSelector()
{
    // Listening ends before the tabs are deleted, so a property change can't start a rebuild
    // halfway through.
    removeAllPropertyListeners();
    clearTabs();
}

bool MixerTabbedSelector::isMixMerged() const
{
    auto* root = MixerServer::GetRoot();
    return root != nullptr && root->GetBoolValue (kPropMixMerge);
}

// Drops the tabs and the indexes that referred to them. selectedIndex is left alone, and
// OwnedArray returns null for an index out of range, so lookups with it still work on an empty
// bar.
void MixerTabbedSelector::clearTabs()
{
    for (auto* tab : tabs)
        removeChildComponent (tab);

    tabs.clear();
    previousIndex = hoverIndex = dragSourceIndex = -1;
}

void MixerTabbedSelector::rebuildTabs()
{
    std::vector<DMixer::CMxObject*> mixers;

    if (auto* root = MixerServer::GetRoot())
        for (int i = 0; i < root->NumChildrenOfType (kMixer); ++i)
            if (auto* mixer = root->FindChild (kMixer, i))
                mixers.push_back (mixer);

    // Tabs that show these mixers already stay, and so does the one selected.
    const auto unchanged =
        (size_t) tabs.size() == mixers.size()
        && std::equal (mixers.begin(), mixers.end(), tabs.begin(),
                       [] (DMixer::CMxObject* mixer, MixerTabComponent* tab) { return tab->getMixer() == mixer; });

    // An empty root falls through even when there were no tabs, so the selection and layout below
    // still run and the bar shrinks to width 0.
    if (unchanged && ! mixers.empty())
    {
        layoutTabs();
        return;
    }

    // The id has to be read before clearTabs, because the selected mixer is reached through its
    // tab. An id of 0 stands for nothing shown.
    auto* shown = BlockSupport::asBase (getSelectedMixer());
    const auto shownId = shown != nullptr ? shown->GetObjectId() : 0u;
    clearTabs();

    for (auto* mixer : mixers)
        addTab (mixer);

    // The unit shown before keeps its tab selected; when it has gone, the first tab is, and the window follows.
    int selected = 0;

    for (int i = 0; i < tabs.size(); ++i)
        if (auto* mixer = BlockSupport::asBase (tabs[i]->getMixer());
            mixer != nullptr && mixer->GetObjectId() == shownId)
            selected = i;

    setSelectedTab (selected);

    // The message depends on the unit, not on its index. With ids 5 and 8 and 8 selected, losing 5
    // moves 8 to index 0 silently, while losing 8 selects 5 and tells the window. Nothing is sent
    // when no unit was shown before.
    if (auto* selectedMixer = BlockSupport::asBase (getSelectedMixer());
        shownId != 0 && (selectedMixer == nullptr || selectedMixer->GetObjectId() != shownId))
        sendChangeMessage();
}

void MixerTabbedSelector::addTab (DMixer::CMxObject* mixer)
{
    auto* tab = tabs.add (new MixerTabComponent (mixer, *this, 24));
    // Neither the tab nor its children take clicks, so the bar's own hitTest and mouse handlers
    // receive them.
    tab->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (tab);
}

void MixerTabbedSelector::setSelectedTab (int index)
{
    previousIndex = selectedIndex;
    selectedIndex = index;

    // Each tab's picture is composed again here, which may change its width; that is why the
    // layout comes after the loop.
    for (int i = 0; i < tabs.size(); ++i)
    {
        tabs[i]->setSelected (i == index);
        tabs[i]->updateTabImage();
    }

    layoutTabs();
}

// Leaves the selection as it is when no tab shows the mixer.
void MixerTabbedSelector::selectTabForMixer (DMixer::CMxObject* mixer)
{
    for (int i = 0; i < tabs.size(); ++i)
        if (tabs[i]->getMixer() == mixer)
        {
            setSelectedTab (i);
            return;
        }
}

DMixer::CMxObject* MixerTabbedSelector::getSelectedMixer() const
{
    if (tabs.isEmpty())
        return nullptr;

    auto* tab = tabs[selectedIndex];
    return tab != nullptr ? tab->getMixer() : nullptr;
}

void MixerTabbedSelector::setTabMixer (int index, DMixer::CMxObject* mixer)
{
    if (auto* tab = tabs[index])
        tab->setMixer (mixer);
}

// MixerTabComponent calls this when a unit's order changes. The tabs and the selected index stay
// while the mixers behind them may swap, so the window is told even though the index is the same.
// Mixers beyond the last tab are ignored by setTabMixer.
void MixerTabbedSelector::rebindTabs()
{
    if (auto* root = MixerServer::GetRoot())
        for (int i = 0; i < root->NumChildrenOfType (kMixer); ++i)
            if (auto* mixer = root->FindChild (kMixer, i))
                setTabMixer (i, mixer);

    layoutTabs();
    sendChangeMessage();
}

int MixerTabbedSelector::getTabIndexAt (int x) const
{
    // Where two tabs overlap, the lower index wins, whichever is drawn on top: with tabs at 0 to
    // 121 and 105 to 226, x 110 gives tab 0.
    for (int i = 0; i < tabs.size(); ++i)
        if (x >= tabs[i]->getX() && x < tabs[i]->getRight())
            return i;

    return -1;
}

void MixerTabbedSelector::layoutTabs()
{
    // Moving the bar below calls resized, which lays out again.
    if (layingOut)
        return;

    const juce::ScopedValueSetter<bool> guard (layingOut, true);
    const auto merged = isMixMerged();
    const auto overlap = merged ? mergedTabOverlap : tabOverlap;
    int sum = 0;

    // Runs from the right edge leftwards; the last tab counts in full, the others without their
    // overlap. Two tabs 121 wide with an overlap of 16 give sums of 121 and 226, so in a bar 226
    // wide they start at 105 and 0.
    for (int i = tabs.size(); --i >= 0;)
    {
        sum += i == tabs.size() - 1 ? tabs[i]->getWidth() : tabs[i]->getWidth() - overlap;
        tabs[i]->setTopLeftPosition (getWidth() - sum, 0);
    }

    // The tabs' own order, or the selected one on top.
    for (int i = tabs.size(); --i >= 0;)
        if (merged)
            tabs[i]->toFront (false);

    // With the mixes merged, the loop above raises tab 0 last, so each tab covers its right
    // neighbour; otherwise the selected tab is raised over both neighbours.
    if (! merged)
        if (auto* tab = tabs[selectedIndex])
            tab->toFront (false);

    repaint();

    if (sum != getWidth())
    {
        // The right edge stays put and the bar grows or shrinks to the left. The positions set
        // above assumed the old width, so they are worked out again from the new one.
        const auto right = getRight();
        setBounds (right - sum, getY(), sum, getHeight());

        for (int i = tabs.size(), x = 0; --i >= 0;)
        {
            x += i == tabs.size() - 1 ? tabs[i]->getWidth() : tabs[i]->getWidth() - overlap;
            tabs[i]->setTopLeftPosition (sum - x, 0);
        }
    }

    setVisible (getX() > 279);
}

// Points outside the tabs don't belong to the bar, so the mouse there reaches what lies behind it.
bool MixerTabbedSelector::hitTest (int x, int)
{
    return getTabIndexAt (x) != -1;
}

void MixerTabbedSelector::resized()
{
    layoutTabs();
}

//==============================================================================
void MixerTabbedSelector::setHoverTab (int x)
{
    const auto h = getTabIndexAt (x);

    if (h == hoverIndex || tabs.isEmpty())
        return;

    // Either index may be -1, for which the array returns null, so entering and leaving the tabs
    // need no case of their own.
    if (auto* tab = tabs[h])
        tab->repaint();
    if (auto* tab = tabs[hoverIndex])
        tab->repaint();

    hoverIndex = h;
}

void MixerTabbedSelector::mouseMove (const juce::MouseEvent& e)
{
    setHoverTab (e.x);
}

void MixerTabbedSelector::mouseEnter (const juce::MouseEvent& e)
{
    setHoverTab (e.x);
}

void MixerTabbedSelector::mouseExit (const juce::MouseEvent& e)
{
    setHoverTab (e.x);
}

void MixerTabbedSelector::mouseDown (const juce::MouseEvent& e)
{
    setHoverTab (e.x);
    // Remembered for mouseUp, which moves a tab only if the drag began on one and ended on
    // another.
    dragSourceIndex = hoverIndex;

    if (hoverIndex == -1)
        return;

    // Ctrl is the command key here, so a Ctrl-click covers both the Control- and Command-clicks.
    if (e.mods.isPopupMenu() || e.mods.isCtrlDown() || e.mods.isCommandDown())
    {
        tabs[hoverIndex]->showTabMenu();
        return;
    }

    // While the mixes are merged a click selects nothing, since all tabs then use the selected
    // pictures.
    if (e.mods.isLeftButtonDown() && hoverIndex != selectedIndex && ! isMixMerged())
    {
        setSelectedTab (hoverIndex);
        sendChangeMessage();
    }
}

void MixerTabbedSelector::mouseDrag (const juce::MouseEvent& e)
{
    setHoverTab (e.x);

    if (tabs.size() < 2)
        return;

    moveIndicator.setVisible (hoverIndex != -1);
    moveIndicator.toFront (false);
    // Centres the arrow on the pointer: at a width of 20, x 100 puts its left edge at 90.
    moveIndicator.setTopLeftPosition (e.x - moveIndicator.getWidth() / 2, moveIndicatorY);
    // The toggled state shows the "down" picture, which marks that letting go here would move the
    // tab.
    moveIndicator.setToggleState (hoverIndex != dragSourceIndex, juce::dontSendNotification);
}

void MixerTabbedSelector::mouseUp (const juce::MouseEvent& e)
{
    moveIndicator.setVisible (false);

    if (hoverIndex != -1 && dragSourceIndex != -1 && hoverIndex != dragSourceIndex && ! tabs.isEmpty())
    {
        // The bar may go with its window while the question waits.
        const juce::Component::SafePointer<MixerTabbedSelector> self (this);
        moveTab (dragSourceIndex, hoverIndex);

        if (self == nullptr)
            return;
    }

    setHoverTab (e.x);
    dragSourceIndex = -1;
    layoutTabs();
    repaint();

    if (e.getNumberOfClicks() == 2)
        if (auto* tab = tabs[getTabIndexAt (e.x)])
            tab->startRenaming();
}

void MixerTabbedSelector::moveTab (int from, int to)
{
    // The units are followed while the question waits for the user, and the tabs may be built again meanwhile:
    // the two mixers are named by their ids and found again after it.
    const auto idOf = [this] (int index)
    {
        auto* mixer = tabs[index] != nullptr ? BlockSupport::asBase (tabs[index]->getMixer()) : nullptr;
        return mixer != nullptr ? mixer->GetObjectId() : 0u;
    };

    const auto draggedId = idOf (from), targetId = idOf (to);
    const juce::Component::SafePointer<MixerTabbedSelector> self (this);

    PromptService::get().askQuestion (
        PromptService::Icon::warning, "Korvala",
        "Changing the audio interface I/O configuration. Quit all audio applications before proceeding.",
        { "Continue", "Cancel" },
        [self, draggedId, targetId, to] (int answer)
        {
            // Answer 0 is "Continue", the first button. An id of 0 means that a tab or its mixer
            // was missing when the question was asked.
            if (answer != 0 || self == nullptr || draggedId == 0 || targetId == 0)
                return;

            auto* dragged = MixerServer::FindObjectById (draggedId);
            auto* target = MixerServer::FindObjectById (targetId);

            if (dragged == nullptr || target == nullptr || dragged == target)
                return;

            (void) dragged->SetIntValue (kPropMultiUnitOrder, target->GetIntValue (kPropMultiUnitOrder), 0);

            // Setting the order may set off listeners, among them the tabs that call rebindTabs,
            // so the bar is checked once more before use.
            if (self != nullptr)
                self->showMovedTab (to);
        });
}

// Rebinds each tab to the root's mixer at the same index, so the moved unit is expected at the
// target's index. With the mixes merged the first tab is selected instead.
void MixerTabbedSelector::showMovedTab (int to)
{
    for (int i = 0; i < tabs.size(); ++i)
        if (auto* mixer = rootMixer (i))
            tabs[i]->setMixer (mixer);

    dragSourceIndex = to;

    if (isMixMerged())
    {
        setSelectedTab (0);
        sendChangeMessage();
    }
    else
    {
        setSelectedTab (to);
    }
}

//==============================================================================
void MixerTabbedSelector::propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase*)
{
    switch (propertyId)
    {
        case kPropDeviceListChanged: rebuildTabs(); break;
        // Selecting the first tab also refreshes every picture and lays the tabs out with the
        // other overlap, both of which depend on the merge state.
        case kPropMixMerge: setSelectedTab (0); break;

        case kPropMixerState:
            if (value.asInt() == kMixerStateRunning)
            {
                rebuildTabs();
            }
            else if (value.asInt() == kMixerStateClearing)
            {
                // The mixers are about to go; the selected index stays for the reload.
                clearTabs();
            }
            break;

        default: break;
    }
}
