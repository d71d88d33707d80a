/*
 * Turns a client's request for a pipe into a call of PipeServer::createClientConnection on the
 * message thread and answers with its status.
 */
#include "PipeServerControl.h"

#include "remote/pipes/PipeServer.h"

#include <algorithm>

PipeServerControl::PipeServerControl (PipeServer& owner)
    : server (owner)
{
}

PipeServerControl::~PipeServerControl()
{
    // The reading thread calls handleMessage, so it must stop before this object goes.
    close();
}

void PipeServerControl::handleMessage (const PipeFrame& frame)
{
    if (frame.kind != kPipeCommand || frame.code != kPipeRequestCommunicationPipe)
        return;

    // The name is the payload's text up to its NUL; it must be well-formed UTF-8.
    juce::MemoryBlock payload (frame.first);
    payload.append (frame.second.getData(), frame.second.getSize());
    const auto* text = static_cast<const char*> (payload.getData());
    const auto length = (int) (std::find (text, text + payload.getSize(), '\0') - text);
    juce::String name;

    // Malformed text leaves the name empty instead of passing on altered characters.
    if (juce::CharPointer_UTF8::isValidString (text, length))
        name = juce::String::fromUTF8 (text, length);

    // Captured by reference below, which works because this thread waits until the call has run.
    int status = kPipeFailedToCreatePipe;

    if (! runOnMessageThread ([this, &name, &status] { status = server.createClientConnection (name); },
                              ModelUse::readsOrSets))
        return;

    send (kPipeResponse, kPipeRequestCommunicationPipe, nullptr, 0, 0, status, frame.sequence);
}
