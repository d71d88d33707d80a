#include "engine/SessionFileManager.h"

#include "engine/MixerServer.h"
#include "engine/MixerSessionLoading.h"
#include "mixer/objects/CMxRoot.h"
#include "model/ApplicationServices.h"
#include "model/CMxBase.h"
#include "model/CMxFailureLog.h"
#include "model/CMxValueBuffer.h"
#include "model/MixerSessionXml.h"
#include "platform/files/FileSaves.h"
#include "platform/files/FileWriteQueue.h"
#include "platform/files/MoveJournal.h"
#include "platform/files/UnloadedFiles.h"
#include "platform/paths/Paths.h"
#include "platform/prompt/PromptService.h"
#include "platform/text/XmlNumber.h"

#include <juce_events/juce_events.h>

#include <algorithm>

namespace
{
const juce::String extension (MixerServer::kSessionFileExtension);
const juce::String filePattern = "*" + extension;

CMxBase* root()
{
    return MixerServer::GetRoot();
}

bool isSessionDirty()
{
    auto* r = root();
    return r != nullptr && r->GetBoolValue (kPropDirty);
}

void setSessionDirty (bool dirty)
{
    if (auto* r = root())
        (void) r->SetBoolValue (kPropDirty, dirty, 0);
}

void setSessionName (const juce::String& name)
{
    if (auto* r = root())
    {
        CMxValueBuffer buffer;
        CMxValueBuffer::PutString (buffer.data(), name);
        (void) r->SetPropertyValue (kPropSessionGetName, buffer.data(), 0);
    }
}

// The copy attributes name a session file only in the copies the program writes itself, and only as an absolute
// path of a session file; any other file's attributes could make a later Save overwrite a file of their choosing.
bool isOwnCopy (const juce::File& file)
{
    return file == Paths::getLastUsedSessionFile() || file.getParentDirectory() == Paths::getModifiedSessionsFolder();
}

bool isUsableCopyPath (const juce::String& path)
{
    return path.isEmpty() || (juce::File::isAbsolutePath (path) && path.endsWith (extension));
}
} // namespace

//==============================================================================
SessionFileManager::~SessionFileManager() = default;

SessionFileManager* SessionFileManager::GetApplicationManager()
{
    return dynamic_cast<SessionFileManager*> (ApplicationServices::get().getSessionFileManager());
}

juce::File SessionFileManager::GetLastUsedSessionFile()
{
    return Paths::getLastUsedSessionFile();
}

juce::File SessionFileManager::GetModifiedFolder()
{
    return Paths::getModifiedSessionsFolder();
}

juce::File SessionFileManager::GetModifiedSessionFile()
{
    const auto name = sessionFile != juce::File() ? sessionFile.getFileNameWithoutExtension() : "newSession";
    return GetModifiedFolder().getChildFile (name + extension);
}

void SessionFileManager::SetSessionFile (const juce::File& file)
{
    sessionFile = file;
    setSessionName (file != juce::File() ? file.getFullPathName() : juce::String());
}

//==============================================================================
void SessionFileManager::AskToSaveIfModified (std::function<void (bool)> answered)
{
    if (! isSessionDirty())
        return answered (true);

    const juce::WeakReference<SessionFileManager> self (this);
    ApplicationServices::get().askToSaveModifiedSession (
        [self, answered = std::move (answered)] (int answer)
        { answered (self != nullptr && answer != ApplicationServices::kCancelled); });
}

void SessionFileManager::LoadSession (const juce::File& file, bool askToSave, std::function<void (int)> loaded)
{
    const OnceCompletion<int> done (std::move (loaded), kMxErrSession);

    // Read before anything is asked or put off: a file that is not there, cannot be read or does not parse
    // changes nothing, and its load answers so at once.
    std::shared_ptr<juce::XmlElement> document = ReadSessionDocument (file);

    if (document == nullptr)
        return done (kMxErrSession);

    // A load asked for while a prompt waits for the user (a remote client's, say) runs once it has closed.
    if (PromptService::isShowingPrompt() || MixerServer::IsReloading())
    {
        const juce::WeakReference<SessionFileManager> self (this);
        MixerServer::RunWhenModelIsFree (
            [self, file, document, askToSave, done]
            {
                if (self == nullptr)
                    return done (kMxErrSession);

                self->LoadSessionDocument (file, document, askToSave, done);
            });
        return;
    }

    LoadSessionDocument (file, document, askToSave, done);
}

void SessionFileManager::LoadSessionNow (const juce::File& file, const OnceCompletion<int>& done)
{
    std::shared_ptr<juce::XmlElement> document = ReadSessionDocument (file);

    if (document == nullptr)
        return done (kMxErrSession);

    LoadDocument (file, document, done);
}

std::unique_ptr<juce::XmlElement> SessionFileManager::ReadSessionDocument (const juce::File& file)
{
    lastLoadProblem.clear();
    FileWriteQueue::get().waitFor (file);

    juce::String problem;
    auto document = MixerServer::ParseSessionFile (file, &problem);

    // A document that is no session is refused with the file's other problems, before any load is put off.
    if (document != nullptr
        && (! document->hasTagName ("vexa_mixer_session") || document->getChildByName ("mixer_tree") == nullptr))
    {
        problem = "session " + file.getFullPathName() + " holds no mixer tree";
        document.reset();
    }

    if (document == nullptr)
    {
        lastLoadProblem = problem;
        CMxFailureLog::Report (problem);
    }

    return document;
}

void SessionFileManager::LoadSessionDocument (const juce::File& file, std::shared_ptr<juce::XmlElement> document,
                                              bool askToSave, const OnceCompletion<int>& done)
{
    if (! askToSave || ! isSessionDirty())
        return LoadDocument (file, document, done);

    // The load goes on once the user has answered.
    const juce::WeakReference<SessionFileManager> self (this);
    ApplicationServices::get().askToSaveModifiedSession (
        [self, file, document, done] (int answer)
        {
            if (self == nullptr || answer == ApplicationServices::kCancelled)
                return done (kMxErrSession);

            self->LoadDocument (file, document, done);
        });
}

void SessionFileManager::LoadDocument (const juce::File& file, std::shared_ptr<juce::XmlElement> document,
                                       const OnceCompletion<int>& done)
{
    setSessionName ({});
    const auto declined = MixerServer::CountNewerSessionsDeclined();
    const juce::WeakReference<SessionFileManager> self (this);

    // The load may wait for the user to confirm a session a newer version saved: what follows it, and the
    // result, come once it has run.
    MixerServer::LoadSessionDocument (
        document.get(), 0, false,
        [self, file, document, declined, done] (int result)
        { done (self != nullptr ? self->FinishLoad (file, *document, result, declined) : (int) kMxErrSession); });
}

int SessionFileManager::FinishLoad (const juce::File& file, const juce::XmlElement& document, int result,
                                    int declinedBefore)
{
    if (result != kMxSuccess)
    {
        // The current file still names the session being worked on; its name shows again. A load the user
        // declined is no failure to report.
        SetSessionFile (sessionFile);

        // A load cut short by a quit, or declined by the user, is no failure to report.
        if (MixerServer::CountNewerSessionsDeclined() == declinedBefore && ! MixerServer::WasLoadAbandoned())
        {
            lastLoadProblem = "session " + file.getFullPathName() + " could not be loaded";
            CMxFailureLog::Report (lastLoadProblem);
        }

        return result;
    }

    lastLoadProblem.clear();

    // A file that did not load before (at the start, say) has loaded now: a save over it replaces what was loaded.
    UnloadedFiles::forget (file);

    if (auto* r = root(); r != nullptr && r->GetStringValue (kPropSessionGetName).contains ("newDeviceSession"))
    {
        ClearSessionFile();
        PromptService::get().showMessage (PromptService::Icon::info, "New Session Created",
                                          "The selected session did not contain a mixer for your current hardware "
                                          "so a new session was created.");
    }
    else
    {
        SetSessionFile (file);
    }

    setSessionDirty (false);

    if (const auto* settings = document.getChildByName ("korvala_settings"); settings != nullptr && isOwnCopy (file))
        RestoreCopyAttributes (file, *settings);

    return kMxSuccess;
}

void SessionFileManager::RestoreCopyAttributes (const juce::File& loadedFile, const juce::XmlElement& settings)
{
    if (settings.hasAttribute ("origSessionPath"))
    {
        const auto path = settings.getStringAttribute ("origSessionPath");

        if (isUsableCopyPath (path))
        {
            SetSessionFile (path.isNotEmpty() ? juce::File (path) : juce::File());
            auto folder = Paths::getSnapshotsFolder().getFullPathName();

            if (! folder.endsWithChar ('/'))
                folder << '/';

            if (path.startsWith (folder))
            {
                const auto name = path.replace (folder, {}).replace (juce::File (path).getFileExtension(), {});

                if (auto* r = dynamic_cast<CMxRoot*> (root()))
                {
                    r->SetSnapshot (name, true);
                    r->SetPrimedSnapshot (name, true);
                }
            }
        }

        if (loadedFile.getParentDirectory() == GetModifiedFolder())
            loadedFile.deleteFile();
    }
    else if (settings.hasAttribute ("lastUsedSessionPath"))
    {
        const auto path = settings.getStringAttribute ("lastUsedSessionPath");

        if (isUsableCopyPath (path))
            SetSessionFile (path.isNotEmpty() ? juce::File (path) : juce::File());
    }

    // A mark that does not read (named by XmlNumber) leaves the session's state as it is.
    const auto* dirtyKey = settings.hasAttribute ("origSessionDirty") ? "origSessionDirty" : "lastUsedSessionDirty";

    if (const auto dirty = XmlNumber::flag (settings, dirtyKey))
        setSessionDirty (*dirty);
}

void SessionFileManager::OpenSession (std::function<void (bool)> opened)
{
    const juce::WeakReference<SessionFileManager> self (this);
    const auto answer = [opened] (bool done)
    {
        if (opened)
            opened (done);
    };

    AskToSaveIfModified (
        [self, answer] (bool goOn)
        {
            if (! goOn)
                return answer (false);

            PromptService::get().chooseFileToOpen (
                "Choose a session file to open:", Paths::getDefaultSessionsFolder(), filePattern,
                [self, answer] (const juce::File& file)
                {
                    if (self == nullptr || file == juce::File())
                        return answer (false);

                    self->LoadSession (file, false,
                                       [self, answer] (int result)
                                       {
                                           // The new session is not the file that was open before: a later Save
                                           // must not overwrite that file.
                                           if (self != nullptr && result != kMxSuccess)
                                           {
                                               MixerServer::NewSession (self->defaultMixerTypeId, ~uint64_t { 0 });
                                               self->ClearSessionFile();
                                               self->ShowLastLoadProblem();
                                           }

                                           answer (true);
                                       });
                });
        });
}

void SessionFileManager::ShowLastLoadProblem() const
{
    if (lastLoadProblem.isNotEmpty())
        PromptService::get().showMessage (PromptService::Icon::warning, "Session Not Opened",
                                          "The session could not be opened: " + lastLoadProblem + ".");
}

//==============================================================================
std::unique_ptr<juce::XmlElement> SessionFileManager::CreateDocument (bool withCopyAttributes)
{
    auto tree = MixerServer::SaveToSessionXml();

    if (tree == nullptr)
        return nullptr;

    auto document = std::make_unique<juce::XmlElement> ("vexa_mixer_session");
    auto* settings = document->createNewChildElement ("korvala_settings");
    settings->setAttribute ("version", 1);

    if (withCopyAttributes)
    {
        settings->setAttribute ("origSessionPath", sessionFile != juce::File() ? sessionFile.getFullPathName() : "");
        settings->setAttribute ("origSessionDirty", isSessionDirty() ? "1" : "0");
    }

    document->addChildElement (tree.release());
    return document;
}

const juce::XmlElement::TextFormat& SessionFileManager::DocumentFormat()
{
    static const auto format = []
    {
        juce::XmlElement::TextFormat f;
        f.lineWrapLength = 60;
        f.customEncoding = "UTF-8";
        return f;
    }();

    return format;
}

bool SessionFileManager::WriteDocument (const juce::XmlElement* document, const juce::File& file)
{
    const auto written =
        document != nullptr
            ? FileSaves::replaceWithXml (file, *document, DocumentFormat())
            : juce::Result::fail ("cannot save " + file.getFullPathName() + ": the model gave no session");
    lastSaveProblem = written.getErrorMessage();

    if (written.failed())
        CMxFailureLog::Report (lastSaveProblem);

    return written.wasOk();
}

bool SessionFileManager::SaveSessionToFile (const juce::File& file)
{
    if (file == juce::File() || ! WriteDocument (CreateDocument (false).get(), file))
        return false;

    SetSessionFile (file);
    setSessionDirty (false);
    return true;
}

juce::MemoryBlock SessionFileManager::CreateSessionFileData()
{
    const auto document = CreateDocument (false);

    if (document == nullptr)
    {
        lastSaveProblem = "cannot save: the model gave no session";
        CMxFailureLog::Report (lastSaveProblem);
        return {};
    }

    juce::MemoryOutputStream out;
    document->writeTo (out, DocumentFormat());
    lastSaveProblem.clear();
    return out.getMemoryBlock();
}

void SessionFileManager::SaveSession (std::function<void (bool)> saved)
{
    if (sessionFile == juce::File())
        return SaveSessionAs (std::move (saved));

    const auto written = SaveSessionToFileOrSay (sessionFile);

    if (saved)
        saved (written);
}

bool SessionFileManager::SaveSessionToFileOrSay (const juce::File& file)
{
    if (SaveSessionToFile (file))
        return true;

    PromptService::get().showMessage (PromptService::Icon::warning, "Session Not Saved",
                                      "The session could not be saved: " + lastSaveProblem + ".");
    return false;
}

void SessionFileManager::SaveSessionAs (std::function<void (bool)> saved)
{
    const auto initialName = sessionFile != juce::File() ? sessionFile.getFileName() : juce::String ("Session");
    const juce::WeakReference<SessionFileManager> self (this);
    const auto answer = [saved] (bool done)
    {
        if (saved)
            saved (done);
    };

    PromptService::get().chooseFileToSave (
        "Save session file as:", Paths::getDefaultSessionsFolder().getChildFile (initialName), filePattern,
        [self, answer] (const juce::File& chosen)
        {
            if (self == nullptr || chosen == juce::File())
                return answer (false);

            auto file = chosen;

            if (file.getFileExtension() != extension)
                file = juce::File (file.getFullPathName() + extension);

            // The program writes that file itself at every quit, so a session kept there would not last.
            if (file != Paths::getDefaultSessionFile())
                return answer (self->SaveSessionToFileOrSay (file));

            PromptService::get().askOkCancel (
                PromptService::Icon::warning, "Replace at Quit?",
                "Korvala saves the running session as \"" + file.getFileName() + "\" in this folder every time it "
                    + "quits, so a session saved under this name is replaced at the next quit. Save it here anyway?",
                "Save", "Cancel",
                [self, file, answer] (bool ok)
                { answer (ok && self != nullptr && self->SaveSessionToFileOrSay (file)); });
        });
}

void SessionFileManager::NewSession (int mixerTypeId, std::function<void (bool)> made)
{
    const juce::WeakReference<SessionFileManager> self (this);
    AskToSaveIfModified (
        [self, mixerTypeId, made] (bool goOn)
        {
            if (goOn)
            {
                MixerServer::NewSession (mixerTypeId, ~uint64_t { 0 });
                self->ClearSessionFile();
            }

            if (made)
                made (goOn);
        });
}

void SessionFileManager::LoadStartupSession()
{
    // Nothing was worked on before: there is no modified session to offer for saving. The last-used copy comes
    // first, then the Default session of the last quit. Until one of them has loaded, each that is there counts as
    // not loaded, so a save over it keeps it aside, however the start goes on (a refusal, a Cancel, a quit
    // while a question waits).
    juce::Array<juce::File> candidates;

    // A save that the end of an earlier run cut short left its hidden temporary file: nothing reads it.
    for (const auto& folder :
         { GetLastUsedSessionFile().getParentDirectory(), Paths::getDefaultSessionsFolder(), GetModifiedFolder() })
        FileSaves::removeLeftovers (folder);

    for (const auto& file : { GetLastUsedSessionFile(), Paths::getDefaultSessionFile() })
    {
        // Anything at the name is tried: what is no regular file is refused unread, and said to be.
        if (MoveJournal::itemExists (file))
        {
            UnloadedFiles::remember (file);
            candidates.add (file);
        }
    }

    LoadFirstStartupSession (candidates);
}

void SessionFileManager::LoadFirstStartupSession (juce::Array<juce::File> candidates)
{
    if (candidates.isEmpty())
        return StartNewSession();

    // The load may wait for the user to confirm a session a newer version saved; the next one is tried after a load
    // that failed or was declined, and a new session follows the last.
    const auto file = candidates.removeAndReturn (0);
    const bool lastUsed = file == GetLastUsedSessionFile();
    isolateState = lastUsed;
    const juce::WeakReference<SessionFileManager> self (this);
    LoadSessionNow (file, OnceCompletion<int> (
                              [self, file, lastUsed, candidates] (int result)
                              {
                                  if (self == nullptr)
                                      return;

                                  self->isolateState = false;

                                  // A quit stops the start where it is: no other file is tried, and none is
                                  // replaced by a session that was never loaded.
                                  if (result != kMxSuccess && MixerServer::WasLoadAbandoned())
                                      return;

                                  if (result != kMxSuccess)
                                      return self->LoadFirstStartupSession (candidates);

                                  UnloadedFiles::forget (file);

                                  for (const auto& untried : candidates)
                                      UnloadedFiles::forget (untried);

                                  // Every quit replaces the Default session: it is not the file a Save writes to.
                                  if (! lastUsed)
                                      self->ClearSessionFile();
                              },
                              kMxErrSession));
}

void SessionFileManager::StartNewSession()
{
    MixerServer::NewSession (defaultMixerTypeId, ~uint64_t { 0 });
    ClearSessionFile();
}

bool SessionFileManager::SaveLastUsedSession()
{
    // Part of a session, left by a load a quit stopped, would replace the whole one kept last time.
    if (MixerServer::WasLoadAbandoned())
        return false;

    isolateState = true;
    const auto written = WriteAutoSaveFile (GetLastUsedSessionFile());
    isolateState = false;
    return written;
}

void SessionFileManager::AutoSave()
{
    const auto name = sessionFile != juce::File() ? sessionFile.getFileNameWithoutExtension() : "newSession";

    if (name != "extAppSyncSession" && ! isSessionDirty())
        return;

    GetModifiedFolder().createDirectory();
    WriteAutoSaveFile (GetModifiedSessionFile());
    PurgeModifiedSessions();
}

bool SessionFileManager::WriteAutoSaveFile (const juce::File& file)
{
    return WriteDocument (CreateDocument (true).get(), file);
}

//==============================================================================
juce::Array<juce::File> SessionFileManager::GetModifiedSessions()
{
    auto files = GetModifiedFolder().findChildFiles (juce::File::findFiles, false, filePattern);

    // Newest first; copies made within the same clock step are ordered by name so each is listed (and purged).
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b)
               {
                   const auto ta = a.getLastModificationTime();
                   const auto tb = b.getLastModificationTime();
                   return ta != tb ? ta > tb : a.getFileName() < b.getFileName();
               });

    return files;
}

void SessionFileManager::PurgeModifiedSessions()
{
    const auto files = GetModifiedSessions();

    for (int i = files.size() - 1; i >= kModifiedSessionsKept; --i)
        files[i].deleteFile();
}
