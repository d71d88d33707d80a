/*
 * Checks that network and process IDs keep their form and value, that the log writes only while a
 * view exists, and that the CRC matches fixed results. The network ID tests work through settings
 * files under a TempHome: they load, read the ID back from the file, change or remove the file and
 * load again. Output on stderr is captured wherever the test is about what gets written there.
 */
#include "remote/servers/Ntwk_CRC32.h"
#include "remote/network/Ntwk_Connection.h"
#include "remote/network/Ntwk_Log.h"
#include "remote/network/Ntwk_LogView.h"
#include "remote/network/Ntwk_NetworkID.h"

#include "platform/paths/Paths.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Upper-case hex digits fail as well, so an ID has one spelling and can be compared as plain text.
bool isIdText (const juce::String& text)
{
    return text.length() == 32 && text.containsOnly ("0123456789abcdef");
}

// Goes through the settings file and not through Ntwk_GetNetworkID, so a test can tell a stored ID
// from one held only in memory.
juce::String storedNetworkID()
{
    return Ntwk_OpenSettingsFile ("QX Network ID")->getValue ("networkID");
}
} // namespace

TEST (Ntwk_IdentityTest, NetworkIDIsKeptInItsSettingsFile)
{
    const TempHome home;
    const auto file = Paths::getSettingsFile ("QX Network ID");
    ASSERT_FALSE (file.exists());

    Ntwk_LoadNetworkID();
    const auto first = Ntwk_GetNetworkID();
    EXPECT_TRUE (isIdText (first)) << first;
    EXPECT_TRUE (file.exists());
    EXPECT_EQ (storedNetworkID(), first);
    EXPECT_TRUE (juce::XmlDocument::parse (file) != nullptr) << "stored as XML";

    // A second load finds the file the first one wrote and has to keep its ID.
    Ntwk_LoadNetworkID();
    EXPECT_EQ (Ntwk_GetNetworkID(), first);

    // Another machine's file is taken as it is.
    Ntwk_OpenSettingsFile ("QX Network ID")->setValue ("networkID", "0123456789abcdef0123456789abcdef");
    Ntwk_LoadNetworkID();
    EXPECT_EQ (Ntwk_GetNetworkID(), "0123456789abcdef0123456789abcdef");

    // A missing file or an empty value gives a new ID, written at once.
    for (const bool removeFile : { true, false })
    {
        // The second round empties the value in the file that the first round's load has just
        // written.
        if (removeFile)
            file.deleteFile();
        else
            Ntwk_OpenSettingsFile ("QX Network ID")->setValue ("networkID", "");

        Ntwk_LoadNetworkID();
        const auto renewed = Ntwk_GetNetworkID();
        EXPECT_TRUE (isIdText (renewed));
        EXPECT_NE (renewed, first);
        EXPECT_EQ (storedNetworkID(), renewed);
    }
}

// Read at start and on connection threads: a file nested far too deep is set aside instead of being parsed.
TEST (Ntwk_IdentityTest, NetworkSettingsNestedTooDeeplyAreSetAside)
{
    const TempHome home;
    // None of the 100000 opening tags is closed, so the text is no well-formed XML either.
    const auto deep = "<PROPERTIES>" + juce::String::repeatedString ("<a>", 100000) + "</PROPERTIES>";

    for (const auto* name : { "QX Network ID", "QX Network" })
        ASSERT_TRUE (Paths::getSettingsFile (name).replaceWithData (deep.toRawUTF8(), deep.getNumBytesAsUTF8()));

    // Capturing lasts until the thread has been joined, so an error line from either file is seen.
    testing::internal::CaptureStderr();
    Ntwk_LoadNetworkID();
    EXPECT_TRUE (isIdText (Ntwk_GetNetworkID())) << "a new ID in place of the unreadable file";
    EXPECT_EQ (storedNetworkID(), Ntwk_GetNetworkID());

    // Starts as true, so the false expected below can only come from the call on the thread. The
    // join has to come before the value is read.
    bool allowed = true;
    std::thread connection ([&] { allowed = Ntwk_Connection::isAllowedWebSocketOrigin ("https://panel.example.com"); });
    connection.join();
    EXPECT_FALSE (allowed);
    EXPECT_NE (testing::internal::GetCapturedStderr().find ("ERROR: settings file"), std::string::npos);

    // The refused text stays beside the settings file, unchanged, for instance as "QX
    // Network.ini.unreadable".
    for (const auto* name : { "QX Network ID", "QX Network" })
        EXPECT_TRUE (
            Paths::getSettingsFile (name).getSiblingFile (juce::String (name) + ".ini.unreadable").loadFileAsString()
            == deep)
            << name;
}

TEST (Ntwk_IdentityTest, ProcessIDIsMadeOncePerRun)
{
    const auto first = Ntwk_GetProcessID();
    EXPECT_TRUE (isIdText (first));
    EXPECT_EQ (Ntwk_GetProcessID(), first);
}

TEST (Ntwk_IdentityTest, LogWritesOnlyWhileAViewExists)
{
    testing::internal::CaptureStderr();
    Ntwk_Log ("no view %d\n", 1);
    EXPECT_EQ (testing::internal::GetCapturedStderr(), "");

    {
        const Ntwk_LogView view;
        testing::internal::CaptureStderr();
        Ntwk_Log ("line %d of %s\n", 2, "three");
        Ntwk_Log ("%s", "");
        Ntwk_Log ("%s", "\n");
        Ntwk_Log ("%s", std::string (20000, 'x').c_str());
        const auto written = testing::internal::GetCapturedStderr();
        // The empty text and the lone line break add nothing, a line that brings its own line
        // break gets no second one, and the 20000 characters are cut to 9999 before the line break
        // is added.
        EXPECT_EQ (written, "line 2 of three\n" + std::string (9999, 'x') + "\n");
    }

    testing::internal::CaptureStderr();
    Ntwk_Log ("view gone");
    EXPECT_EQ (testing::internal::GetCapturedStderr(), "");
}

TEST (Ntwk_IdentityTest, Crc32IsZlibsWithStartValueZero)
{
    EXPECT_EQ (Ntwk_CRC32 (nullptr, 0), 0u);
    // The length leaves out the literal's closing NUL, which would change the sum.
    EXPECT_EQ (Ntwk_CRC32 ("123456789", 9), 0xCBF43926u);
}
