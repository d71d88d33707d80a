#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>

namespace DMixer
{
class CMxFileMgr;
}

/** What the mixer engine uses of the application: its session file manager, its settings file, its command
    table and the question whether to save a modified session.

    The application installs its own implementation before it starts the mixer server; until then (and in tests
    that install nothing) the defaults below stand in, so the engine runs headless. The engine never includes
    the application's classes or any window code. Message thread only.
*/
class ApplicationServices
{
public:
    /** The application command that opens the meter application (asked for when a unit's firmware is refused). */
    static constexpr int kOpenMeterApplicationCommand = 0x6000;

    /** The answers of askToSaveModifiedSession. */
    enum AskToSaveAnswer
    {
        kCancelled = 0,  ///< the user cancelled, or chose Save and the save failed
        kSaved = 2000,   ///< the user chose Save and the session was saved
        kDontSave = 2002 ///< the user chose to discard the changes
    };

    virtual ~ApplicationServices() = default;

    /** The services in use: the installed ones, else the defaults. */
    static ApplicationServices& get();

    /** Replaces the services in use and answers the ones replaced (null when the defaults were in use). Null
        restores the defaults. */
    static std::unique_ptr<ApplicationServices> install (std::unique_ptr<ApplicationServices> services);

    //==============================================================================
    /** The application's one session file manager, or null; the default has none. */
    virtual DMixer::CMxFileMgr* getSessionFileManager() { return nullptr; }

    /** The application's settings file, or null; the default has none. */
    virtual juce::PropertiesFile* getSettings() { return nullptr; }

    /** Runs an application command asynchronously; true when the command was handed over. The default has no
        command table: it traces the request and answers false. */
    virtual bool invokeCommandAsync (int commandId);

    /** Asks whether to save the modified session before it is replaced; the completion hears kSaved when the user
        chose Save and the save (DMixer::CMxFileMgr::SaveSession) succeeded, kCancelled for Cancel or a failed
        save, kDontSave to discard. The default asks through the prompt service, which shows the user interface's
        own dialog once that is installed there. */
    virtual void askToSaveModifiedSession (std::function<void (int answer)> answered);

    /** The name of a channel's output destination code for a mixer type, mono or stereo; empty when the code has
        none. The default names none. */
    virtual juce::String getOutputDestinationName (int /*mixerTypeId*/, bool /*stereo*/, int /*code*/) { return {}; }

    /** The text of the ask-to-save question for a session name (the current file's name without extension; empty
        without a file). */
    static juce::String getModifiedSessionMessage (const juce::String& sessionName);
};
