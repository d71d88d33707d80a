#include "MessagePump.h"
#include "MixerProcess.h"
#include "RackHarness.h"
#include "TempHome.h"

#include "platform/paths/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
juce::StringArray logLines (const juce::File& log)
{
    juce::StringArray lines;
    lines.addLines (log.loadFileAsString());
    lines.removeEmptyStrings();
    return lines;
}
} // namespace

TEST (Rack_ClientMixerProcessTest, TheRackFollowsAMixerInAnotherProcessAndComesBackWhenItRestarts)
{
    TempHome home;
    ASSERT_TRUE (Paths::getSettingsFile ("QX Mixer Engine")
                     .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE "
                                       "name=\"MsecToWaitOnHWConnect\" val=\"0\"/></PROPERTIES>\n"));
    const auto log = home.getHome().getChildFile ("simulation.log");
    ::setenv ("KORVALA_SIMULATION_LOG", log.getFullPathName().toRawUTF8(), 1);

    // The rack comes first; its process makes the network ID before the mixer process starts, so both share it.
    RackHarness rack;
    MixerProcess mixer (home.getHome());
    const int port = mixer.start (0);
    ::unsetenv ("KORVALA_SIMULATION_LOG");
    ASSERT_GT (port, 0);

    // Two sanitized processes on a loaded machine take their time: the waits below are hang guards, not limits.
    rack.start (port);
    ASSERT_TRUE (rack.waitUntilConnected (hangGuardMs));
    EXPECT_GT (rack.session.GetNumChannels(), 0);
    EXPECT_FALSE (rack.client.IsServerInProcess());

    const int linesBefore = logLines (log).size();
    rack.session.SetFaderLevelTapered (0, 0.25f);
    EXPECT_TRUE (pumpMessagesUntil (
        [&]
        {
            const auto lines = logLines (log);
            for (int i = linesBefore; i < lines.size(); ++i)
                if (lines[i].startsWith ("SetMixerBusParams(32768, 0, "))
                    return true;
            return false;
        }))
        << "the set reached the simulated unit of the other process";

    // The mixer process dies and another takes its port: the rack comes back and reads the mixer again.
    const int trees = rack.getTreesRead();
    mixer.stop();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! rack.session.IsConnected(); }));
    ASSERT_EQ (mixer.start (port), port);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return rack.session.IsConnected() && rack.getTreesRead() > trees; }));
    EXPECT_GT (rack.session.GetNumChannels(), 0);
}
