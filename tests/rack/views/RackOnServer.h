#pragma once

#include "tests/rack/RackTestAccess.h"
#include "tests/ui/automation/JSrvr_ServerTestAccess.h"
#include "MessagePump.h"

#include "model/CMxBase.h"
#include "model/MixerServerTree.h"
#include "rack/client/Rack_Path_Listener.h"
#include "rack/views/root/Rack_Application_Base.h"
#include "remote/servers/CMxNtwk_Server.h"

#include <gtest/gtest.h>

#include <memory>

/** A rack application that counts the mixer trees it has read. */
class TreeCountingRack : public Rack_Application_Base
{
public:
    int treesRead = 0;

private:
    void MixerTreeRead() override
    {
        ++treesRead;
        RefreshWindows();
    }
};

/** Serves the running engine on a free loopback port and starts a rack application with one window on it; returns
    once the rack's session is connected and knows the mixers (a gtest failure otherwise). A rack that connects to a
    running mixer reads the tree twice: once for the connection, once when the mixer's state answers its
    subscription. Both are waited for, so a late second read cannot redraw the windows in the middle of a test. */
inline void startRackOnServer (std::unique_ptr<CMxNtwk_Server>& server, std::unique_ptr<Rack_Application_Base>& rack)
{
    server = std::make_unique<CMxNtwk_Server> (0);
    server->setListenAddress ("127.0.0.1");
    ASSERT_TRUE (server->start());

    auto counting = std::make_unique<TreeCountingRack>();
    auto& treesRead = counting->treesRead;
    rack = std::move (counting);
    testAccess (rack->GetClient()).SetLocalServerPort (server->getPort());
    testAccess (testAccess (*rack).GetAutomationServer()).setPort (0);
    rack->Initialise (false);
    testAccess (*rack).GetPreferences().SetShowOnAllMonitors (false);
    rack->CreateWindows();

    auto* root = MixerServer::GetRoot();
    const int trees = root != nullptr && root->GetIntValue (kPropMixerState) == kMixerStateRunning ? 2 : 1;
    ASSERT_TRUE (pumpMessagesUntil (
        [&]
        {
            return testAccess (*rack).GetSession().IsConnected() && rack->GetClient().mixerPaths.GetNumMixers() > 0
                   && treesRead >= trees;
        }))
        << treesRead << " of " << trees << " mixer trees read";
}

/** Waits until the rack has handled everything the mixer sent it so far. The mixer answers a request on a
    connection after all it sent there before, and the rack handles what arrives in order, so the answer to a
    request made now comes after every earlier value. Echoes of sets and other changes wait for the mixer's next
    flush, though, while an answer goes at once: so once the mixer has answered a first probe (it has then handled
    the rack's earlier requests) and flushed what waited, a second probe's answer comes after those changes too. A
    value the rack still had on its way (a subscription's answer, an echo) cannot then overwrite what a test does
    next. A mixer tree read on the way (after a snapshot save, say) drops every subscription, the probe's too; the
    probe then asks again, after that tree. */
inline bool waitUntilTheRackHasCaughtUp (Rack_Application_Base& rack, const CMxNtwk_Server& server)
{
    struct Probe : Rack_Path_Listener
    {
        Probe (Rack_Client& client, const juce::String& pathToAsk)
            : Rack_Path_Listener (client)
            , path (pathToAsk)
        {
            Ask();
        }

        void Ask()
        {
            Subscribe (path);
            Get (path);
        }

        void MixerTreeChanged() override { Ask(); }
        void PathChanged (const juce::String&, const juce::var&) override { heard = true; }

        const juce::String path;
        bool heard = false;
    };

    // The sample rate does not change while these tests run, so no earlier value of it is on its way.
    const auto path = rack.GetClient().mixerPaths.GetRootValuePath (kPropSampleRate);
    {
        Probe first (rack.GetClient(), path);

        if (! pumpMessagesUntil ([&] { return first.heard; })
            || ! pumpMessagesUntil ([&] { return ! server.hasUpdates(); }))
            return false;
    }

    Probe second (rack.GetClient(), path);
    return pumpMessagesUntil ([&] { return second.heard; });
}
