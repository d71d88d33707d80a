#pragma once

#include "platform/timer/MessageThreadTicker.h"
#include "ui/binding/MixerConnection.h"
#include "ui/binding/PropertyChangeListener.h"
#include "ui/look/VexaLookAndFeel.h"
#include "ui/window/PointerTooltips.h"
#include "ui/window/WindowFitter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>

class MainKorvalaComponent;
class MainKorvalaComponentBoundsConstrainer;
class MixerTabbedSelector;

/** The mixer window: a resizable window with its own menu bar ("File", "Edit", "View", "Metering", "Window" and,
    with "EnableMiscMenu", "Misc"), a device tab bar at its top right and the main component as its content. F10
    opens the first menu and Alt with a menu's underlined letter opens that menu; the arrow keys, Return and Escape
    work in the open menus.

    It is bound to the mixer of the selected tab and follows the root's mixer state (showing "Loading..." while a
    session is cleared and loaded), session name (the title), controls mode and mix merge. Its width stays a whole
    number of strips; it can fit itself to its display and back. It keeps a view (view filters and send
    selections) per tab and saves and restores them as a "korvala_window" element. Keys no child used go to the
    DAW, except Tab and Shift+Tab, which move the keyboard focus. The menus invoke the application's commands
    through the command manager given at construction; the close button invokes "Close Mixer Window". Message
    thread only.
*/
class KorvalaWindow : public juce::DocumentWindow,
                      public juce::MenuBarModel,
                      public MixerConnection,
                      public PropertyChangeListener,
                      public juce::ChangeListener
{
public:
    /** The command ids the window's menus use. */
    enum CommandIds
    {
        quitCommand = 0x1001,
        newSessionCommand = 0x2104,
        openSessionCommand = 0x2100,
        saveSessionCommand = 0x2101,
        saveSessionAsCommand = 0x2102,
        undoCommand = 0x3000,
        redoCommand = 0x3001,
        settingsCommand = 0x4000,
        showMixerWindowCommand = 0x5000,
        closeMixerWindowCommand = 0x5001,
        showPluginWindowsCommand = 0x5002,
        closePluginWindowsCommand = 0x5003,
        preFaderMeteringCommand = 0x11000,
        postFaderMeteringCommand = 0x11001,
        firstViewFilterCommand = 0x12000,
        mixdownCommand = 0x10000,
        twiddleCommand = 0x10001
    };

    /** The width of one input strip, the unit of the window's width. */
    static constexpr int stripWidth = 75;

    /** The number of whole strips in a width, a half rounding down. */
    static int roundStrips (int width);

    /** Builds the window (not yet on screen) on a mixer (may be null); the command manager may be null. */
    KorvalaWindow (juce::ApplicationCommandManager* commandManager, DMixer::CMxObject* mixer);
    ~KorvalaWindow() override;

    //==============================================================================
    /** A new "korvala_window" element with the view of every tab. */
    std::unique_ptr<juce::XmlElement> getStateXml();

    /** Applies a "korvala_window" element, or keeps a copy while no mixer is bound. */
    void setStateXml (const juce::XmlElement& element);

    /** Sizes the window to show every strip on its display (no taller than the strips nor the display's work area
        beside the frame), placed at the work area's top left; when that changes nothing, returns to the bounds and
        scroll position from before the previous fit. */
    virtual void fitToScreen();

    /** Sets the width to a whole number of strips near a width (the window's outer width), the height no more than
        the work area leaves beside the window's frame. */
    void setSnappedWidth (int width);

    /** An outer width on the strip grid, narrowed by whole strips until it fits the desktop beside the window's frame
        (one strip stays). */
    int limitToDesktop (int width);

    /** Moves and shrinks the window into the work area of its display, its frame included. */
    void fitToWorkArea();

    /** The bounds and scroll position from before a fit; empty bounds when there are none. */
    juce::Rectangle<int> getPreFitBounds() const noexcept { return preFitBounds; }
    juce::Point<double> getPreFitScrollPosition() const noexcept { return preFitScroll; }
    void setPreFitState (juce::Rectangle<int> bounds, juce::Point<double> scroll);

    /** The content's scroll position (vertical, horizontal). */
    juce::Point<double> getScrollPosition() const;
    void setScrollPosition (double vertical, double horizontal);

    /** True while a bound mixer meters after its faders. */
    bool isPostFaderMetering() const;

    int getNumViewFilters() const;
    juce::String getViewFilterName (int index) const;
    juce::String getViewFilterDescription (int index) const;
    bool isViewFilterEnabled (int index) const;
    void toggleViewFilter (int index);

    /** The content's widths and height (see MainKorvalaComponent). */
    int getFixedWidth() const;
    int getFullWidth() const;
    int getContentHeight() const;

    /** Lays the content out again and keeps the width snapped. */
    void relayout();

    MainKorvalaComponent& getMainComponent() const noexcept { return *content; }
    /** Whether a tooltip window follows the pointer now (only while the pointer is over the window). */
    bool isFollowingPointer() const noexcept { return tooltips.isFollowingPointer(); }

    //==============================================================================
    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;

    void propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase* source) override;
    void attachToMixerObject (DMixer::CMxObject* mixer) override;
    void detachFromMixerObject() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    /** Tab and Shift+Tab show a ring on the control they move the focus to (FocusRingTraverser). */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    void moved() override;
    /** Fits the window to the screen, or returns from the fit (fitToScreen). */
    void maximiseButtonPressed() override;
    void closeButtonPressed() override;

private:
    void listenToRoot();
    void applyControlsMode (int controlsMode);
    void storeTabView (int tab);
    void applyStoredView (int tab);
    void updateWidthLimits();

    juce::ApplicationCommandManager* commandManager;
    VexaLookAndFeel look; // released in the destructor's body, before the window's parts go
    PointerTooltips tooltips { *this, 700 };
    std::unique_ptr<MainKorvalaComponentBoundsConstrainer> constrainer;
    bool showMiscMenu = false;
    MainKorvalaComponent* content = nullptr; // owned as the window's content
    std::unique_ptr<MixerTabbedSelector> tabBar;
    std::unique_ptr<juce::XmlElement> pendingState;
    std::map<int, std::unique_ptr<juce::XmlElement>> tabViews;
    juce::Rectangle<int> preFitBounds, fittedBounds;
    juce::Point<double> preFitScroll;
    WindowFitter fitter { *this, [this] { fitToWorkArea(); } };
    // The engine's ticks ride the display's frames while the window shows, waking the message thread once for both.
    juce::VBlankAttachment displayFrames { this, MessageThreadTicker::onDisplayFrame };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvalaWindow)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    MixerTabbedSelector* getTabBar() const noexcept { return tabBar.get(); }
    MainKorvalaComponentBoundsConstrainer& getBoundsConstrainer() const noexcept { return *constrainer; }
};
