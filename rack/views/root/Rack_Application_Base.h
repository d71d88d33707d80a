#pragma once

#include "rack/client/Rack_Client.h"
#include "rack/client/Rack_ClientPeers.h"
#include "rack/client/Rack_Editor.h"
#include "rack/client/Rack_Preferences.h"
#include "rack/client/Rack_Preferences_Listener.h"
#include "rack/client/Rack_Presets.h"
#include "rack/client/Rack_Session.h"
#include "rack/client/Rack_Snapshots.h"
#include "rack/views/framework/Rack_ApplicationAccess.h"
#include "rack/views/root/Rack_DisplayWatcher.h"
#include "rack/views/root/Rack_Window.h"
#include "rack/views/widgets/Rack_BlinkManager.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

#include "ui/automation/JSrvr_Server.h"

#include <map>
#include <memory>

/** The rack's share of the application object, and the owner of everything the rack windows share: the look,
    the client, the session, the preferences, the blink clock and the UI-automation server, and one rack window
    per display.

    The application class derives from it and calls, from its own start-up, Initialise (false) and then
    CreateWindows; from its window commands CreateWindows ("Show Rack Windows") and DeleteWindows ("Close Rack
    Windows", and when it closes all windows); and Shutdown first in its own shutdown. Shutdown saves the rack
    properties file "QX Rack", stops the automation server and the client and deletes the windows; a second
    call does nothing. Message thread only.
*/
class Rack_Application_Base : public Rack_Preferences_Listener,
                              public Rack_ApplicationAccess,
                              private Rack_ClientPeers::Application
{
public:
    /** Builds the shared rack objects; nothing starts until Initialise. */
    Rack_Application_Base();
    /** Shuts down (once), then destroys the shared objects from last to first. */
    ~Rack_Application_Base() override;

    /** The options of the rack properties file "QX Rack". */
    static juce::PropertiesFile::Options GetPropertiesOptions();
    /** The rack properties file, opened with those options in the program's settings folder. */
    static std::unique_ptr<juce::PropertiesFile> OpenPropertiesFile();

    //==============================================================================
    /** Loads the preferences and session data, sets the colours, starts following the preferences, creates the
        picture cache, creates the windows when asked, and starts the UI-automation server (which listens only
        when its switch file enables it). */
    void Initialise (bool createWindows);
    /** Starts the client (once), shows the windows closing a rack window hid, and creates a window for display 0
        and, while "Show On All Monitors" is on, for every other display; when windows exist already, shows them and
        brings them to the front instead. */
    void CreateWindows();
    /** Deletes every window, highest display first. */
    void DeleteWindows();
    /** Deletes and creates the windows again (after a change of the displays). */
    void RecreateWindows();
    /** Posts one recreation of the windows; further requests before it runs are dropped. */
    void PostRecreateWindows();
    /** Repaints every window and has its selection notify its sections (after each mixer tree). */
    void RefreshWindows();
    /** Writes the preferences and the session data into the rack properties file, once they have been loaded. */
    void SavePreferences();
    /** Reads them from the file, when it exists and reads without error. */
    void LoadPreferences();
    /** Saves, stops the automation server and the client, and deletes the windows. Only the first call acts. */
    void Shutdown();

    void preferenceChanged (int key) override;

    /** Shows the program's mixer window; the application overrides it, the base alone has none to show. */
    void ShowMixerWindow() override {}

    //==============================================================================
    /** The window of a display, or null. */
    Rack_Window* GetWindow (int displayIndex) const;

    Rack_Client& GetClient() noexcept { return client; }
    Rack_Editor& GetEditor() noexcept { return editor; }
    Rack_Presets& GetPresets() noexcept { return presets; }
    Rack_Snapshots& GetSnapshots() noexcept { return snapshots; }

private:
    void MixerTreeRead() override { RefreshWindows(); }
    void CreateWindow (int displayIndex);

    std::map<int, std::unique_ptr<Rack_Window>> windows;
    Rack_LookAndFeel lookAndFeel;
    Rack_Client client { &session, &preferences };
    Rack_Session session { client, &preferences };
    Rack_Editor editor { client, session };
    Rack_Presets presets { client, session };
    Rack_Snapshots snapshots { client, session };
    Rack_Preferences preferences;
    Rack_BlinkManager blinkManager;
    JSrvr_Server automationServer;
    Rack_DisplayWatcher displayWatcher;
    bool recreatePosted = false;
    bool shutDown = false;
    bool preferencesLoaded = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Rack_Application_Base)
    JUCE_DECLARE_NON_COPYABLE (Rack_Application_Base)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The windows by display index. */
    const std::map<int, std::unique_ptr<Rack_Window>>& GetWindows() const noexcept { return windows; }
    Rack_Session& GetSession() noexcept { return session; }
    Rack_Preferences& GetPreferences() noexcept { return preferences; }
    Rack_BlinkManager& GetBlinkManager() noexcept { return blinkManager; }
    JSrvr_Server& GetAutomationServer() noexcept { return automationServer; }
    Rack_DisplayWatcher& GetDisplayWatcher() noexcept { return displayWatcher; }
};
