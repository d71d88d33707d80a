/*
 * Carries out the commands of one client on the mixer objects and answers them over its private
 * pipe. The reading thread enters at handleMessage, which parses a session text itself and hands
 * the other commands to execute on the message thread. There each handler checks the payload
 * length before it reads any integer, looks the object up by id afresh, and answers through
 * respond. Registrations made by addCallback live in PipeCallbackRegistration under this
 * connection, and changes go out through sendPropertyChange and sendObjectChange. The destructor
 * stops reading before it drops those registrations.
 */
#include "PipeServerConnection.h"

#include "platform/text/StringFromUTF8.h"
#include "remote/pipes/PipeCallbackRegistration.h"
#include "remote/pipes/PipeSessionLoader.h"

#include "model/CMxBase.h"
#include "model/CMxValueBuffer.h"
#include "model/OutsideGate.h"
#include "platform/log/ProgramLog.h"
#include "engine/MixerServer.h"
#include "model/MixerSessionXml.h"

#include <juce_events/juce_events.h>

#include <cstdlib>

namespace
{
// The status of a command whose payload has the wrong first length.
constexpr juce::int32 wrongPayloadSize = -5;

// The value types whose buffers hold in-process pointers; they never cross the pipe as raw bytes.
bool isInProcessValue (int propertyId)
{
    // An unknown id is not counted as in-process, so it passes this test and the object's own
    // result decides the answer.
    return CMxPropertyTable::IsValidId (propertyId) && ! CMxPropertyTable::AcceptsValueFromOutside (propertyId);
}

// Packs the values back to back, four bytes each, which is why the handlers read them at offsets
// 0, 4 and 8.
juce::MemoryBlock intBlock (std::initializer_list<juce::int32> values)
{
    juce::MemoryBlock block;

    for (const auto value : values)
        PipeBytes::appendInt (block, value);

    return block;
}

// The list block of a name-list value: its total length, then each name and value with a NUL.
juce::MemoryBlock listBlock (const juce::StringPairArray& list)
{
    juce::MemoryBlock block;
    // Holds the place of the total, which is known only once the texts are in. The total counts
    // its own four bytes: the single pair "a" and "bc" gives 4 + 2 + 3 = 9, and an empty list
    // gives 4.
    PipeBytes::appendInt (block, 0);

    for (int i = 0; i < list.size(); ++i)
        for (const auto& text : { list.getAllKeys()[i], list.getAllValues()[i] })
            block.append (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);

    // The total is written in little-endian order on every machine.
    const auto total = juce::ByteOrder::swapIfBigEndian ((juce::uint32) block.getSize());
    block.copyFrom (&total, 0, sizeof (total));
    return block;
}
} // namespace

PipeServerConnection::PipeServerConnection()
    : PipeConnection (Lifetime::endsWithPeer)
{
}

PipeServerConnection::~PipeServerConnection()
{
    // Reading must end first: a command still running could add a registration after removeAll,
    // and the reading thread must not call into an object whose derived part is gone.
    close();
    PipeCallbackRegistration::removeAll (this);
}

// The value must point to at least kMxValueBufferSize readable bytes, because the whole buffer is
// copied whatever the property's type. Sequence 0 is sent since a notification answers no command.
int PipeServerConnection::sendPropertyChange (juce::uint32 objectId, juce::int32 propertyId, const void* value)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto payload = intBlock ({ (juce::int32) objectId, propertyId });
    payload.append (value, kMxValueBufferSize);
    return send (kPipeNotification, kPipePropertyChangeNotification, payload.getData(), (juce::int32) payload.getSize(),
                 0, 0, 0);
}

int PipeServerConnection::sendObjectChange (juce::uint32 objectId, juce::int32 reason)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto payload = intBlock ({ (juce::int32) objectId, reason });
    return send (kPipeNotification, kPipeObjectChangeNotification, payload.getData(), (juce::int32) payload.getSize(),
                 0, 0, 0);
}

// Sends both parts as one payload with their lengths given separately, so the client can tell
// where the second begins. The command's code and sequence are repeated so that the client can
// match the answer to its request.
void PipeServerConnection::respond (const PipeFrame& command, juce::int32 status, const juce::MemoryBlock& first,
                                    const juce::MemoryBlock& second)
{
    juce::MemoryBlock payload (first);
    payload.append (second.getData(), second.getSize());
    send (kPipeResponse, command.code, payload.getData(), (juce::int32) first.getSize(), (juce::int32) second.getSize(),
          status, command.sequence);
}

void PipeServerConnection::connectionLost()
{
    // Calling an empty std::function would throw, so a connection without a handler just ends.
    if (onEnded)
        onEnded();
}

//==============================================================================
void PipeServerConnection::handleMessage (const PipeFrame& frame)
{
    // Responses and notifications coming from a client are dropped without an answer.
    if (frame.kind != kPipeCommand)
        return;

    // Taken out before the hand-over below, so that parsing a long text does not hold up the
    // message thread. For this reason execute has no case for this code.
    if (frame.code == kPipeLoadFromSessionXml)
    {
        loadSession (frame);
        return;
    }

    // A posted command may replace the session or ask the user itself; every other command is answered while a
    // question is open.
    const bool posts = frame.code == kPipeSetProperty && frame.first.getSize() >= 8
                       && PipeBytes::readInt (frame.first, 4) == kPropCommands;
    // A command dropped unrun (its session replaced while it waited) is answered as not carried out.
    if (! runOnMessageThread ([this, frame] { execute (frame); },
                              posts ? ModelUse::mayReplaceOrAsk : ModelUse::readsOrSets)
        && ! isClosing())
        respond (frame, posts ? kMxErrCommand : kMxErrValueRejected);
}

void PipeServerConnection::loadSession (const PipeFrame& command)
{
    // The text starts the payload and is L2 bytes long, up to a NUL.
    juce::MemoryBlock payload (command.first);
    // The parts are joined because the text is counted from the start of the payload, wherever the
    // client put the boundary. With a first part of 10 bytes and a second of 100, bytes 0 to 99 of
    // the 110 are searched for the NUL; if there is none, all 100 are text.
    payload.append (command.second.getData(), command.second.getSize());
    const auto* text = static_cast<const char*> (payload.getData());
    const auto available = juce::jmin (command.second.getSize(), payload.getSize());
    const auto length = (size_t) (std::find (text, text + available, '\0') - text);

    auto document =
        MixerServer::ParseSessionText (StringFromUTF8 (text, length), "the session of pipe " + getPipeName());

    // The load itself runs later on the message thread; a text that is no session tree at all is refused now.
    if (! MixerServer::IsSessionTree (document.get()))
        return respond (command, kMxErrSession);

    // The outcome is held here because a text from another client may replace this one before the
    // load runs. Both clients are then answered with the result of that single load.
    const auto outcome = PipeSessionLoader::offer (std::move (document));

    // Every text asks for a load: the first to run takes the latest text, later ones find none waiting. Once this
    // text's own request is done, the load that took it has run too (after any question it asked), and a refused
    // load answers its failure.
    if (! runOnMessageThreadUntilDone ([] (std::function<void()> done) { PipeSessionLoader::loadWaiting (done); },
                                       ModelUse::mayReplaceOrAsk))
        return;

    // An outcome that is still empty is answered as kMxErrSession. After a successful load the
    // client gets back the status it sent in the command, not kMxSuccess.
    const auto result = PipeSessionLoader::resultOf (outcome).value_or (kMxErrSession);
    respond (command, result == kMxSuccess ? command.status : result);
}

// Runs one command to its end on the message thread, so no object can be deleted by that thread
// between the lookup and its use. Each handler sends one response on every path, and an unknown
// code is answered too, so the client is not left waiting.
void PipeServerConnection::execute (const PipeFrame& command)
{
    JUCE_ASSERT_MESSAGE_THREAD
    switch (command.code)
    {
        case kPipeFindChild: findChild (command); break;
        case kPipeNumChildrenOfType: numChildrenOfType (command); break;
        case kPipeGetProperty: getProperty (command); break;
        case kPipeSetProperty: setProperty (command); break;
        case kPipeAddPropertyChangeCallback: addCallback (command, true); break;
        case kPipeRemovePropertyChangeCallback: removeCallback (command, true); break;
        case kPipeAddObjectChangeCallback: addCallback (command, false); break;
        case kPipeRemoveObjectChangeCallback: removeCallback (command, false); break;
        case kPipeSaveToSessionXml: saveSession (command); break;
        case kPipeGetPropertyDescription: getPropertyDescription (command); break;
        default: respond (command, kMxErrNotSupported); break;
    }
}

//==============================================================================
void PipeServerConnection::findChild (const PipeFrame& command)
{
    // Three integers: the parent's id, then the two arguments of FindChild, which takes the one at
    // offset 8 before the one at offset 4. An unknown parent and a missing child get the same
    // status.
    if (command.first.getSize() != 12)
        return respond (command, wrongPayloadSize);

    auto* parent = MixerServer::FindObjectById ((juce::uint32) PipeBytes::readInt (command.first, 0));
    auto* child = parent != nullptr
                      ? parent->FindChild (PipeBytes::readInt (command.first, 8), PipeBytes::readInt (command.first, 4))
                      : nullptr;

    if (child == nullptr)
        return respond (command, kMxErrNotFound);

    respond (command, kMxSuccess, intBlock ({ (juce::int32) child->GetObjectId() }));
}

void PipeServerConnection::numChildrenOfType (const PipeFrame& command)
{
    // Here the type comes first and the object id second, the reverse of the other commands that
    // carry an object id.
    if (command.first.getSize() != 8)
        return respond (command, wrongPayloadSize);

    auto* object = MixerServer::FindObjectById ((juce::uint32) PipeBytes::readInt (command.first, 4));

    if (object == nullptr)
        return respond (command, kMxErrNotFound);

    respond (command, kMxSuccess, intBlock ({ object->NumChildrenOfType (PipeBytes::readInt (command.first, 0)) }));
}

void PipeServerConnection::getProperty (const PipeFrame& command)
{
    if (command.first.getSize() != 8)
        return respond (command, wrongPayloadSize);

    auto* object = MixerServer::FindObjectById ((juce::uint32) PipeBytes::readInt (command.first, 0));
    const auto propertyId = PipeBytes::readInt (command.first, 4);

    if (object == nullptr)
        return respond (command, kMxErrNotFound);

    // A name list is an in-process value too, but its contents can travel as text, so it alone
    // passes the refusal below.
    const bool isNameList = CMxPropertyTable::GetValueType (propertyId) == kPTNameList;

    if (isInProcessValue (propertyId) && ! isNameList)
        return respond (command, kMxErrNotSupported);

    CMxValueBuffer value;
    const int result = object->GetPropertyValue (propertyId, value.data());
    juce::MemoryBlock list;

    // A name list arrives as a table the reader owns; it travels as the list block, and its address stays here.
    if (isNameList)
    {
        if (result == kMxSuccess)
        {
            // Taking the table also takes over its ownership, so it is freed when this scope ends.
            if (const auto table = CMxValueBuffer::TakeNameList (value.data()))
                list = listBlock (*table);
        }

        // Clears the buffer after a failed read as well, so the client sees a fresh value in place
        // of a table address.
        value = CMxValueBuffer();
    }

    // The first part has the same length whether the read succeeded or not: four bytes of property
    // id and the full value buffer. The status tells whether the value counts.
    auto first = intBlock ({ propertyId });
    first.append (value.data(), kMxValueBufferSize);
    respond (command, result, first, list);
}

void PipeServerConnection::setProperty (const PipeFrame& command)
{
    // The length must match exactly, since the copy below reads the full value buffer from offset
    // 8 however short the value is.
    if (command.first.getSize() != 8 + kMxValueBufferSize)
        return respond (command, wrongPayloadSize);

    auto* object = MixerServer::FindObjectById ((juce::uint32) PipeBytes::readInt (command.first, 0));
    const auto propertyId = PipeBytes::readInt (command.first, 4);

    if (object == nullptr)
        return respond (command, kMxErrNotFound);

    // A copy is needed because the command is const and its text may be rewritten below, while the
    // answer returns the client's own bytes.
    CMxValueBuffer value;
    std::memcpy (value.data(), static_cast<const char*> (command.first.getData()) + 8, kMxValueBufferSize);
    const auto* bytes = static_cast<const char*> (value.data());
    int result;

    // Tested before the other cases so that the text is posted as a command and never reaches
    // SetPropertyValue.
    if (propertyId == kPropCommands)
    {
        result = object->PostCommand (StringFromUTF8 (bytes, CMxValueBuffer::GetStringLength (bytes)));
    }
    else if (isInProcessValue (propertyId))
    {
        result = kMxErrNotSupported;
    }
    else
    {
        // Text reaches the model as well-formed UTF-8 with its NUL.
        if (CMxPropertyTable::GetValueType (propertyId) == kPTString)
            CMxValueBuffer::PutString (value.data(), StringFromUTF8 (bytes, CMxValueBuffer::GetStringLength (bytes)));

        // A pipe client is the user's own program on this machine; it sets what any outside peer may.
        const CMxPropertyValue taken (propertyId, value.data());

        // The gate judges the value after its text was put in order, the same bytes that would be
        // set. It is asked only about known ids; an unknown one goes on to SetPropertyValue, whose
        // result is the answer.
        if (const auto refusal = CMxPropertyTable::IsValidId (propertyId)
                                     ? OutsideGate::whySetRefused (OutsidePeer::onThisMachine, propertyId, &taken)
                                     : juce::String();
            refusal.isNotEmpty())
        {
            ProgramLog::error ("ERROR: pipe " + getPipeName() + ": Unable to set "
                               + CMxPropertyTable::GetPropertyName (propertyId) + " of object "
                               + juce::String (object->GetObjectId()) + ": " + refusal);
            // Tells the client which kind of refusal it met: kMxErrValueRejected when peers may
            // set this property but not to this value, kMxErrNotSupported when they may not set it
            // at all.
            result = CMxPropertyTable::PeersMaySet (propertyId) ? kMxErrValueRejected : kMxErrNotSupported;
        }
        else
        {
            result = object->SetPropertyValue (propertyId, value.data(), 0);
        }
    }

    // Returns the payload as it was received, so a client that wants the value now held must read
    // the property.
    respond (command, result, command.first);
}

void PipeServerConnection::addCallback (const PipeFrame& command, bool forProperty)
{
    if (command.first.getSize() != (forProperty ? 8u : 4u))
        return respond (command, wrongPayloadSize);

    const auto objectId = (juce::uint32) PipeBytes::readInt (command.first, 0);
    // The value -1 marks a registration for object changes; removeCallback compares against the
    // same mark.
    const auto propertyId = forProperty ? PipeBytes::readInt (command.first, 4) : -1;
    auto* object = MixerServer::FindObjectById (objectId);

    if (object == nullptr)
        return respond (command, kMxErrNotFound);

    // A property notification carries the raw value buffer, which for these types would hold an
    // address of this process.
    if (forProperty && isInProcessValue (propertyId))
        return respond (command, kMxErrNotSupported);

    // The registration must exist before the object is asked, because its address is the
    // callback's context and its handle field receives the model's handle.
    auto* registration = PipeCallbackRegistration::add (this, objectId, propertyId);
    const int result = forProperty ? object->AddPropertyChangeCallback (
                           propertyId, &PipeCallbackRegistration::propertyChanged, registration, &registration->handle)
                                   : object->AddObjectChangeCallback (&PipeCallbackRegistration::objectChanged,
                                                                      registration, &registration->handle);
    // Read before the failure branch, where erase ends the registration and the pointer may no
    // longer be used.
    juce::uint64 token = registration->token;

    if (result != kMxSuccess)
    {
        PipeCallbackRegistration::erase (registration);
        // Token 0 goes with a failed registration; the payload keeps its eight bytes.
        token = 0;
    }

    juce::MemoryBlock payload;
    PipeBytes::appendInt64 (payload, token);
    respond (command, result, payload);
}

void PipeServerConnection::removeCallback (const PipeFrame& command, bool forProperty)
{
    // The token follows the ids, so a property command has 8 + 8 = 16 bytes and an object command
    // 4 + 8 = 12.
    const size_t tokenOffset = forProperty ? 8 : 4;

    if (command.first.getSize() != tokenOffset + 8)
        return respond (command, wrongPayloadSize);

    const auto objectId = (juce::uint32) PipeBytes::readInt (command.first, 0);
    const auto propertyId = forProperty ? PipeBytes::readInt (command.first, 4) : -1;
    auto* object = MixerServer::FindObjectById (objectId);
    // The answers below carry the first byte of the command back. The length check above
    // guarantees that there is one.
    const juce::MemoryBlock firstByte (command.first.getData(), 1);

    if (object == nullptr)
        return respond (command, kMxErrNotFound, firstByte);

    // Only a registration of this client, for the object and property named, can be removed.
    auto* registration = PipeCallbackRegistration::find (this, PipeBytes::readInt64 (command.first, tokenOffset));

    // A token that belongs to another object or property is answered as not found, and its
    // registration stays in place.
    if (registration == nullptr || registration->objectId != objectId || registration->propertyId != propertyId)
        return respond (command, kMxErrNotFound, firstByte);

    int result = kMxSuccess;

    // When the callback is already gone from the model there is nothing to remove there; only the
    // registration is left to erase, and the client gets success.
    if (! registration->callbackGone)
        result = forProperty ? object->RemovePropertyChangeCallback (propertyId, registration->handle)
                             : object->RemoveObjectChangeCallback (registration->handle);

    // Erased even if the model answered with an error, so the token cannot be used a second time.
    PipeCallbackRegistration::erase (registration);
    respond (command, result, firstByte);
}

void PipeServerConnection::saveSession (const PipeFrame& command)
{
    const auto tree = MixerServer::SaveToSessionXml();

    if (tree == nullptr)
        return respond (command, kMxErrNotFound);

    auto format = juce::XmlElement::TextFormat().singleLine();
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;
    // The text goes out without its NUL as the second part, with an empty first part. It therefore
    // starts the payload and L2 is its length, the layout loadSession reads.
    const auto text = tree->toString (format);
    respond (command, command.status, {}, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
}

void PipeServerConnection::getPropertyDescription (const PipeFrame& command)
{
    if (command.first.getSize() != 8)
        return respond (command, wrongPayloadSize);

    auto* object = MixerServer::FindObjectById ((juce::uint32) PipeBytes::readInt (command.first, 0));

    if (object == nullptr)
        return respond (command, kMxErrNotFound);

    // The object allocates the text and this method must release it with std::free, also when the
    // result is an error.
    char* description = nullptr;
    const int result = object->GetPropertyDescription (PipeBytes::readInt (command.first, 4), &description);
    juce::MemoryBlock text;

    if (description != nullptr)
    {
        // The NUL is sent as well, so a description of three bytes makes a second part of four.
        if (result == kMxSuccess)
            text.append (description, std::strlen (description) + 1);

        std::free (description);
    }

    // The first part is all zeros and as long as the one getProperty sends, so the description
    // starts at the same offset as a name list there.
    juce::MemoryBlock zeros;
    zeros.setSize (4 + kMxValueBufferSize, true);
    respond (command, result, zeros, text);
}
