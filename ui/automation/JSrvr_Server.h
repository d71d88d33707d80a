#pragma once

#include "remote/servers/Ntwk_QX_Server.h"

/** The UI-automation server: test tools read and change the on-screen component tree and click components
    over the object-tree protocol, on TCP port 4721, published as "QX Juce" of the service type
    "_qxjuce._tcp.".

    It listens only when the "ENABLE" key of the settings file "Juce Server" is true, and then only on the
    loopback address, since it lets a client move, hide and click anything on screen. Subscriptions send the
    value at the time they are made and no later changes. Message thread only.
*/
class JSrvr_Server : public Ntwk_QX_Server
{
public:
    static constexpr int defaultPort = 4721; ///< the port test tools look for

    /** A server that will listen on the port (0 picks a free one, for tests) once enabled. */
    explicit JSrvr_Server (int port = defaultPort);
    ~JSrvr_Server() override;

    /** Reads the switch file; publishes and answers true when "ENABLE" is on, false otherwise. */
    bool start() override;
    /** Unpublishes and forgets every subscription. */
    void stop() override;
    /** Listens and announces the service, then starts the flush. */
    void publish() override;

protected:
    std::unique_ptr<Ntwk_QX_Maps> createMaps() override;
    void addPropertyListener (void* object, int propertyId) override;
    int setPropertyValue (void* object, int propertyId, const Ntwk_Command& set) override;
    int postCommand (void* object, const Ntwk_Command& post) override;
    bool sendPropertyValue (const Ntwk_Path& path, Ntwk_Socket& connection, void* object, int propertyId) override;
    void forEachChild (void* object, Ntwk_QX_GetOptions& options, Ntwk_Socket& connection, bool subscribe) override;
    void addValueList (void* object, int propertyId, Ntwk_Command& command) override;
    void addCommands (void* object, Ntwk_QX_GetOptions& options, juce::DynamicObject& result) override;
    bool addPropertyInfo (void* object, int propertyId, Ntwk_QX_GetOptions& options, juce::var& result) override;
    void addChildren (void* object, Ntwk_QX_GetOptions& options, juce::DynamicObject& result) override;

private:
    int port;

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** Replaces the port (before start). */
    void setPort (int newPort) { port = newPort; }
};
