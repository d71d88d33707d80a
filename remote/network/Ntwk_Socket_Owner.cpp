/*
 * Supplies the default behaviour of a socket owner and keeps its linked network ID in step with
 * the link file. Commands and raw messages are ignored unless a subclass overrides the handlers.
 * setLinkedNetworkID() writes the ID, and setRequiresLink() reads it back through the same file
 * name and key.
 */
#include "Ntwk_Socket_Owner.h"

#include "remote/network/Ntwk_NetworkID.h"
#include "remote/network/Ntwk_Socket.h"

Ntwk_Socket_Owner::Ntwk_Socket_Owner (const juce::String& ownerName, bool isRawOwner, bool pings, bool bigEndianHeaders)
    : name (ownerName)
    , raw (isRawOwner)
    , keepAlive (pings)
    , bigEndian (bigEndianHeaders)
{
    Ntwk_LoadNetworkID();
}

void Ntwk_Socket_Owner::commandReceived (Ntwk_Socket& socket, Ntwk_Command& command)
{
    juce::ignoreUnused (socket, command);
}

void Ntwk_Socket_Owner::rawMessageReceived (Ntwk_Socket& socket, const juce::MemoryBlock& message)
{
    juce::ignoreUnused (socket, message);
}

void Ntwk_Socket_Owner::httpGet (Ntwk_Socket& socket, const juce::String& path)
{
    juce::ignoreUnused (path);
    const juce::String page (
        "<html>\r\n<body>\r\n<h1>Socket owner needs to override!!!</h1>\r\n</body>\r\n</html>\r\n");
    socket.sendHTTPReply (juce::MemoryBlock (page.toRawUTF8(), page.getNumBytesAsUTF8()));
}

bool Ntwk_Socket_Owner::customListen (int port)
{
    juce::ignoreUnused (port);
    return false;
}

std::unique_ptr<Ntwk_Socket> Ntwk_Socket_Owner::createSocket (const Ntwk_ServerInfo* record)
{
    return std::make_unique<Ntwk_Socket> (*this, record);
}

juce::String Ntwk_Socket_Owner::linkFileName() const
{
    return name + " Linked Network ID";
}

void Ntwk_Socket_Owner::setLinkedNetworkID (const juce::String& networkID)
{
    linkedNetworkID = networkID;
    Ntwk_OpenSettingsFile (linkFileName())->setValue ("linked_networkID", networkID);
    // Announced last, so an override already finds the new ID in the member and has it handed to
    // the settings file.
    linkedNetworkIDChanged();
}

void Ntwk_Socket_Owner::setRequiresLink (bool shouldRequireLink)
{
    linkRequired = shouldRequireLink;

    // Switching the requirement off leaves the linked ID in memory and in the file.
    if (! linkRequired)
        return;

    const auto file = Ntwk_OpenSettingsFile (linkFileName());

    // A file without the key leaves the present ID alone instead of clearing it.
    if (file->containsKey ("linked_networkID"))
        linkedNetworkID = file->getValue ("linked_networkID");
}
