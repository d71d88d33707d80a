/*
 * Builds one rack window for a display index, turns its keys and commands into page, history,
 * focus and plug-in actions, and keeps it fitted to its display. The constructor fills the
 * document before the content that reads it, registers the commands before invoking the first, and
 * makes the constrainer last, which is what switches FitDisplay on. From then on moved, resized
 * and the fitter lead into FitDisplay, which measures the frame and asks for a smaller area if
 * needed. Commands arrive in perform, which maps consecutive IDs to page and focus numbers. The
 * destructor undoes this in an order that keeps the document alive until the content is gone.
 */
#include "Rack_Window.h"

#include "rack/client/Rack_Preferences.h"
#include "rack/client/Rack_Session.h"
#include "rack/views/framework/Rack_CommandID.h"
#include "rack/views/framework/Rack_KeyboardFocus.h"
#include "rack/views/root/Rack_Application_Base.h"
#include "rack/views/root/Rack_Content.h"
#include "rack/views/root/Rack_HideApplication.h"
#include "rack/views/snapshots/Rack_SnapshotsSection.h"

#include "platform/desktop/X11FullScreen.h"

namespace
{
// Indexed by command ID minus kRackCommandFirstPage, so the order must follow the IDs. The null
// entry at index 9 keeps the later names aligned with their IDs, and an ID that lands on it is not
// offered as a command.
const char* const commandNames[] = { "Plug-In Edit",
                                     "Assign Plug-In",
                                     "Plug-In Presets",
                                     "Channel Strip Edit",
                                     "Channel Strip Presets",
                                     "Channel Settings",
                                     "Overview",
                                     "Show Settings",
                                     "Show Snapshots",
                                     nullptr,
                                     "Refresh Display",
                                     "Channel Group Focus",
                                     "Channel Select Focus",
                                     "Channel Focus",
                                     "Assign Category Focus",
                                     "Assign Plug-In Focus",
                                     "Presets Focus",
                                     "Snapshot Folders Focus",
                                     "Snapshot Files Focus" };

const char* commandName (int commandID)
{
    // IDs below the first page give a negative index and IDs past the table one that is too large;
    // both give null, the same answer as the gap in the table.
    const int index = commandID - kRackCommandFirstPage;
    return index >= 0 && index < (int) std::size (commandNames) ? commandNames[index] : nullptr;
}
} // namespace

Rack_Window::Rack_Window (int index, Rack_Application_Base* applicationBase, Rack_Session* session, Rack_Client* client,
                          Rack_Preferences* preferences, Rack_BlinkManager* blinkManager,
                          juce::LookAndFeel& lookAndFeel)
    : juce::DocumentWindow (title, juce::Colours::black, juce::DocumentWindow::closeButton, true)
    , application (applicationBase)
    , document (session, client, preferences, blinkManager)
{
    // The window does not own the look and feel, so it must outlive the window; the destructor
    // takes it off again.
    setLookAndFeel (&lookAndFeel);
    document.editor = application != nullptr ? &application->GetEditor() : nullptr;
    document.presets = application != nullptr ? &application->GetPresets() : nullptr;
    document.snapshots = application != nullptr ? &application->GetSnapshots() : nullptr;
    document.application = application;
    // The content receives the document by reference, so the application's parts are filled in
    // first. The document then gets a plain pointer back to the content, which stays owned here.
    content = std::make_unique<Rack_Content> (document, lookAndFeel);
    document.content = content.get();

    const auto& displays = juce::Desktop::getInstance().getDisplays().displays;

    if (juce::isPositiveAndBelow (index, displays.size()))
    {
        const auto& display = displays.getReference (index);
        // The framework leaves the total area of a display that overlaps another empty; its user area still
        // tells where it is.
        displayArea = display.totalArea.isEmpty() ? display.userArea : display.totalArea;
        mainDisplay = display.isMain;
    }
    else if (! displays.isEmpty())
    {
        // An index without a display falls back to the first display, and mainDisplay keeps its
        // initial true. With no displays at all the area stays empty and FitDisplay makes no
        // request.
        displayArea = displays.getReference (0).totalArea;
    }

    setTopLeftPosition (displayArea.getPosition());
    // Non-owned, because the unique_ptr deletes the content; false keeps the window from resizing
    // itself to the content.
    setContentNonOwned (content.get(), false);
    setTitleBarHeight (0);
    setFullScreen (true);
    setComponentID ("Window");
    // The window passes keys on to its own handler without holding the keyboard focus itself: when the window
    // system gives it the focus back (after a dialog), the control inside that has the focus keeps it.
    setWantsKeyboardFocus (false);
    content->CreateComponents();

    if (mainDisplay)
        juce::Desktop::getInstance().setKioskModeComponent (this, false);

    // Registration and the first target come before the overview command, which needs both to
    // reach perform. The content's components exist by now, so the page can be shown.
    document.commandManager.registerAllCommandsForTarget (this);
    document.commandManager.setFirstCommandTarget (this);
    Rack_CommandManager::InvokeCommand (document.commandManager, kRackCommandOverview, true);

    // Asked before the window is shown, so the window manager maps it full screen from the start.
    wantedArea = displayArea;
    X11FullScreen::request ((std::uint64_t) (juce::pointer_sized_int) getWindowHandle());
    setVisible (index == 0 || (preferences != nullptr && preferences->GetShowOnAllMonitors()));

    // Earlier calls in this constructor already trigger moved and resized; FitDisplay ignores
    // those while the constrainer is null. It can act only from here on.
    constrainer = std::make_unique<Rack_WindowConstrainer> (displayArea);
    setConstrainer (constrainer.get());
    setBounds (displayArea);
    FitDisplay();

    document.selection.NotifySelectionChanged();
}

Rack_Window::~Rack_Window()
{
    // Kiosk mode is given up only if this window holds it, so deleting a window on another display
    // leaves the main one alone.
    if (juce::Desktop::getInstance().getKioskModeComponent() == this)
        juce::Desktop::getInstance().setKioskModeComponent (nullptr, false);

    // The window keeps only a raw pointer to the constrainer, so it is detached before being
    // freed. FitDisplay also stops at the null constrainer during the rest of the teardown.
    setConstrainer (nullptr);
    constrainer.reset();
    // The sections leave the document's selection as they go, so the content goes before the document.
    clearContentComponent();
    content = nullptr;
    setLookAndFeel (nullptr);
}

bool Rack_Window::keyPressed (const juce::KeyPress& key)
{
    using juce::KeyPress;
    using juce::ModifierKeys;

    // The raw flags also carry mouse buttons. Masking leaves just the keyboard modifiers, so the
    // exact comparisons below hold even while a button is pressed.
    const int modifiers = key.getModifiers().getRawFlags()
                          & (ModifierKeys::shiftModifier | ModifierKeys::ctrlModifier | ModifierKeys::altModifier
                             | ModifierKeys::commandModifier);
    const int code = key.getKeyCode();
    auto& selection = document.selection;

    // The key code may be a lower-case or upper-case letter, so it is compared in upper case. The
    // modifiers must match exactly: adding Alt, for instance, makes it a different key.
    if (juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) code) == 'S'
        && (modifiers == ModifierKeys::commandModifier
            || modifiers == (ModifierKeys::commandModifier | ModifierKeys::shiftModifier)))
    {
        // Both work on every page, through the window's snapshots section even while it is hidden.
        if (auto* snapshots = dynamic_cast<Rack_SnapshotsSection*> (content->FindSection ("Snapshots")))
        {
            if (modifiers == ModifierKeys::commandModifier)
                snapshots->SaveSnapshot();
            else
                snapshots->SaveSnapshotAs();
        }

        // The key counts as handled even when no snapshots section was found.
        return true;
    }

    if (modifiers == ModifierKeys::commandModifier)
    {
        if (code == KeyPress::backspaceKey || code == KeyPress::deleteKey)
        {
            // Safe mode locks plug-in edits.
            if (selection.GetPage() > Rack_Selection::kPagePlugInPresets || document.session == nullptr
                || (document.preferences != nullptr && document.preferences->GetSafeMode()))
                return false;

            // Emptying the slot's plug-in name removes the plug-in, here at once and on the server.
            document.session->SetEffectName (selection.GetChannel(), selection.GetInsert(), {}, true);
            Rack_CommandManager::InvokeCommand (document.commandManager, kRackCommandRefreshDisplay, true);
            return true;
        }

        if (code == KeyPress::leftKey)
        {
            // The arrow is consumed whatever the history does with it, so it does not travel on as
            // an unhandled key.
            selection.HistoryBack();
            return true;
        }

        if (code == KeyPress::rightKey)
        {
            selection.HistoryForward();
            return true;
        }

        return false;
    }

    // A plain Down that no focused control used moves the focus to target 0, the same one the
    // first focus command selects.
    if (modifiers == 0 && code == KeyPress::downKey)
    {
        Rack_KeyboardFocus::SetFocus (0);
        return true;
    }

    return false;
}

void Rack_Window::moved()
{
    juce::DocumentWindow::moved();
    FitDisplay();
}

void Rack_Window::resized()
{
    juce::DocumentWindow::resized();
    FitDisplay();
}

void Rack_Window::FitDisplay()
{
    // The setBounds call below can call moved and resized again before it returns; the fitting
    // flag stops that recursion. Without a peer or while hidden there is no frame to measure.
    if (fitting || constrainer == nullptr || ! isShowing() || getPeer() == nullptr)
        return;

    const juce::ScopedValueSetter<bool> busy (fitting, true);
    // For example, a display area of 1920 x 1080 at 0, 0 with a 30 pixel title bar and no other
    // borders gives 1920 x 1050 at 0, 30. Without a frame the result is the display area itself.
    const auto fitted = fitter.getFrame (displayArea).subtractedFrom (displayArea);
    const auto shown = getScreenBounds();

    if (fitted.isEmpty() || shown == fitted)
        return;

    // A request the window manager keeps refusing is not made again and again.
    if (fitted != wantedArea)
        fitRequests = 0;
    else if (fitRequests >= maxFitRequests)
        return;

    // The window is placed by its own area (WindowFitter), its frame around it.
    ++fitRequests;
    // The count belongs to this area: three requests for the same area are made, a fourth is not,
    // and a different frame starts again from zero. The constrainer gets the area before the
    // bounds change, so a check made during the change answers with the new area.
    wantedArea = fitted;
    constrainer->SetArea (fitted);
    setBounds (fitted);
}

// The rebuild deletes this window, so it is posted rather than run inside the window's own
// callback.
void Rack_Window::parentSizeChanged()
{
    if (application != nullptr)
        application->PostRecreateWindows();
}

void Rack_Window::closeButtonPressed()
{
    Rack_HideApplication();
}

juce::ApplicationCommandTarget* Rack_Window::getNextCommandTarget()
{
    // A window on the desktop has no parent component, so this normally ends the chain of targets
    // with null.
    return findFirstTargetParentComponent();
}

void Rack_Window::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    // Walks the whole ID range and skips IDs without a name, so the table decides which commands
    // exist.
    for (int id = kRackCommandFirstPage; id <= kRackCommandSnapshotFilesFocus; ++id)
        if (commandName (id) != nullptr)
            commands.add (id);
}

void Rack_Window::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    if (const auto* name = commandName (commandID))
        result.setInfo (name, {}, "Navigation", 0);
}

bool Rack_Window::perform (const InvocationInfo& info)
{
    const int id = info.commandID;

    // Page commands are numbered like the pages: "Overview", six past the first, shows page 6.
    // Refresh shows the current page again, and focus commands count from kRackCommandFirstFocus.
    // Any other ID returns false, so another target may take it.
    if (id >= kRackCommandFirstPage && id <= kRackCommandShowSnapshots)
        content->ShowPage (id - kRackCommandFirstPage);
    else if (id == kRackCommandRefreshDisplay)
        content->ShowPage (document.selection.GetPage());
    else if (id >= kRackCommandFirstFocus && id <= kRackCommandSnapshotFilesFocus)
        Rack_KeyboardFocus::SetFocus (id - kRackCommandFirstFocus);
    else
        return false;

    return true;
}
