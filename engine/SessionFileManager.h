#pragma once

#include "model/CMxFileMgr.h"
#include "platform/events/OnceCompletion.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

/** Decides which session file the mixer is working on and moves sessions between the running model and files:
    open, save, save as, new session, the start-up session, the last-used copy written at quit and the automatic
    copies kept in the "Modified" folder.

    A session document it writes is "vexa_mixer_session" holding "korvala_settings" (version 1; in the last-used
    and automatic copies also the path and modified state of the session they were made from) and the model's
    "mixer_tree". The current file is mirrored in the root's kPropSessionGetName; the root's kPropDirty tells
    whether the running session differs from it.

    The application makes the one manager and keeps it for the whole run; it becomes the engine's file manager
    (DMixer::CMxFileMgr) and answers the model's question whether objects write their isolate state. Every
    prompt goes through the prompt service. Message thread only.
*/
class SessionFileManager : public DMixer::CMxFileMgr
{
public:
    /** No current file, no file to open, default mixer type 0. */
    SessionFileManager() = default;
    ~SessionFileManager() override;

    /** The application's manager (ApplicationServices::getSessionFileManager), or null. */
    static SessionFileManager* GetApplicationManager();

    /** True while the last-used session is written or read: objects then keep their kPropIsolate state in it. */
    bool IsKeepingIsolateState() const noexcept { return isolateState; }

    //==============================================================================
    /** Loads a session file as the current session. With askToSave a modified session is offered for saving
        first and the load goes on once the user has answered; Cancel (or a failed save) is the result
        kMxErrSession and changes nothing. A file that is missing, is no regular file, does not parse or holds no
        usable tree answers the load's error, keeps the current file and name, and reports why (CMxFailureLog,
        GetLastLoadProblem). The last-used and automatic copies bring back the path and modified state of the
        session they were made from (and an automatic copy is deleted once loaded); other files' copy attributes
        are ignored. While a prompt is open the file is read at once (a file that cannot be read or does not parse
        answers its error then), its load waits until the prompt closes. The completion hears the load's result
        exactly once, once it has run, and kMxErrSession when it was cancelled. */
    void LoadSession (const juce::File& file, bool askToSave, std::function<void (int result)> loaded) override;

    /** Offers to save a modified session, lets the user choose a file and loads it; a failed load makes a new
        session of the default type and says why. The completion hears false when the user cancelled. */
    void OpenSession (std::function<void (bool opened)> opened = {});

    /** Saves to the current file, or through Save As when there is none; the completion hears true when the
        session was written. A write that fails says why in a message ("Session Not Saved"). */
    void SaveSession (std::function<void (bool saved)> saved) override;

    /** Lets the user choose a file (".vexamix" is appended when the name lacks it exactly) and saves to it; the
        completion hears true when the session was written, false when cancelled or the write failed (said in a
        message, as by SaveSession). The Default session, which every quit replaces, is chosen only after a
        warning saying so. */
    void SaveSessionAs (std::function<void (bool saved)> saved = {});

    /** Writes the session document to a file; on success the file becomes current and the session clean. False
        when nothing was written (the current file and modified state stay as they were). */
    bool SaveSessionToFile (const juce::File& file) override;

    /** The session document as the bytes SaveSessionToFile writes; empty (reported) when the model gives none. */
    juce::MemoryBlock CreateSessionFileData() override;

    /** Offers to save a modified session, then builds a new session of a mixer type (-1: the type of the running
        session) with no current file. The completion hears false when the user cancelled. */
    void NewSession (int mixerTypeId, std::function<void (bool made)> made = {});

    /** At start: loads the first of the last-used copy and the Default session that is there and loads (the user
        may decline one a newer version saved); the Default session loads without a current file. Else builds a new
        session of the default type. A file tried that did not load is kept aside before anything is saved over it
        (UnloadedFiles), as is one not tried yet while a quit comes first. */
    void LoadStartupSession();

    /** Writes the last-used copy with every object's isolate state; true when written. */
    bool SaveLastUsedSession();

    /** Writes the automatic copy of the current session when it is modified (or is the external sync session),
        then keeps only the newest copies. */
    void AutoSave();

    /** Writes a copy of the running session that remembers the current file and its modified state; false (and
        nothing written) when the model gives no tree or the write fails. */
    bool WriteAutoSaveFile (const juce::File& file);

    //==============================================================================
    /** The automatic copies, newest first (copies of equal time by name). */
    juce::Array<juce::File> GetModifiedSessions();

    /** Deletes every automatic copy but the newest kModifiedSessionsKept. */
    void PurgeModifiedSessions();

    /** The automatic-copy file of the current session ("newSession" when there is no current file). */
    juce::File GetModifiedSessionFile();

    /** The last-used copy. */
    static juce::File GetLastUsedSessionFile();

    /** The folder of the automatic copies. */
    static juce::File GetModifiedFolder();

    //==============================================================================
    /** The current session file; juce::File() when there is none. */
    juce::File GetSessionFile() const override { return sessionFile; }

    /** Makes a file current and shows its full path as the root's session name. */
    void SetSessionFile (const juce::File& file) override;

    /** The file the application opens on its open-recalled-session command. */
    void SetFileToOpen (const juce::File& file) { fileToOpen = file; }

    /** The file set to be opened next. */
    juce::File GetFileToOpen() const { return fileToOpen; }

    /** The mixer type of new sessions made after a failed load. */
    void SetDefaultMixerTypeId (int mixerTypeId) noexcept { defaultMixerTypeId = mixerTypeId; }

    /** The mixer type of new sessions made after a failed load. */
    int GetDefaultMixerTypeId() const noexcept { return defaultMixerTypeId; }

    /** Why the last load of a session file failed (naming the file); empty when it succeeded or was cancelled. */
    const juce::String& GetLastLoadProblem() const noexcept { return lastLoadProblem; }

    /** Shows why the last load failed in a message ("Session Not Opened"); nothing when it did not fail. */
    void ShowLastLoadProblem() const;

    /** The number of automatic copies kept. */
    static constexpr int kModifiedSessionsKept = 5;

private:
    /** SaveSessionToFile for a save the user asked for: one that fails says why in a message. */
    bool SaveSessionToFileOrSay (const juce::File& file);
    /** Offers to save a modified session; the completion hears false when the user cancelled or the save failed. */
    void AskToSaveIfModified (std::function<void (bool goOn)> answered);
    /** Loads a session file without waiting for an open prompt; the completion hears the result once the load
        has run. */
    void LoadSessionNow (const juce::File& file, const OnceCompletion<int>& done);
    /** Loads the first of the files that loads, else makes a new session (LoadStartupSession). */
    void LoadFirstStartupSession (juce::Array<juce::File> candidates);
    /** The file's session document; null, with the problem said, when it cannot be read, does not parse or holds
        no mixer tree. */
    std::unique_ptr<juce::XmlElement> ReadSessionDocument (const juce::File& file);
    /** Loads a document read from a file, asking first with askToSave; the completion hears the result. */
    void LoadSessionDocument (const juce::File& file, std::shared_ptr<juce::XmlElement> document, bool askToSave,
                              const OnceCompletion<int>& done);
    /** Loads a parsed session document read from a file; the completion hears the result once the load has run
        (it may wait for the user's answer). */
    void LoadDocument (const juce::File& file, std::shared_ptr<juce::XmlElement> document,
                       const OnceCompletion<int>& done);
    /** What follows a load of a file: the session's file and name, its modified state and the copy's attributes,
        or the failure reported unless the user declined the load. Answers the result. */
    int FinishLoad (const juce::File& file, const juce::XmlElement& document, int result, int declinedBefore);
    /** A new session of the default mixer type, with no file. */
    void StartNewSession();
    void RestoreCopyAttributes (const juce::File& loadedFile, const juce::XmlElement& settings);
    std::unique_ptr<juce::XmlElement> CreateDocument (bool withCopyAttributes);
    bool WriteDocument (const juce::XmlElement* document, const juce::File& file);
    static const juce::XmlElement::TextFormat& DocumentFormat();

    juce::File sessionFile;
    juce::File fileToOpen;
    juce::String lastSaveProblem, lastLoadProblem;
    int defaultMixerTypeId = 0;
    bool isolateState = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SessionFileManager)
    JUCE_DECLARE_NON_COPYABLE (SessionFileManager)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** Why the last write of a session file failed (naming the file); empty when it succeeded. */
    const juce::String& GetLastSaveProblem() const noexcept { return lastSaveProblem; }
};
