#pragma once

#include "model/ClientDataCallback.h"
#include "model/CMxTypes.h"
#include "engine/SessionFileManager.h"
#include "platform/desktop/SingleInstanceChannel.h"
#include "platform/desktop/VexaAppLoginItem.h"
#include "platform/desktop/VexaHotKeysApp.h"
#include "platform/desktop/VexaSleepApp.h"
#include "rack/views/root/Rack_Application_Base.h"
#include "ui/settings/SessionHasBeenModifiedDialog.h"
#include "ui/settings/SettingsWindowController.h"
#include "ui/window/KorvalaWindowManager.h"
#include "remote/servers/CMxNtwk_Server.h"
#include "remote/servers/HrmS_Server.h"
#include "ui/binding/PropertyChangeListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class MessageLoopWaker;
class ProgramWindowIcon;
class ProgramServices;
class VexaLookAndFeel;

/** The application object: it owns the process-wide objects of the user interface (command manager, undo manager,
    default look-and-feel, settings file "Tolvane", session file manager), starts the mixer server and its network
    and desk servers, obeys the command line of the first launch and of every later one, follows the root's
    device-list and application-command properties, the global hot keys and system sleep and wake, keeps the
    mixer window's state in session files, and shuts the process down in a fixed order.

    One instance runs per user: a later launch hands its arguments to the running one over a private socket and
    ends. SIGTERM and SIGINT are the system's quit request. Everything runs on the message thread.
*/
class VexaKorvalaApp : public juce::JUCEApplication,
                       public PropertyChangeListener,
                       public DMixer::ClientDataCallback,
                       public VexaHotKeysApp,
                       public VexaSleepApp,
                       public VexaAppLoginItem,
                       public Rack_Application_Base
{
public:
    VexaKorvalaApp();

    /** An application whose network and desk servers listen on other ports (0: a free one), for tests. */
    VexaKorvalaApp (int mixerServerPort, int deskServerPort);

    ~VexaKorvalaApp() override;

    //==============================================================================
    /** "Korvala": the framework names every window's class (WM_CLASS) after it, so desktops match the windows to
        the installed menu entry. */
    const juce::String getApplicationName() override { return "Korvala"; }
    const juce::String getApplicationVersion() override;

    /** True: the framework keeps no single instance on this system; the instance channel does. */
    bool moreThanOneInstanceAllowed() override { return true; }

    /** How many arguments the launch ignored before the application was made (named on the standard error): a
        later launch says what went to the running one. */
    static void setIgnoredArguments (int count);

    /** Starts the program with the arguments the framework keeps as a list (the text of the command line is not
        split again). */
    void initialise (const juce::String& commandLine) override;

    /** Starts the program in order (see the class comment), or ends it when the arguments were handled. A first
        launch for a hardware test opens no window of its own (the rack, the "Connecting" notice); a question its
        start must ask still shows. */
    void initialise (const juce::StringArray& arguments);

    /** Runs the ordered shutdown if the run ended without it (a "-quit" request), so the engine never outlives
        the message loop. */
    void shutdown() override;

    /** The arguments of a later launch, as the list it was started with: shows the rack's windows (and those
        closing the rack hid) and the mixer window unless the arguments were handled or asked for silence.

        A later launch that waits for the outcome of its arguments hears it: the outcome of a "-test" line (status 0
        when the test was carried out, else 1 and the reason) and of "-addlogin" and "-removelogin" (status 0 when
        the login item was written or removed). A line with "-quit" ends the program at once, closing an open prompt
        as cancelled, and its outcome is sent once the program has shut down (status 0, or the program's own status
        when the session was not saved); other lines answer nothing. */
    void handleLaterLaunch (const juce::StringArray& arguments,
                            std::shared_ptr<SingleInstanceChannel::Outcome> outcome = nullptr);

    /** The Quit command and the system's quit request: the ordered shutdown, then the end of the message loop.
        While a prompt is open or a session loads, the loop ends first and the ordered shutdown follows it. */
    void systemRequestedQuit() override;

    //==============================================================================
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& info) override;
    bool perform (const InvocationInfo& info) override;

    //==============================================================================
    /** Follows "kPropAppCommand" (runs application commands addressed to the application) and
        "kPropDeviceListChanged". */
    void propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase* source) override;

    /** True from the start of the ordered shutdown. */
    bool isShuttingDown() const noexcept { return shuttingDown; }

    /** Monitor mute (0), monitor level up (1) and down (2) on the first unit's monitor output. */
    void hotKeyPressed (int hotKeyId) override;

    void systemWillSleep() override;
    void systemDidWake() override;

    /** The mixer window's state ("korvala_window") for the session file; null when there is none. */
    std::unique_ptr<juce::XmlElement> SaveClientData (CMxBase* object) override;

    /** Takes the mixer window's state from a loaded session. */
    void LoadClientData (CMxBase* object, const juce::XmlElement& element) override;

    /** "Korvala_Application". */
    juce::String GetClientDataID() override { return "Korvala_Application"; }

    //==============================================================================
    /** Obeys the arguments of a launch; true when they were handled completely (at the first launch the run then
        ends).

        A list of at least two words whose first is "-test" goes to the hardware test interpreter, whose failure is
        said on the standard error with its reason, and sent to the outcome when there is one; the line is then
        handled, whether the test was carried out or not. Otherwise every
        word, ignoring case: "-silent" asks for no mixer window; "-quit" ends the run; "-config" opens the
        settings and "-newsesion" makes a new session (both through the command manager); "-addlogin" and
        "-removelogin" add and remove the login item and say what they did (a failure makes the run's status 1);
        the path of a ".vexamix" file is loaded (openSessionNamed), a relative one found from the program's working
        folder. Each argument is one word, whatever it holds. Before the mixer server runs, a "-test" line and a
        session path wait for it to start. */
    bool handleCommandLine (const juce::StringArray& arguments,
                            std::shared_ptr<SingleInstanceChannel::Outcome> outcome = nullptr);

    /** Loads a session named on a command line and says so on standard output; one that is missing or does not
        load is named, with the reason, on standard error and in a message. */
    void openSessionNamed (const juce::File& file);

    /** The ordered shutdown: last-used and Default sessions (saveSessionsAtQuit), rack side, network servers,
        windows, hot keys, sleep notifications, property listeners, settings, look-and-feel and undo manager, mixer
        server, client data. A session that could not be saved makes the program end with status 1. Asks nothing,
        and a quit question still open is answered as closed: the shutdown is over when this returns. */
    void shutdownApplication();

    //==============================================================================
    /** The running application, or null. */
    static VexaKorvalaApp* getApp();

    /** The command manager (from the end of the command line's handling to destruction), or null. */
    static juce::ApplicationCommandManager* getCommandManager();

    /** The default look-and-feel (from start to the ordered shutdown), or null. */
    static VexaLookAndFeel* getLookAndFeel();

    /** The undo manager of every undoable edit (30000 units, at most 30 steps), or null outside the run. */
    static juce::UndoManager* getUndoManager();

    /** The session file manager (the application's whole life), or null. */
    static SessionFileManager* getSessionFileManager();

    /** The settings file "Tolvane" (from start to the ordered shutdown), or null. */
    static juce::PropertiesFile* getSettings();

    /** The options of the settings file "Tolvane". */
    static juce::PropertiesFile::Options getSettingsOptions();

    //==============================================================================
    /** Brings the application forward and shows the mixer window, building it when there is none. */
    virtual void showMixerWindow();

    /** Invokes "Show Mixer Window" through the command manager, when it exists. */
    void invokeShowMixerWindow();

    /** The rack's way to the mixer window: invokeShowMixerWindow. */
    void ShowMixerWindow() override { invokeShowMixerWindow(); }

    /** Closes the mixer window, keeping its state and storing its geometry; nothing without one. */
    void closeMixerWindow();

    /** Fits the mixer window to its screen, or back. */
    void fitMixerWindowToScreen();

    /** Brings the application forward and shows the settings dialog, creating it where it was last closed. */
    virtual void showSettingsWindow();

    /** Closes the settings dialog, keeping its position; nothing without one. */
    void closeSettingsWindow();

    /** Closes the plug-in editor windows, the settings dialog, the mixer window and the rack windows. */
    void closeAllWindows();

protected:
    /** Ends the message loop (the framework's quit); tests replace it. */
    virtual void requestQuit();

    /** True while any window of the program is on screen, so a question at quit can be answered; tests replace
        it. */
    virtual bool hasWindowOnScreen() const;

private:
    /** True for a command-line word that names a session file (".vexamix", any case). */
    static bool namesSessionFile (const juce::String& argument);
    /** Writes the last-used and Default sessions; when that fails and mayAsk, asks whether to try again. The
        completion hears true when both were written (or nothing was to be kept). */
    void saveSessionsAtQuit (bool mayAsk, std::function<void (bool saved)> saved);
    /** The ordered shutdown, asking whether to retry a failed save when mayAsk; done runs once it is over. */
    void shutdownApplication (bool mayAsk, std::function<void()> done);
    /** The shutdown's steps after the sessions were saved; then done. */
    void stopInOrder (const std::function<void()>& done);
    bool startSingleInstance (const juce::StringArray& arguments);
    bool runTestLine (const juce::StringArray& words, SingleInstanceChannel::Outcome* outcome);
    void followDesktopScale();
    void installProgramServices (bool withWindows);
    bool runLoginItemOption (bool add, SingleInstanceChannel::Outcome* outcome);
    void runPendingStartWork();
    void startServers();
    /** Saves what a quit keeps once the display has gone; answers the status the program ends with. */
    int displayLost();
    static void sayNotSavedAtQuit();
    /** Tells the later launches waiting for the quit how it went. */
    void tellQuitOutcomes();
    CMxBase* findMonitorOutput() const;

    bool primaryInstance = false;
    bool shuttingDown = false;
    /** True while a quit saves the sessions, its question open. */
    bool quitAsking = false;
    bool engineStarted = false;
    bool silent = true;
    std::unique_ptr<juce::UndoManager> undoManager;   ///< installed by programServices, so it outlives them
    std::unique_ptr<ProgramServices> programServices; ///< made first and removed last of the program's parts
    CMxNtwk_Server mixerNetworkServer;
    HrmS_Server deskServer;
    std::unique_ptr<SessionFileManager> sessionFileManager;
    std::unique_ptr<juce::ApplicationCommandManager> commandManager;
    std::unique_ptr<VexaLookAndFeel> lookAndFeel;
    std::unique_ptr<juce::PropertiesFile> settings;
    std::unique_ptr<SettingsWindowController> settingsWindows;
    std::unique_ptr<KorvalaWindowManager> mixerWindows;
    std::unique_ptr<juce::XmlElement> windowStateAtQuit; ///< the mixer window's state once its manager has gone
    std::unique_ptr<SingleInstanceChannel> instanceChannel;
    std::unique_ptr<MessageLoopWaker> loopWaker;
    std::unique_ptr<ProgramWindowIcon> windowIcon;
    std::vector<std::shared_ptr<SingleInstanceChannel::Outcome>> quitOutcomes; ///< later launches waiting for the end
    CMxCallbackHandle clientDataHandle = nullptr;
    juce::File sessionToLoadAtStart;
    juce::StringArray testLineAtStart;

    JUCE_DECLARE_NON_COPYABLE (VexaKorvalaApp)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** True until a later launch clears it: a launch then shows no mixer window. */
    bool isSilent() const noexcept { return silent; }
};
