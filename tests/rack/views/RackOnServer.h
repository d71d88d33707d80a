#pragma once

#include "MessagePump.h"

#include "rack/views/framework/Rack_Application_Base.h"
#include "remote/CMxNtwk_Server.h"

#include <gtest/gtest.h>

#include <memory>

/** Serves the running engine on a free loopback port and starts a rack application with one window on it; returns
    once the rack's session is connected and knows the mixers (a gtest failure otherwise). */
inline void startRackOnServer (std::unique_ptr<CMxNtwk_Server>& server, std::unique_ptr<Rack_Application_Base>& rack)
{
    server = std::make_unique<CMxNtwk_Server> (0);
    server->setListenAddress ("127.0.0.1");
    ASSERT_TRUE (server->start());

    rack = std::make_unique<Rack_Application_Base>();
    rack->GetClient().SetLocalServerPort (server->getPort());
    rack->GetAutomationServer().setPort (0);
    rack->Initialise (false);
    rack->GetPreferences().SetShowOnAllMonitors (false);
    rack->CreateWindows();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return rack->GetSession().IsConnected()
                                                 && rack->GetClient().mixerPaths.GetNumMixers() > 0; },
                                    10000));
}
