#include "tests/remote/NetworkTestSupport.h"

#include "tests/mixer/EngineTestFixture.h"

#include "remote/servers/CMxNtwk_Server.h"

#include <map>
#include <set>

#include <unistd.h>

namespace
{
/** The name of each of the process's threads, by thread id, as Linux shows it. */
std::map<juce::String, juce::String> readThreadNames()
{
    std::map<juce::String, juce::String> names;

    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        // A thread that ended since the listing has no file left to read; it is simply not counted.
        const auto comm = task.getChildFile ("comm");

        if (comm.existsAsFile())
            names[task.getFileName()] = comm.loadFileAsString().trimEnd();
    }

    return names;
}

class ThreadNamesTest : public EngineTest
{
};
} // namespace

// The engine over a unit, its network server and one peer: a thread left unnamed keeps the name of the thread that
// started it, ultimately the test program's, which only the message thread may have. JUCE's threads name themselves
// as they start, so the names are waited for.
TEST_F (ThreadNamesTest, EveryThreadOfARunningEngineAndItsServerHasAName)
{
    setUnits ({ makeUnit (32768, kTalvern) });
    start();

    CMxNtwk_Server server (0);
    server.setListenAddress ("127.0.0.1");
    ASSERT_TRUE (server.start());
    JsonTextClient client (server.getPort());
    ASSERT_TRUE ((bool) client.get ("/Networking/value")) << "the peer is not served";

    const auto programName = juce::File ("/proc/self/comm").loadFileAsString().trimEnd();
    const auto mainThread = juce::String (::getpid());
    std::map<juce::String, juce::String> names;

    const auto everyThreadNamed = [&]
    {
        names = readThreadNames();

        for (const auto& [thread, name] : names)
            if (thread != mainThread && name == programName)
                return false;

        return true;
    };

    const auto listing = [&]
    {
        juce::String text;

        for (const auto& [thread, name] : names)
            text << thread << " " << name << "\n";

        return text;
    };

    EXPECT_TRUE (pumpMessagesUntil (everyThreadNamed)) << "a thread has no name of its own:\n" << listing();

    std::multiset<juce::String> seen;

    for (const auto& [thread, name] : names)
        seen.insert (name);

    for (const auto* expected : { "JUCE Timer", "Bus notifier", "Ntwk accept", "Ntwk reader" })
        EXPECT_EQ (seen.count (expected), 1u) << expected << " among\n" << listing();
}
