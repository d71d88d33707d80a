/*
 * Binds a top-level window to one mixer at a time and keeps its width to whole input strips.
 * Properties of the server's root drive it: loading and clearing cover it with a notice, running
 * rebuilds the tabs and attaches the first mixer. A tab change stores the old tab's view,
 * detaches, attaches the new mixer and applies that tab's stored view. A state restored while no
 * mixer is bound waits in pendingState for the next attach. Layout changes go through relayout(),
 * and resized() snaps the width again.
 */
#include "ui/window/KorvalaWindow.h"

#include "engine/MixerServer.h"
#include "mixer/plugins/PluginWindowControl.h"
#include "ui/blocks/BlockSupport.h"
#include "ui/blocks/MasterSectionSupport.h"
#include "ui/look/MenuBarMnemonics.h"
#include "ui/look/VexaLookAndFeel.h"
#include "ui/widgets/ImageKnob.h"
#include "ui/window/DesktopWindows.h"
#include "ui/window/InputSectionComponent.h"
#include "ui/window/MainKorvalaComponent.h"
#include "ui/window/MainKorvalaComponentBoundsConstrainer.h"
#include "ui/window/MixerTabbedSelector.h"
#include "ui/window/WindowPainter.h"
#include "ui/look/FocusRingTraverser.h"
#include "platform/text/XmlNumber.h"

#include <cmath>

namespace
{
/** The title for a session name: "Korvala: " and the file's name without its folder and extension; a session
    without a file (a new one) is "Untitled". */
juce::String titleFor (const juce::String& sessionName)
{
    // Only the last dot ends the name: "songs/My.Mix.ext" shows "My.Mix". A name without a slash
    // is used whole, and one that is only an extension, such as ".ext", ends up as "Untitled".
    const auto fileName = sessionName.fromLastOccurrenceOf ("/", false, false);
    const auto shown = fileName.containsChar ('.') ? fileName.upToLastOccurrenceOf (".", false, false) : fileName;
    return "Korvala: " + (shown.isEmpty() ? juce::String ("Untitled") : shown);
}
} // namespace

int KorvalaWindow::roundStrips (int width)
{
    // Rounds to the nearest strip with halves going down: 2.5 strips give 2, 2.51 give 3, and half
    // a strip or less gives 0.
    return (int) std::ceil ((double) width / stripWidth - 0.5);
}

KorvalaWindow::KorvalaWindow (juce::ApplicationCommandManager* manager, DMixer::CMxObject* mixer)
    : juce::DocumentWindow ("Korvala", juce::Colours::black, juce::DocumentWindow::allButtons, false)
    , commandManager (manager)
{
    // The base version is named because the window's own attachToMixerObject works on the content
    // and its layout, which do not exist yet.
    MixerConnection::attachToMixerObject (mixer);

    setVisible (false);
    setUsingNativeTitleBar (false);
    setTitleBarHeight (24);
    setDropShadowEnabled (true);
    setResizable (true, true);

    showMiscMenu = MasterSectionSupport::getSettingsFlag ("EnableMiscMenu", false);

    if (commandManager != nullptr)
    {
        setApplicationCommandManagerToWatch (commandManager);

        if (auto* app = juce::JUCEApplication::getInstance())
            commandManager->registerAllCommandsForTarget (app);
    }

    setMenuBar (this);

    listenToRoot();
    setName ("Korvala: Default");

    if (auto* root = MixerServer::GetRoot())
    {
        // A window opened on a session that is already loaded is titled after it at once; later loads retitle it.
        if (const auto sessionName = root->GetStringValue (kPropSessionGetName); sessionName.isNotEmpty())
            setName (titleFor (sessionName));

        applyControlsMode (root->GetIntValue (kPropControlsMode));
    }

    content = new MainKorvalaComponent (mixer);
    // The window owns the content from here on and takes its initial size from it.
    // clearContentComponent() in the destructor deletes it.
    setContentOwned (content, true);
    // From now on the window sizes its content, never the other way round.
    setContentOwned (content, false);

    tabBar = std::make_unique<MixerTabbedSelector>();
    tabBar->setAlwaysOnTop (true);
    // The explicit base call gets past ResizableWindow's own overloads, which warn in debug builds
    // about children added beside the content.
    juce::Component::addAndMakeVisible (tabBar.get());
    tabBar->addChangeListener (this);
    tabBar->selectTabForMixer (mixer);

    constrainer = std::make_unique<MainKorvalaComponentBoundsConstrainer> (*this);
    // An amount larger than the window means that none of it may leave the screen at the top,
    // which keeps the title bar within reach. On the other sides 16 or 24 pixels must stay
    // visible.
    constrainer->setMinimumOnscreenAmounts (0x10000, 16, 24, 16);
    updateWidthLimits();
    setConstrainer (constrainer.get());

    if (commandManager != nullptr)
        addKeyListener (commandManager->getKeyMappings());

    setLookAndFeel (&look);
    setTitleBarButtonsRequired (juce::DocumentWindow::allButtons, true);
    // The look and the title bar can change the border, and the tab bar is new, so the layout runs
    // once more with everything in place.
    resized();
}

KorvalaWindow::~KorvalaWindow()
{
    // Runs first, while the content it detaches still exists.
    detachFromMixerObject();

    if (auto* undo = MixerBlockComponent::getUndoManager())
        undo->clearUndoHistory();

    if (commandManager != nullptr)
        removeKeyListener (commandManager->getKeyMappings());

    // The window is its own menu model, so the menu bar must let go of it before it is destroyed.
    setMenuBar (nullptr);
    setApplicationCommandManagerToWatch (nullptr);

    if (tabBar != nullptr)
        tabBar->removeChangeListener (this);

    tabBar.reset();
    // The window keeps only a plain pointer to the constrainer, so it is cleared before the object
    // goes.
    setConstrainer (nullptr);
    constrainer.reset();
    // Changing the look lays the window out again; with the content forgotten first, that reads nothing of it.
    content = nullptr;
    setLookAndFeel (nullptr);
    clearContentComponent();
}

//==============================================================================
void KorvalaWindow::listenToRoot()
{
    // Called again after each detach, because that removes the window's property listeners, these
    // included.
    if (auto* root = MixerServer::GetRoot())
        for (auto id : { kPropControlsMode, kPropSessionGetName, kPropMixerState, kPropMixMerge })
            addPropertyListener (id, root);
}

void KorvalaWindow::applyControlsMode (int controlsMode)
{
    juce::ImageKnob::setDefaultKnobMode (controlsMode);
    setVSTEditKnobMode (controlsMode);
}

void KorvalaWindow::updateWidthLimits()
{
    // These limits hold for resizing by the user. setSnappedWidth uses setSize, which does not ask
    // the constrainer, and so checks the full width itself.
    constrainer->setMinimumWidth (getFixedWidth());
    constrainer->setMaximumWidth (getFullWidth());
}

int KorvalaWindow::getFixedWidth() const
{
    return content->getFixedWidth();
}

int KorvalaWindow::getFullWidth() const
{
    return content->getFullWidth();
}

int KorvalaWindow::getContentHeight() const
{
    return content->getContentHeight();
}

void KorvalaWindow::relayout()
{
    // The content is laid out first, so that the limits and the snapped width are worked out from
    // widths read after the change.
    content->updateContentLayout();
    updateWidthLimits();
    setSnappedWidth (getWidth());
}

//==============================================================================
void KorvalaWindow::propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase*)
{
    switch (propertyId)
    {
        case kPropMixerState:
        {
            const auto state = value.asInt();

            if (state == kMixerStateRunning)
            {
                // Loading alone does not detach the window, only clearing does, so a mixer that is
                // still bound is let go here before the tabs are rebuilt.
                if (getMixerObject() != nullptr)
                    detachFromMixerObject();

                // The tabs are there for the mixers before the window binds to one, so a window state waiting for
                // the load finds the tab it selects.
                if (tabBar != nullptr)
                    tabBar->rebuildTabs();

                if (auto* root = MixerServer::GetRoot())
                    if (auto* first = root->FindChild (kMixer, 0))
                        attachToMixerObject (first);

                // Edits recorded up to this point, attaching included, cannot be undone in the
                // session now running.
                if (auto* undo = MixerBlockComponent::getUndoManager())
                    undo->clearUndoHistory();

                // The notice goes last, once the strips of the new mixer are attached beneath it,
                // and also when the root has no mixer.
                content->removeLoadingOverlay();
            }
            else if (state == kMixerStateLoading || state == kMixerStateClearing)
            {
                // The reload holds the message thread: the notice shows now, before its work, covering what a
                // dialog or menu that just closed left on the window. The menu bar would hear of a chosen item
                // only after the reload, so it shows no menu as open meanwhile.
                content->showLoadingOverlay();

                if (auto* menuBar = dynamic_cast<juce::MenuBarComponent*> (getMenuBarComponent()))
                    menuBar->showMenu (-1);

                if (state == kMixerStateClearing)
                    detachFromMixerObject();

                WindowPainter::paintNow (*this);
            }
            break;
        }

        case kPropSessionGetName: setName (titleFor (value.asString())); break;

        case kPropControlsMode: applyControlsMode (value.asInt()); break;

        case kPropMixMerge:
            if (auto* root = MixerServer::GetRoot();
                root != nullptr && root->GetIntValue (kPropMixerState) == kMixerStateRunning)
            {
                // The rebuild can change how many strips there are, so the width limits and the
                // window's width have to follow.
                content->getInputSection().buildStrips (getMixerObject());
                relayout();
            }
            break;

        default: break;
    }
}

void KorvalaWindow::attachToMixerObject (DMixer::CMxObject* mixer)
{
    // The connection comes before the state below: setStateXml looks for a bound mixer and would
    // otherwise put the state back into pendingState.
    MixerConnection::attachToMixerObject (mixer);
    content->attachToMixerObject (mixer);

    if (tabBar != nullptr)
        tabBar->selectTabForMixer (mixer);

    // The move empties pendingState before the state is applied. setStateXml may attach another
    // mixer and so come back here, and must then find nothing waiting.
    if (auto pending = std::move (pendingState))
        setStateXml (*pending);

    relayout();
}

void KorvalaWindow::detachFromMixerObject()
{
    // The content lets go first, while the window still has its mixer. Removing the listeners also
    // drops those on the root, so they are added again at once; without them the window would not
    // hear of the next running state.
    content->detachFromMixerObject();
    removeAllPropertyListeners();
    listenToRoot();
    MixerConnection::detachFromMixerObject();
}

void KorvalaWindow::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The tab bar has already moved on, while the content still shows the old mixer. Its view is
    // therefore stored under the previous index, and before the detach.
    const auto previous = tabBar->getPreviousTabIndex();

    if (previous >= 0 && getMixerObject() != nullptr)
        storeTabView (previous);

    detachFromMixerObject();

    // If the selected tab has no mixer, the window stays detached.
    if (auto* mixer = tabBar->getSelectedMixer())
    {
        attachToMixerObject (mixer);
        applyStoredView (tabBar->getSelectedTabIndex());
    }
}

//==============================================================================
void KorvalaWindow::storeTabView (int tab)
{
    auto view = std::make_unique<juce::XmlElement> ("tab_view");
    view->setAttribute ("version", 0);
    view->setAttribute ("tab", tab);
    content->fillTabView (*view);
    // Replaces any earlier view of the tab. The views stay in memory between tab changes and are
    // written out by getStateXml.
    tabViews[tab] = std::move (view);
}

void KorvalaWindow::applyStoredView (int tab)
{
    // A tab with no stored view keeps what attaching gave it.
    if (auto found = tabViews.find (tab); found != tabViews.end())
    {
        content->applyTabView (*found->second);
        relayout();
    }
}

std::unique_ptr<juce::XmlElement> KorvalaWindow::getStateXml()
{
    auto state = std::make_unique<juce::XmlElement> ("korvala_window");
    state->setAttribute ("version", 0);

    const auto selected = tabBar != nullptr ? tabBar->getSelectedTabIndex() : 0;

    // The shown tab's entry is refreshed from the content, since tab changes store only the tab
    // being left. With no mixer bound, the last stored views are written as they are.
    if (getMixerObject() != nullptr)
        storeTabView (selected);

    state->setAttribute ("tab", selected);

    // The state takes ownership of its children, so each view is copied and tabViews keeps its
    // own.
    for (const auto& [tab, view] : tabViews)
        state->addChildElement (new juce::XmlElement (*view));

    return state;
}

void KorvalaWindow::setStateXml (const juce::XmlElement& element)
{
    if (getMixerObject() == nullptr)
    {
        // A copy of the whole element waits for the next attach; a later call before then replaces
        // it.
        pendingState = std::make_unique<juce::XmlElement> (element);
        return;
    }

    // Numbers that do not read (named by XmlNumber) leave what they would have set as it is.
    if (! element.hasTagName ("korvala_window") || ! XmlNumber::integer (element, "version", 0))
        return;

    const auto selected = tabBar != nullptr ? tabBar->getSelectedTabIndex() : 0;

    for (auto* view : element.getChildWithTagNameIterator ("tab_view"))
    {
        // A view without a tab number counts as tab 0, while one whose number does not read is
        // skipped.
        const auto tab = view->hasAttribute ("tab") ? XmlNumber::integer (*view, "tab") : 0;

        if (! tab)
            continue;

        tabViews[*tab] = std::make_unique<juce::XmlElement> (*view);

        // Views of other tabs are only stored here and take effect when their tab is selected.
        if (*tab == selected)
            applyStoredView (*tab);

        relayout();
    }

    if (tabBar != nullptr && element.hasAttribute ("tab"))
    {
        // An unreadable number becomes -1, which the range check below turns away, so the selected
        // tab stays.
        const auto tab = XmlNumber::integer (element, "tab").value_or (-1);

        if (tab >= 0 && tab < tabBar->getNumTabs())
        {
            tabBar->setSelectedTab (tab);

            // The strips shown are those of the highlighted tab's mixer.
            if (auto* mixer = tabBar->getSelectedMixer(); mixer != nullptr && mixer != getMixerObject())
            {
                // Unlike changeListenerCallback, this switch stores no view on the way, so the
                // views just read are not overwritten here.
                detachFromMixerObject();
                attachToMixerObject (mixer);
            }

            applyStoredView (tab);
            relayout();
        }
    }
}

//==============================================================================
void KorvalaWindow::setSnappedWidth (int width)
{
    // Say a strip is 75 wide, the fixed part 400 and there is no border: a width of 1000 leaves
    // 600, or 8 strips, and gives 400 + 600 - 1 = 999. Passing 999 leaves 599, which rounds to 8
    // strips and gives 999 again. The result must repeat like this, because setSize calls
    // resized(), which calls this method again until the size stops changing.
    const auto border = getContentComponentBorder();
    const auto fixed = getFixedWidth();
    const auto available = width - fixed - border.getLeftAndRight();

    // With no room for strips beside the fixed part, the size is left alone.
    if (available <= 0)
        return;

    auto w = fixed + stripWidth * roundStrips (available) - 1;

    while (w > getFullWidth())
        w -= stripWidth;

    // limitToDesktop works on widths that include the border, so it is added for the call and
    // taken off again.
    w = limitToDesktop (w + border.getLeftAndRight()) - border.getLeftAndRight();
    const auto area = fitter.getClientArea();
    setSize (w + border.getLeftAndRight(), area.isEmpty() ? getHeight() : juce::jmin (getHeight(), area.getHeight()));
}

int KorvalaWindow::limitToDesktop (int width)
{
    juce::Rectangle<int> desktop;

    // The displays are joined into one area, so a window may be wider than a single screen.
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        desktop = desktop.isEmpty() ? display.userArea : desktop.getUnion (display.userArea);

    // Whole strips come off until the window fits beside its frame, keeping at least one strip.
    const auto narrowest = getFixedWidth() + getContentComponentBorder().getLeftAndRight() + stripWidth - 1;
    const auto widest = desktop.getWidth() - fitter.getFrame().getLeftAndRight();

    // With a widest of 1000 and strips of 75, a width of 1149 goes to 1074 and then 999. An empty
    // desktop area sets no limit.
    while (! desktop.isEmpty() && width > widest && width - stripWidth >= narrowest)
        width -= stripWidth;

    return width;
}

void KorvalaWindow::fitToWorkArea()
{
    setBounds (fitter.fit (getBounds()));
}

void KorvalaWindow::fitToScreen()
{
    // Bounds and scroll position are read before anything moves: they are what a second call
    // returns to, and the bounds also tell whether the fit changed anything.
    const auto before = getBounds();
    const auto scrollBefore = getScrollPosition();
    const auto area = fitter.getClientArea (before);

    if (area.isEmpty())
        return;

    auto width = content->getInputWidth() + getFixedWidth();

    // Takes off whole strips until the window fits the client area.
    while (width > area.getWidth() && width > stripWidth)
        width -= stripWidth;

    const auto border = getContentComponentBorder();
    const auto height = juce::jmin (getContentHeight() + border.getTopAndBottom(), area.getHeight());
    const juce::Rectangle<int> fitted (area.getX(), area.getY(), width, height);
    // Set before setBounds, which calls moved(). That method compares the bounds with this value
    // and would otherwise take the fit for a move by the user and forget the earlier bounds.
    fittedBounds = fitted;
    setBounds (fitted);

    // Unchanged bounds mean that the window was already fitted, so this call goes back to the
    // earlier bounds, if there are some. The next call fits again and records them anew.
    if (getBounds() == before)
    {
        if (! preFitBounds.isEmpty())
        {
            // Copies, because setBounds can reach moved(), which clears both members when the
            // bounds differ from fittedBounds.
            const auto bounds = preFitBounds;
            const auto scroll = preFitScroll;
            fittedBounds = bounds;
            setBounds (bounds);
            setScrollPosition (scroll.y, scroll.x);
        }
    }
    else
    {
        preFitBounds = before;
        preFitScroll = scrollBefore;
    }
}

void KorvalaWindow::setPreFitState (juce::Rectangle<int> bounds, juce::Point<double> scroll)
{
    // A size below 1 either way is stored as the empty rectangle, which fitToScreen reads as
    // having nothing to go back to.
    preFitBounds = bounds.getWidth() < 1 || bounds.getHeight() < 1 ? juce::Rectangle<int>() : bounds;
    preFitScroll = scroll;
}

juce::Point<double> KorvalaWindow::getScrollPosition() const
{
    // Kept as (x horizontal, y vertical).
    const auto position = content->getScrollPosition();
    // The content reports the vertical position in x, so the two are swapped; setScrollPosition
    // also takes the vertical one first.
    return { position.y, position.x };
}

void KorvalaWindow::setScrollPosition (double vertical, double horizontal)
{
    content->setScrollPosition (vertical, horizontal);
}

//==============================================================================
bool KorvalaWindow::isPostFaderMetering() const
{
    auto* mixer = BlockSupport::asBase (getMixerObject());
    return mixer != nullptr && mixer->GetBoolValue (kPropPostFaderMetering);
}

int KorvalaWindow::getNumViewFilters() const
{
    return content->getNumViewFilters();
}

juce::String KorvalaWindow::getViewFilterName (int index) const
{
    return content->getViewFilterName (index);
}

juce::String KorvalaWindow::getViewFilterDescription (int index) const
{
    return content->getViewFilterDescription (index);
}

bool KorvalaWindow::isViewFilterEnabled (int index) const
{
    return content->isViewFilterEnabled (index);
}

void KorvalaWindow::toggleViewFilter (int index)
{
    // A window that showed every strip it could shrinks with the strips a filter hides and grows again, within the
    // desktop, when they come back; one the user made narrower keeps its width while its strips fill it.
    const auto border = getContentComponentBorder().getLeftAndRight();
    // Has to be measured before the filter changes, as the full width changes with it. Full width
    // - 1 plus the border is the width that setSnappedWidth gives when all strips fit.
    const auto showedAll = getWidth() >= limitToDesktop (getFullWidth() - 1 + border);

    content->toggleViewFilter (index);
    content->updateContentLayout();
    updateWidthLimits();
    setSnappedWidth (showedAll ? getFullWidth() - 1 + border : getWidth());
}

//==============================================================================
juce::StringArray KorvalaWindow::getMenuBarNames()
{
    // getMenuForIndex picks its menu by these texts, and keyPressed opens menus by their position
    // here, so a renamed entry must be changed in both lists.
    juce::StringArray names { "File", "Edit", "View", "Metering", "Window" };

    if (showMiscMenu)
        names.add ("Misc");

    return names;
}

juce::PopupMenu KorvalaWindow::getMenuForIndex (int, const juce::String& menuName)
{
    juce::PopupMenu menu;

    // Every item runs its application command; the View and Metering items also carry their names and ticks
    // from this window, which knows them.
    const auto addCommand = [this, &menu] (int id)
    {
        if (commandManager != nullptr)
            menu.addCommandItem (commandManager, id);
    };
    const auto addWindowItem = [this, &menu] (int id, const juce::String& text, bool ticked)
    {
        juce::PopupMenu::Item item (text);
        item.itemID = id;
        item.commandManager = commandManager;
        item.isTicked = ticked;
        menu.addItem (item);
    };

    if (menuName == "File")
    {
        for (auto id : { newSessionCommand, openSessionCommand, saveSessionCommand, saveSessionAsCommand })
            addCommand (id);

        menu.addSeparator();
        addCommand (quitCommand);
    }
    else if (menuName == "Edit")
    {
        addCommand (undoCommand);
        addCommand (redoCommand);
        menu.addSeparator();
        addCommand (settingsCommand);
    }
    else if (menuName == "View")
    {
        // The command ids leave room for 16 filters, the same range that menuItemSelected accepts;
        // further filters get no item.
        for (int i = 0; i < juce::jmin (16, getNumViewFilters()); ++i)
            addWindowItem (firstViewFilterCommand + i, getViewFilterName (i), isViewFilterEnabled (i));
    }
    else if (menuName == "Metering")
    {
        // Without a mixer neither item is ticked.
        addWindowItem (preFaderMeteringCommand, "Pre-Fader", getMixerObject() != nullptr && ! isPostFaderMetering());
        addWindowItem (postFaderMeteringCommand, "Post-Fader", isPostFaderMetering());
    }
    else if (menuName == "Window")
    {
        for (auto id : { showMixerWindowCommand, showPluginWindowsCommand, closePluginWindowsCommand })
            addCommand (id);
    }
    else if (menuName == "Misc")
    {
        addCommand (mixdownCommand);
        addCommand (twiddleCommand);
    }

    return menu;
}

void KorvalaWindow::menuItemSelected (int menuItemID, int)
{
    if (menuItemID == postFaderMeteringCommand || menuItemID == preFaderMeteringCommand)
    {
        // The choice goes to each mixer under the root, not just the one shown, so the tabs agree
        // on their metering.
        if (auto* root = MixerServer::GetRoot())
            for (int i = 0; i < root->NumChildrenOfType (kMixer); ++i)
                if (auto* mixer = root->FindChild (kMixer, i))
                    (void) mixer->SetBoolValue (kPropPostFaderMetering, menuItemID == postFaderMeteringCommand, 0);
    }
    else if (menuItemID >= firstViewFilterCommand && menuItemID < firstViewFilterCommand + 16)
    {
        toggleViewFilter (menuItemID - firstViewFilterCommand);
        // The shown filters count as a change to the session, so it is marked as needing a save.
        MixerServer::SetSessionDirty (true);
    }
}

//==============================================================================
bool KorvalaWindow::keyPressed (const juce::KeyPress& key)
{
    if (auto* menuBar = dynamic_cast<juce::MenuBarComponent*> (getMenuBarComponent()))
    {
        if (key == juce::KeyPress (juce::KeyPress::F10Key))
        {
            menuBar->showMenu (0);
            return true;
        }

        // Alt must be the only modifier, so combinations such as Ctrl+Alt go on to the handling
        // below.
        if (key.getModifiers().withoutMouseButtons() == juce::ModifierKeys::altModifier)
        {
            if (const auto menu = MenuBarMnemonics::menuFor (getMenuBarNames(), (juce::juce_wchar) key.getKeyCode());
                menu >= 0)
            {
                menuBar->showMenu (menu);
                return true;
            }
        }
    }

    // Tab moves the keyboard focus between the window's controls, as in every other window.
    if (FocusRingTraverser::enterFromWindow (*this, key))
        return true;

    // A Tab that moved no focus is still kept from the host.
    if (key.isKeyCode (juce::KeyPress::tabKey))
        return false;

    // Comes last, so the host gets only keys the window has no use for. The setting counts as on
    // when it is absent.
    if (MasterSectionSupport::getSettingsFlag ("EnableKeystrokePassingToDAW", true))
        return DesktopWindows::passKeystrokeToDAW (key);

    return false;
}

void KorvalaWindow::resized()
{
    juce::DocumentWindow::resized();

    if (content == nullptr)
        return;

    // May resize the window and so run this method again inside the call. The tab bar is placed
    // afterwards, from the width that results.
    setSnappedWidth (getWidth());

    // Right-aligned, one pixel below the title bar of 24.
    if (tabBar != nullptr)
        tabBar->setBounds (getWidth() - 250, 25, 250, 24);
}

void KorvalaWindow::moved()
{
    juce::DocumentWindow::moved();

    // A move of the window's own fit is not a move by the user.
    if (getBounds() != fittedBounds)
    {
        // After a move by the user, the next fit that changes nothing has no earlier place to
        // return to.
        preFitBounds = {};
        preFitScroll = {};
    }
}

void KorvalaWindow::maximiseButtonPressed()
{
    // The framework's maximise fills the display, which is more than the strips, and takes the snapped width for a
    // restore; fitting to the screen shows the strips alone and toggles back.
    fitToScreen();
}

void KorvalaWindow::closeButtonPressed()
{
    // Hidden at once, since the deletion follows only later.
    setVisible (false);

    // The command deletes this window, so it runs once this call has returned.
    if (commandManager != nullptr)
        commandManager->invoke (juce::ApplicationCommandTarget::InvocationInfo (closeMixerWindowCommand), true);
}

std::unique_ptr<juce::ComponentTraverser> KorvalaWindow::createKeyboardFocusTraverser()
{
    return std::make_unique<FocusRingTraverser>();
}
