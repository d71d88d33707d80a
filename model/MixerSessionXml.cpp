/*
 * Turns the object tree into session XML and back, as a file, a text or an element in memory.
 * Saving wraps an object's own XML in a mixer_tree element and adds what the registered client
 * data callbacks supply. Loading parses the text, finds the tree, brings a version-1 tree up to
 * version 2, hands the first mixer_object to the target object and, on success, gives the client
 * data back. Most loads report through a completion, since a question to the user may delay the
 * result. The callbacks, the newer-version warning and the count of declined questions share one
 * static state.
 */
#include "model/MixerSessionXml.h"

#include "model/CMxXmlValue.h"
#include "model/CMxBase.h"
#include "model/CMxFailureLog.h"
#include "model/EngineServices.h"
#include "model/MixerServerTree.h"
#include "model/OutsideGate.h"
#include "model/SessionLimits.h"
#include "platform/events/OnceCompletion.h"
#include "platform/files/FileSaves.h"
#include "platform/files/RegularFileReader.h"
#include "platform/paths/Paths.h"
#include "platform/prompt/PromptService.h"
#include "platform/text/BoundedDocument.h"
#include "platform/log/ProgramLog.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// One registration. The list holds it by pointer, so its address stays the same when the list
// grows and can serve as the caller's handle.
struct ClientDataEntry
{
    // Not owned: the callback has to live until its registration is removed.
    DMixer::ClientDataCallback* callback;
};

// The module state of session files; touched only on the message thread.
struct SessionState
{
    std::vector<std::unique_ptr<ClientDataEntry>> clientData;
    // Goes back to true when a load delivers its result, so switching it off does not outlast that
    // load.
    bool warnNewerVersion = true;
    // Counts the questions answered with Cancel together with those never answered.
    int newerSessionsDeclined = 0;
};

SessionState& getState()
{
    static SessionState state;
    return state;
}

// The entries registered now; a callback may remove registrations while it runs, so each is checked again
// before it is called.
std::vector<ClientDataEntry*> snapshotClientData()
{
    std::vector<ClientDataEntry*> entries;

    for (auto& entry : getState().clientData)
        entries.push_back (entry.get());

    return entries;
}

// Compares addresses only and never looks inside entry, which may already have been deleted.
bool isRegistered (const ClientDataEntry* entry)
{
    const auto& list = getState().clientData;
    return std::any_of (list.begin(), list.end(), [entry] (const auto& e) { return e.get() == entry; });
}

juce::XmlElement* appendProperty (juce::XmlElement& object, int propertyId, const juce::String& text)
{
    return CMxBase::AddXmlProperty (object, propertyId, text);
}

juce::XmlElement* appendObject (juce::XmlElement& parent, int objectType, int relativeIndex, int version)
{
    auto* element = parent.createNewChildElement ("mixer_object");
    element->setAttribute ("type", MixerServer::GetObjectTypeName (objectType));
    element->setAttribute ("relative_index", relativeIndex);
    element->setAttribute ("version", version);
    return element;
}

// The first object of a session tree, a version-1 tree converted to version 2 first; null for no tree, another
// version, a version-1 tree that does not convert and a tree without "mixer_object".
juce::XmlElement* objectElementOf (juce::XmlElement* tree)
{
    if (tree == nullptr)
        return nullptr;

    // A missing version falls back to 0, which is neither of the two accepted versions.
    const auto version = CMxXmlValue::IntAttribute (*tree, "version", 0);

    if (version == 1)
    {
        // The conversion edits the caller's tree and marks it version 2, so a converted tree is
        // not converted again when it is loaded a second time.
        if (MixerServer::ConvertVersion1Tree (*tree) != kMxSuccess)
            return nullptr;
    }
    else if (version != 2)
    {
        return nullptr;
    }

    return tree->getChildByName ("mixer_object");
}

// Runs a tree load inside the engine services' scope, when there is one.
void runInTreeLoadScope (bool create, const std::function<void()>& load)
{
    // The loads passed in here capture their caller's locals by reference, so a scope has to run
    // the load before it returns and must not keep it.
    if (const auto& scope = EngineServices::Get().treeLoadScope)
        scope (create, load);
    else
        load();
}

const char* const newerVersionText =
    "This session appears to have been saved in a newer version of the software.  You may choose to load the "
    "session anyway, but it could result in unexpected behavior.\n\nClick OK to load the session anyway, or "
    "Cancel to stop loading the session.";
} // namespace

//==============================================================================
std::unique_ptr<juce::XmlElement> MixerServer::SaveObjectTreeToXml (CMxBase* object)
{
    if (object == nullptr)
        return nullptr;

    auto tree = std::make_unique<juce::XmlElement> ("mixer_tree");
    tree->setAttribute ("version", 2);

    auto element = object->SaveToXml();

    // An object that saves nothing gives no tree at all, so callers never receive an empty
    // mixer_tree.
    if (element == nullptr)
        return nullptr;

    tree->addChildElement (element.release());
    // Client data becomes a sibling of the mixer_object, directly under mixer_tree, which is where
    // RestoreClientData looks for it.
    SaveClientData (object, *tree);
    return tree;
}

std::unique_ptr<juce::XmlElement> MixerServer::SaveToSessionXml()
{
    return SaveObjectTreeToXml (GetRoot());
}

void MixerServer::LoadObjectTreeFromXml (CMxBase* object, const juce::XmlElement* tree, bool create,
                                         std::function<void (int result)> loaded)
{
    // Null takes the normal path too, so that loaded still hears kMxErrSession.
    if (tree == nullptr)
        return LoadObjectTreeInPlace (object, nullptr, create, std::move (loaded));

    // The caller's tree stays as it is: the load reads a copy.
    juce::XmlElement copy (*tree);
    LoadObjectTreeInPlace (object, &copy, create, std::move (loaded));
}

// Works on the caller's own tree, which comes out changed if it was version 1. The tree has to
// stay alive until this function returns, but not until loaded is called.
void MixerServer::LoadObjectTreeInPlace (CMxBase* object, juce::XmlElement* tree, bool create,
                                         std::function<void (int result)> loaded)
{
    // If the load drops this completion uncalled, the caller still hears kMxErrSession.
    const OnceCompletion<int> done (std::move (loaded), kMxErrSession);
    // Without an object the tree is not looked at, so a version-1 tree stays unconverted.
    auto* element = object != nullptr ? objectElementOf (tree) : nullptr;

    if (element == nullptr)
        return done (kMxErrSession);

    // A load that waits for the user's answer reads its objects once the caller has dropped the tree: only a load
    // that runs at once gives the client data back.
    auto running = std::make_shared<bool> (true);
    runInTreeLoadScope (create,
                        [&]
                        {
                            object->LoadFromXmlInPlace (*element, create,
                                                        [object, tree, running, done] (int result)
                                                        {
                                                            // Done whatever the result, and before the caller's
                                                            // completion runs, so a further load started from
                                                            // there begins with the warning on.
                                                            SetWarnNewerVersion (true);

                                                            // The captured tree is a plain pointer into the
                                                            // caller's document. A callback that comes after
                                                            // this function has returned finds running false and
                                                            // leaves the pointer alone.
                                                            if (result == kMxSuccess && *running)
                                                                RestoreClientData (object, *tree);

                                                            done (result);
                                                        });
                        });
    *running = false;
}

// The counterpart of LoadObjectTreeInPlace that returns its result directly. The tree is still
// alive when the client data is restored, so no running flag is needed.
int MixerServer::ReadObjectTreeInPlace (CMxBase* object, juce::XmlElement* tree, bool create)
{
    auto* element = object != nullptr ? objectElementOf (tree) : nullptr;

    if (element == nullptr)
        return kMxErrSession;

    // Remains an error if the scope returns without having run the load.
    int result = kMxErrSession;
    runInTreeLoadScope (create,
                        [&]
                        {
                            result = object->ReadXmlTree (*element, create);
                            SetWarnNewerVersion (true);

                            // A load that failed leaves the parts that keep client data as they were too.
                            if (result == kMxSuccess)
                                RestoreClientData (object, *tree);
                        });
    return result;
}

// Checks the form only and changes nothing. A version-1 tree that passes can still be refused by
// ConvertVersion1Tree, for example when its first object is not a kRoot.
bool MixerServer::IsSessionTree (const juce::XmlElement* tree)
{
    if (tree == nullptr || ! tree->hasTagName ("mixer_tree"))
        return false;

    const auto version = CMxXmlValue::IntAttribute (*tree, "version", 0);
    return (version == 1 || version == 2) && tree->getChildByName ("mixer_object") != nullptr;
}

// Adds what version 2 expects: properties on the root and on its mixer, and four more inputs in
// that mixer. Only the first mixer_object under the root is converted.
int MixerServer::ConvertVersion1Tree (juce::XmlElement& tree)
{
    if (! tree.hasTagName ("mixer_tree"))
        return kMxErrSession;

    tree.setAttribute ("version", 2);

    auto* root = tree.getChildByName ("mixer_object");

    if (root == nullptr || root->getStringAttribute ("type") != GetObjectTypeName (kRoot))
        return kMxErrSession;

    appendProperty (*root, kPropMixMerge, "0");
    appendProperty (*root, kPropConverterMode, "0");

    auto* mixer = root->getChildByName ("mixer_object");

    if (mixer == nullptr || mixer->getStringAttribute ("type") != GetObjectTypeName (kMixer))
        return kMxErrSession;

    // Type 0 is the Talvern template in MixerFactory. Hardware id 0 is one that ClassifyHwId
    // answers with kHwIdNone, so the converted unit names no hardware.
    appendProperty (*mixer, kPropMixerTypeId, "0");
    appendProperty (*mixer, kPropDeviceHwID, "0");
    appendProperty (*mixer, kPropMultiUnitOrder, "-1");

    // Version-1 units had no virtual inputs: the four of the first model join after its 18 inputs.
    for (int i = 0; i < 4; ++i)
    {
        // With i from 0 to 3 the inputs get the relative indices 18 to 21, the names VIRTUAL 1 to
        // VIRTUAL 4 and the kPropFWSynchIn values 24 to 27. For i = 2 that is index 20, VIRTUAL 3
        // and 26.
        auto* input = appendObject (*mixer, kInput, 18 + i, 2);
        appendProperty (*input, kPropName, "VIRTUAL " + juce::String (i + 1));
        appendProperty (*input, kPropIOType, "7");
        appendProperty (*input, kPropFWSynchIn, juce::String (24 + i));

        for (const auto id : { kPropStereo, kPropPhaseInvert, kPropMute, kPropSolo })
            appendProperty (*input, id, "0");

        for (const auto id : { kPropCRPanPosition, kPropCRPanPosition2, kPropHP1PanPosition, kPropHP2PanPosition,
                               kPropAux1PanPosition, kPropAux2PanPosition, kPropFaderLevel })
            appendProperty (*input, id, "0");

        for (const auto id : { kPropAux1SendLevel, kPropAux2SendLevel, kPropHP1SendLevel, kPropHP2SendLevel })
            appendProperty (*input, id, "-144");

        for (const auto id : { kPropHP1Bypass, kPropHP2Bypass, kPropEffect1Power, kPropEffect2Power, kPropEffect3Power,
                               kPropEffect4Power })
            appendProperty (*input, id, "0");
    }

    return kMxSuccess;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> MixerServer::CreateSessionDocument (CMxBase* object)
{
    auto document = std::make_unique<juce::XmlElement> ("vexa_mixer_session");
    document->createNewChildElement ("mixer_server_settings")->setAttribute ("version", 1);

    // Without a tree to save, the document is still returned, holding only the settings element;
    // WriteSessionFile recognises that case by the missing mixer_tree.
    if (auto tree = SaveObjectTreeToXml (object))
        document->addChildElement (tree.release());

    return document;
}

int MixerServer::WriteSessionFile (CMxBase* object, const juce::File& file)
{
    const auto document = CreateSessionDocument (object);
    const bool hasTree = document->getChildByName ("mixer_tree") != nullptr;

    juce::XmlElement::TextFormat format;
    format.lineWrapLength = 60;
    format.customEncoding = "UTF-8";

    const auto written = FileSaves::replaceWithXml (file, *document, format);

    // Only a failed write is reported to the log; a document without a tree shows in the return
    // value alone.
    if (written.failed())
        CMxFailureLog::Report (written.getErrorMessage());

    // Success needs both a completed write and a tree in the document.
    return written.wasOk() && hasTree ? kMxSuccess : kMxErrSession;
}

bool MixerServer::SaveDefaultSession()
{
    return WriteSessionFile (GetRoot(), Paths::getDefaultSessionFile()) == kMxSuccess;
}

std::unique_ptr<juce::XmlElement> MixerServer::ParseSessionFile (const juce::File& file, juce::String* problem)
{
    const auto read = RegularFileReader::read (file, RegularFileReader::Kind::session);
    auto document = read.wasRead() ? ParseSessionText (read.text(), file.getFullPathName()) : nullptr;

    // Keeps the two failures apart: the reader's own message when the file could not be read, a
    // parse message when its text was refused or malformed. On success the text is emptied, so an
    // old message does not linger.
    if (problem != nullptr)
        *problem = ! read.wasRead()      ? read.problem
                   : document == nullptr ? "session " + file.getFullPathName() + " does not parse"
                                         : juce::String();

    return document;
}

std::unique_ptr<juce::XmlElement> MixerServer::ParseSessionText (const juce::String& text,
                                                                 const juce::String& documentName)
{
    // A text with more objects than any set of units has is refused before the costly parse.
    if (const auto excess = SessionLimits::FindExcessInText (text); excess.isNotEmpty())
    {
        // The caller only sees null, as for malformed text, so the log is where the reason can be
        // found.
        ProgramLog::error ("ERROR: session refused: " + excess);
        return nullptr;
    }

    auto document = BoundedDocument::parseXml (text);

    // Done here because both file and text loads come through this function, so either kind of
    // document has passed the gate before its objects are read.
    if (document != nullptr)
        OutsideGate::keepToTheMix (*document, documentName);

    return document;
}

// Finds the mixer_tree inside the document and passes it on, either to the engine's
// sessionTreeLoader or to the root directly. A null document, another top element or a missing
// tree ends in kMxErrSession.
void MixerServer::LoadSessionDocument (juce::XmlElement* document, uint64_t hardwareId, bool add,
                                       std::function<void (int)> loaded)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const OnceCompletion<int> done (std::move (loaded), kMxErrSession);
    auto* tree = document != nullptr && document->hasTagName ("vexa_mixer_session")
                     ? document->getChildByName ("mixer_tree")
                     : nullptr;

    if (tree == nullptr)
        return done (kMxErrSession);

    // The loader gets a reference into the document, which the file and text loads below delete as
    // soon as this call returns. A loader that answers later has to take what it needs first.
    if (const auto& loader = EngineServices::Get().sessionTreeLoader)
        return loader (*tree, hardwareId, add, done);

    // Without a loader hardwareId plays no part, and add is passed on as create.
    LoadObjectTreeInPlace (GetRoot(), tree, add, done);
}

void MixerServer::LoadSessionFile (const juce::File& file, uint64_t hardwareId, bool add,
                                   std::function<void (int)> loaded)
{
    // A file that cannot be read or parsed gives null here, which LoadSessionDocument turns into
    // kMxErrSession, so loaded hears of that failure as well.
    const auto document = ParseSessionFile (file);
    LoadSessionDocument (document.get(), hardwareId, add, std::move (loaded));
}

void MixerServer::LoadSessionText (const juce::String& text, uint64_t hardwareId, bool add,
                                   std::function<void (int)> loaded)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto document = ParseSessionText (text);
    LoadSessionDocument (document.get(), hardwareId, add, std::move (loaded));
}

//==============================================================================
bool MixerServer::ShouldSaveIsolateState()
{
    // Without an installed query the answer is false.
    const auto& query = EngineServices::Get().isolateStateQuery;
    return query && query();
}

bool MixerServer::ShouldAbandonLoad()
{
    // The query is fetched anew on each call, and without one the load is told to carry on.
    const auto& query = EngineServices::Get().loadAbandonQuery;
    return query && query();
}

//==============================================================================
bool MixerServer::GetWarnNewerVersion()
{
    return getState().warnNewerVersion;
}

void MixerServer::SetWarnNewerVersion (bool warn)
{
    // A false set here holds only until a load delivers its result, so it has to be set again
    // before each load that needs it.
    getState().warnNewerVersion = warn;
}

void MixerServer::AskToLoadNewerSession (std::function<void (bool)> answered)
{
    // A question that goes unanswered (its prompt dropped) is declined.
    const OnceCompletion<bool> answer (
        [answered = std::move (answered)] (bool ok)
        {
            // Counted before answered runs, so code called from there already finds this refusal
            // in CountNewerSessionsDeclined.
            if (! ok)
                ++getState().newerSessionsDeclined;

            if (answered)
                answered (ok);
        },
        false);
    PromptService::get().askOkCancel (PromptService::Icon::warning, "Korvala", newerVersionText, "OK", "Cancel",
                                      answer);
}

int MixerServer::CountNewerSessionsDeclined()
{
    return getState().newerSessionsDeclined;
}

//==============================================================================
int MixerServer::AddClientDataCallback (DMixer::ClientDataCallback* callback, CMxCallbackHandle* handle)
{
    if (callback == nullptr)
        return kMxErrNotFound;

    auto& list = getState().clientData;
    list.push_back (std::make_unique<ClientDataEntry> (ClientDataEntry { callback }));

    // The handle is the address of the entry, not of the callback. A caller that passes no place
    // for it has nothing to give RemoveClientDataCallback later.
    if (handle != nullptr)
        *handle = list.back().get();

    return kMxSuccess;
}

int MixerServer::RemoveClientDataCallback (CMxCallbackHandle handle)
{
    if (handle == nullptr)
        return kMxErrNotFound;

    auto& list = getState().clientData;
    // Deletes the entry at once, even while a save or restore is going through its snapshot; their
    // isRegistered checks exist for this. A handle that is no longer in the list matches nothing
    // and still gives success.
    list.erase (std::remove_if (list.begin(), list.end(), [handle] (const auto& e) { return e.get() == handle; }),
                list.end());
    return kMxSuccess;
}

void MixerServer::SaveClientData (CMxBase* object, juce::XmlElement& tree)
{
    for (auto* entry : snapshotClientData())
    {
        // Has to come before any use of the entry: a callback called earlier in this loop may have
        // removed it, which leaves a dangling pointer in the snapshot.
        if (! isRegistered (entry))
            continue;

        // A callback with nothing to save returns null and leaves no element behind.
        if (auto data = entry->callback->SaveClientData (object))
        {
            auto* element = tree.createNewChildElement ("client_data");
            // The id is the only link back to the callback on loading, so it has to be the same
            // when the session is saved and when it is loaded.
            element->setAttribute ("id", entry->callback->GetClientDataID());
            element->addChildElement (data.release());
        }
    }
}

void MixerServer::RestoreClientData (CMxBase* object, const juce::XmlElement& tree)
{
    for (const auto* element : tree.getChildWithTagNameIterator ("client_data"))
    {
        const auto id = element->getStringAttribute ("id");

        // Without an id there is no telling whose data this is, so the element is passed over.
        if (id.isEmpty())
            continue;

        // A new snapshot for each element, because the callback that took the previous one may
        // have added or removed registrations.
        for (auto* entry : snapshotClientData())
        {
            // The order of the two tests matters: a deleted entry must be ruled out before its
            // callback is asked for the id.
            if (! isRegistered (entry) || entry->callback->GetClientDataID() != id)
                continue;

            // An element with no child has no data to hand over, so its callback is not called.
            if (const auto* data = element->getFirstChildElement())
                entry->callback->LoadClientData (object, *data);

            // The first registration with a matching id takes the element, and the search ends
            // there even when the element was empty. Data whose id nobody has registered is
            // ignored without an error.
            break;
        }
    }
}
