/*
 * Start-up, saving and shutdown of the application base are run here without windows, against
 * settings files in a temporary home. A test makes a base with makeRack(), optionally writes a
 * settings file first, and then calls Initialise(), which reads the stored values, and Shutdown(),
 * which saves them. The results are checked both in the live preferences and by opening the file
 * again, so a value that stays in memory does not pass for one that was written. The automation
 * server hangs on the same sequence: its stored switch must be in place before Initialise().
 */
#include "tests/rack/RackTestAccess.h"
#include "tests/ui/automation/JSrvr_ServerTestAccess.h"
#include "tests/platform/PlatformTestAccess.h"
#include "MessagePump.h"
#include "TestAccess.h"
#include "TempHome.h"

#include "platform/paths/Paths.h"
#include "platform/zeroconf/Ntwk_ZeroConfig.h"
#include "rack/views/root/Rack_Application_Base.h"
#include "remote/network/Ntwk_NetworkID.h"

#include <gtest/gtest.h>

namespace
{
/** The application base without windows, as the start-up runs it before the windows are made. */
class Rack_Application_BaseTest : public ::testing::Test
{
protected:
    Rack_Application_BaseTest() { Ntwk_ZeroConfig::TestAccess::setBackend (Ntwk_ZeroConfig::Backend::inProcess); }

    // Returns a base that is built but not initialised, because the tests differ in what they do
    // between the two steps. The automation port must be set before Initialise(), which may start
    // the server; port 0 lets the system pick a free one.
    std::unique_ptr<Rack_Application_Base> makeRack()
    {
        auto rack = std::make_unique<Rack_Application_Base>();
        testAccess (testAccess (*rack).GetAutomationServer()).setPort (0);
        return rack;
    }

    static juce::File rackFile() { return Paths::getSettingsFile ("QX Rack"); }

    // Outlives the bases, which are locals of the tests, so a write made while a base is destroyed
    // still lands in the temporary home.
    TempHome home;
};
} // namespace

TEST_F (Rack_Application_BaseTest, FirstStartTakesDefaultsAndWritesOnlyOnChangeOrShutdown)
{
    auto rack = makeRack();
    rack->Initialise (false);
    EXPECT_EQ (testAccess (*rack).GetPreferences().GetChannelsPerGroup(), 16);
    EXPECT_FALSE (rackFile().existsAsFile()) << "loading writes nothing";

    // The preferences still hold their defaults here, so the file appears because of the shutdown
    // and not because of a change.
    rack->Shutdown();
    ASSERT_TRUE (rackFile().existsAsFile()) << "shutdown writes the file";
    EXPECT_EQ (Rack_Application_Base::OpenPropertiesFile()->getIntValue ("Channels Per Group"), 16);
    rack.reset();

    // With the first base destroyed and its file deleted, the next file can come only from the
    // second base's preference change.
    ASSERT_TRUE (rackFile().deleteFile());
    auto second = makeRack();
    second->Initialise (false);
    testAccess (*second).GetPreferences().SetChannelsPerGroup (8);
    ASSERT_TRUE (rackFile().existsAsFile()) << "a preference change writes the file at once";
    EXPECT_EQ (Rack_Application_Base::OpenPropertiesFile()->getIntValue ("Channels Per Group"), 8);
    // Destroyed without Shutdown(), so the third start depends on what the change itself had
    // written.
    second.reset();

    auto third = makeRack();
    third->Initialise (false);
    EXPECT_EQ (testAccess (*third).GetPreferences().GetChannelsPerGroup(), 8) << "read back at the next start";
}

// A start that ends before the rack reads its preferences (a first launch with -quit) writes nothing: neither the
// defaults over the user's preferences nor any file where there was none.
TEST_F (Rack_Application_BaseTest, ARackThatNeverReadItsPreferencesWritesNone)
{
    // Lists the file names below the configuration folder, subfolders included, so an unexpected
    // file of any name shows up in the failure text.
    const auto written = []
    {
        juce::StringArray names;

        for (const auto& file : Paths::getConfigFolderLocation().findChildFiles (juce::File::findFiles, true))
            names.add (file.getFileName());

        return names.joinIntoString (", ");
    };

    makeRack().reset();
    EXPECT_EQ (written(), "");

    ASSERT_TRUE (rackFile().getParentDirectory().createDirectory());
    // The stored 8 differs from the default 16, so writing the defaults over it would change the
    // text.
    ASSERT_TRUE (rackFile().replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?>)"
                                             R"(<PROPERTIES><VALUE name="Channels Per Group" val="8"/></PROPERTIES>)"));
    const auto before = rackFile().loadFileAsString();
    auto rack = makeRack();
    rack->Shutdown();
    rack.reset();
    EXPECT_EQ (rackFile().loadFileAsString(), before);
    EXPECT_EQ (written(), "QX Rack.ini");
}

TEST_F (Rack_Application_BaseTest, UnreadableFileKeepsTheDefaultsAndIsReplacedAtTheNextSave)
{
    // The root element is never closed, so the file does not parse as XML.
    ASSERT_TRUE (rackFile().replaceWithText ("<PROPERTIES><VALUE name=\"ChannelsPerGroup\" val=\"4\"/>"));
    auto rack = makeRack();
    rack->Initialise (false);
    EXPECT_EQ (testAccess (*rack).GetPreferences().GetChannelsPerGroup(), 16);

    // One changed preference replaces the broken file with one that parses again.
    testAccess (*rack).GetPreferences().SetSafeMode (true);
    EXPECT_TRUE (Rack_Application_Base::OpenPropertiesFile()->isValidFile());
    EXPECT_TRUE (Rack_Application_Base::OpenPropertiesFile()->getIntValue ("Safe Mode") != 0);
}

TEST_F (Rack_Application_BaseTest, AutomationServerListensOnlyWhenEnabled)
{
    // The switch as stored (none: no file); only the 1 the file writes for true turns the server on.
    const struct
    {
        // The values "2" and "1abc" matter because the usual conversions would accept them: as an
        // integer "1abc" reads as 1, and "2" is not zero.
        const char* stored;
        bool listens;
    } cases[] = { { nullptr, false }, { "0", false },   { "1", true },    { "2", false },
                  { "1abc", false },  { "yes", false }, { "true", false } };

    for (const auto& c : cases)
    {
        const juce::String enable (c.stored != nullptr ? c.stored : "");
        SCOPED_TRACE (enable);
        const auto settings = Paths::getSettingsFile ("Juce Server");
        // The temporary home is shared by the cases, so the switch of the previous case has to go
        // first.
        settings.deleteFile();

        if (c.stored != nullptr)
        {
            auto file = Ntwk_OpenSettingsFile ("Juce Server");
            file->setValue ("ENABLE", enable);
            ASSERT_TRUE (file->saveIfNeeded());
        }

        auto rack = makeRack();
        rack->Initialise (false);
        auto& server = testAccess (*rack).GetAutomationServer();
        EXPECT_EQ (server.isListening(), c.listens);

        if (server.isListening())
        {
            // The port was requested as 0, so a listening server must report the one it was really
            // given.
            EXPECT_NE (server.getPort(), 0);
            juce::StreamingSocket probe;
            EXPECT_TRUE (probe.connect ("127.0.0.1", server.getPort(), 1000));
            rack->Shutdown();
            EXPECT_FALSE (server.isListening()) << "shutdown stops it";
        }

        EXPECT_EQ (settings.existsAsFile(), c.stored != nullptr) << "the switch file is never written";
    }
}
