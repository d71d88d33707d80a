#pragma once

#include "model/ClientDataCallback.h"
#include "model/CMxTypes.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

class CMxBase;

/** Session files, the model layer's part of the mixer server: writing the object tree as XML and reading it back.

    A session document is a "vexa_mixer_session" element holding a "mixer_tree" (version 2; version 1 is
    converted when read) of nested "mixer_object", "property" and "client_data" elements. Each object writes
    and reads its own element (CMxBase::SaveToXml, CMxBase::LoadFromXml); this module adds the tree frame, the
    documents and files, the registry of client data and the hooks other layers install. Everything runs on the
    message thread.
*/
namespace MixerServer
{
/** The extension of session files. */
constexpr const char* kSessionFileExtension = ".vexamix";

//==============================================================================
/** A new "mixer_tree" (version 2) holding the object's element and then the client data of every registered
    callback that supplies some; null when the object writes no element (or is null). */
std::unique_ptr<juce::XmlElement> SaveObjectTreeToXml (CMxBase* object);

/** The tree of the root; null without a root. */
std::unique_ptr<juce::XmlElement> SaveToSessionXml();

/** Loads a "mixer_tree" into the object: create true builds new children for every child element, false
    reuses existing children where it can. The tree's structure is checked before anything changes: no object or
    tree, a version other than 1 or 2, a version-1 tree that cannot be converted, or a tree without "mixer_object"
    give kMxErrSession and change nothing. Otherwise the object's LoadFromXml, which may ask the newer-version
    question first (Cancel gives kMxErrSession and changes nothing); the client data is handed back after a load
    that succeeded at once, while a load that waited for the user's OK reads the objects only (the engine's loader
    asks before it loads a session, so a program's session load never comes to this). loaded hears the result
    exactly once, at once or after the user's answer. The caller's tree is not changed (a version-1 tree is
    converted in a copy). */
void LoadObjectTreeFromXml (CMxBase* object, const juce::XmlElement* tree, bool create,
                            std::function<void (int result)> loaded);

/** As LoadObjectTreeFromXml, but the tree itself is converted and upgraded rather than a copy of it, so the load
    changes it: for trees that are dropped afterwards, such as that of a session document parsed for the load. */
void LoadObjectTreeInPlace (CMxBase* object, juce::XmlElement* tree, bool create,
                            std::function<void (int result)> loaded);

/** As LoadObjectTreeInPlace, but read now, asking nothing (CMxBase::ReadXmlTree), with the result answered: for a
    caller that asked the newer-version question itself, or a tree this program wrote. */
int ReadObjectTreeInPlace (CMxBase* object, juce::XmlElement* tree, bool create);

/** True when an element can be a session tree at all: a "mixer_tree" of version 1 or 2 holding a "mixer_object".
    Whether its objects load is only known once it is loaded. */
bool IsSessionTree (const juce::XmlElement* tree);

/** Converts a version-1 tree (one unit, without mixer type, hardware id or virtual inputs) to version 2 in
    place. kMxErrSession when it is not a "mixer_tree" whose first object is a root holding a mixer first. */
int ConvertVersion1Tree (juce::XmlElement& tree);

//==============================================================================
/** A new session document: "vexa_mixer_session" with "mixer_server_settings" (version 1) and, when the
    object writes one, its "mixer_tree". */
std::unique_ptr<juce::XmlElement> CreateSessionDocument (CMxBase* object);

/** Writes the session document of the object to a file, atomically (a temporary file in the same folder,
    flushed, then renamed over the file). The document is written even when the object gave no tree; answers
    0 when the file was written with a tree, else kMxErrSession. A write that fails is reported (CMxFailureLog). */
int WriteSessionFile (CMxBase* object, const juce::File& file);

/** Writes the root to "Default.vexamix" in the sessions folder; true when written with a tree. */
bool SaveDefaultSession();

/** Reads a session document from a file or a text. Only the text itself is read: entities that name other
    files are never resolved. Null when the text is not a document; a file is read only when it is a regular file
    within the size of a session (RegularFileReader), and problem (when given) then says why it gave none. The
    document keeps only what a document may set (OutsideGate::keepToTheMix): the warnings name the file, or the
    document name given with a text. */
std::unique_ptr<juce::XmlElement> ParseSessionFile (const juce::File& file, juce::String* problem = nullptr);
std::unique_ptr<juce::XmlElement> ParseSessionText (const juce::String& text,
                                                    const juce::String& documentName = "a session text");

/** Loads a parsed session document into the running model: kMxErrSession for no document, a root element
    other than "vexa_mixer_session" or no "mixer_tree" (the first one is read); otherwise the result of the
    engine services' sessionTreeLoader, or without one of LoadObjectTreeInPlace into the root. The load may wait
    for the user's answer or behind an open prompt, so the call returns nothing: loaded hears the result exactly
    once, once the load has run (kMxErrSession when it was cancelled). The load upgrades the document's tree in
    place, so the document is changed. */
void LoadSessionDocument (juce::XmlElement* document, uint64_t hardwareId, bool add, std::function<void (int)> loaded);

/** Parses a session file and loads it (LoadSessionDocument). */
void LoadSessionFile (const juce::File& file, uint64_t hardwareId, bool add, std::function<void (int)> loaded);

/** Parses a session text and loads it (LoadSessionDocument). */
void LoadSessionText (const juce::String& text, uint64_t hardwareId, bool add, std::function<void (int)> loaded);

//==============================================================================
/** True while objects write their kPropIsolate state into sessions (the engine services' isolateStateQuery). */
bool ShouldSaveIsolateState();

/** True when a tree load is to stop before its next object (the engine services' loadAbandonQuery). */
bool ShouldAbandonLoad();

//==============================================================================
/** Whether the next newer-version warning may be shown: the first warning of a load clears it, and the end
    of every tree load sets it again, so each load asks at most once. */
bool GetWarnNewerVersion();

/** Sets the newer-version warning permission. */
void SetWarnNewerVersion (bool warn);

/** Asks the user whether to load a session saved by a newer version (OK/Cancel, warning icon) and returns at once;
    the completion hears the answer exactly once, true for OK (false also when the question went unanswered). */
void AskToLoadNewerSession (std::function<void (bool ok)> answered);

/** How many times the user answered Cancel to AskToLoadNewerSession: a load that fails while it grows was declined,
    not broken. */
int CountNewerSessionsDeclined();

//==============================================================================
/** Appends a client-data callback; its handle goes to the out argument (when given). kMxErrNotFound for a null
    callback. The registry does not own the callback. */
int AddClientDataCallback (DMixer::ClientDataCallback* callback, CMxCallbackHandle* handle);

/** Removes a registration by its handle; an unknown handle changes nothing. kMxErrNotFound for null. */
int RemoveClientDataCallback (CMxCallbackHandle handle);

/** Appends one "client_data" element (id = the callback's id) to the tree for each registered callback, in
    registration order, whose SaveClientData gives an element. */
void SaveClientData (CMxBase* object, juce::XmlElement& tree);

/** For each "client_data" child of the tree with a non-empty id, in document order: the first registered
    callback with that id gets the element's first child element (when there is one). */
void RestoreClientData (CMxBase* object, const juce::XmlElement& tree);
} // namespace MixerServer
