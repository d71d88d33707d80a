/*
 * Tests the session menu of the master section: which files it lists and in what order, which one
 * it shows as current, and which commands it runs. The fixture installs a CommandRecorder as the
 * application services, so commands are noted and not carried out. Sessions are real files and
 * links written to the default sessions folder, and linesOf() turns the finished menu into text.
 * The menu is filled when the block is built, so files have to be in place before makeBlock() or
 * wait for the next timerCallback().
 */
#include "tests/ui/UiTestAccess.h"
#include "MasterBlocksFixture.h"

#include "model/ApplicationServices.h"
#include "model/CMxValueBuffer.h"
#include "engine/SessionFileManager.h"
#include "platform/paths/Paths.h"
#include "ui/blocks/KorvalaMasterSessionRecall.h"
#include "platform/services/ScopedInstall.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <unistd.h>

namespace
{
/** Records the commands the block runs. */
struct CommandRecorder : ApplicationServices
{
    // Reports the command as accepted without running it, so the block goes on as it would in the
    // application.
    bool invokeCommandAsync (int commandId) override
    {
        commands.push_back (commandId);
        return true;
    }

    DMixer::CMxFileMgr* getSessionFileManager() override { return manager; }

    std::vector<int> commands;
    // Not owned, and null unless a test supplies a manager.
    DMixer::CMxFileMgr* manager = nullptr;
};

/** Sets the local time zone for one scope. */
struct LocalTimeZone
{
    // TZ belongs to the whole process, and tzset() is needed for the C library to take up the new
    // value.
    explicit LocalTimeZone (const char* zone)
    {
        // Copied into a string because the pointer from getenv() may stop being valid once
        // setenv() replaces the variable.
        if (const auto* old = std::getenv ("TZ"))
            previous = old;

        setenv ("TZ", zone, 1);
        tzset();
    }

    // An unset TZ means the system's own zone while an empty one does not, so a variable that was
    // missing before is removed and not set to "".
    ~LocalTimeZone()
    {
        if (previous.has_value())
            setenv ("TZ", previous->c_str(), 1);
        else
            unsetenv ("TZ");

        tzset();
    }

    std::optional<std::string> previous;
};

/** The menu as lines: "text" for an item (with " (off)" when it cannot be chosen), "---" for a separator and
    "# text" for a heading. */
juce::StringArray linesOf (juce::ComboBox& menu)
{
    juce::StringArray lines;

    // The iterator does not go down into sub-menus, so folder headings and their files are found
    // only if they stand in the root menu itself.
    for (juce::PopupMenu::MenuItemIterator it (*menu.getRootMenu()); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
            lines.add ("---");
        else if (item.isSectionHeader)
            lines.add ("# " + item.text);
        else
            lines.add (item.text + (item.isEnabled ? "" : " (off)"));
    }

    return lines;
}

juce::File writeSession (const juce::File& file)
{
    // Creates missing parents too, so "Live/Deep/Older.vexamix" needs no preparation.
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("<vexa_mixer_session/>");
    return file;
}

void setSessionName (const juce::String& path)
{
    CMxValueBuffer value;
    CMxValueBuffer::PutString (value.data(), path);
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but carries
    // on.
    ASSERT_EQ (MixerServer::GetRoot()->SetPropertyValue (kPropSessionGetName, value.data(), 0), kMxSuccess);
}

// The target need not exist, which is how the test below makes a broken link.
void link (const juce::File& target, const juce::File& linkFile)
{
    ASSERT_EQ (symlink (target.getFullPathName().toRawUTF8(), linkFile.getFullPathName().toRawUTF8()), 0);
}
} // namespace

class KorvalaMasterSessionRecallTest : public MasterBlocksTest
{
protected:
    void SetUp() override
    {
        MasterBlocksTest::SetUp();
        auto recorderOwned = std::make_unique<CommandRecorder>();
        // The plain pointer is taken before ownership moves into the installed services; it is
        // valid until services is reset.
        recorder = recorderOwned.get();
        services.emplace (&ApplicationServices::install, std::move (recorderOwned));
        sessions = Paths::getDefaultSessionsFolder();
    }

    void TearDown() override
    {
        // The block runs its commands through the services, so it goes first, then the services,
        // then the fixture.
        block.reset();
        services.reset();
        MasterBlocksTest::TearDown();
    }

    KorvalaMasterSessionRecall& makeBlock()
    {
        block = std::make_unique<KorvalaMasterSessionRecall> (MixerServer::GetRoot());
        return *block;
    }

    static juce::StringArray commandItems() { return { "New", "Open...", "Save", "Save As..." }; }

    CommandRecorder* recorder = nullptr;
    std::optional<ScopedInstall<std::unique_ptr<ApplicationServices>>> services;
    juce::File sessions;
    std::unique_ptr<KorvalaMasterSessionRecall> block;
};

TEST_F (KorvalaMasterSessionRecallTest, EmptyFolderOffersTheCommandsOnly)
{
    auto& recall = makeBlock();
    auto expected = commandItems();
    // The separator after the commands is there even when no session follows it.
    expected.add ("---");

    EXPECT_EQ (linesOf (recall.sessionMenu), expected);
    EXPECT_EQ (recall.sessionMenu.getSelectedId(), 0);
    EXPECT_EQ (recall.sessionMenu.getTextWhenNothingSelected(), "- New Session -");
    EXPECT_EQ (recall.getBounds(), juce::Rectangle<int> (0, 0, 170, 100));
    EXPECT_EQ (recall.temperatureLabel.getBounds(), juce::Rectangle<int> (109, 54, 31, 15));
    EXPECT_FALSE (recall.temperatureLabel.isVisible());
}

TEST_F (KorvalaMasterSessionRecallTest, ListsSessionsByNameAndStaysInsideTheSessionsFolder)
{
    // Lies beside the sessions folder. Neither a link to a file in it nor a link to the folder
    // itself may bring its session into the menu.
    const auto outside = home->getHome().getChildFile ("Elsewhere");
    writeSession (outside.getChildFile ("Secret.vexamix"));

    writeSession (sessions.getChildFile ("b mix.vexamix"));
    writeSession (sessions.getChildFile ("A mix.vexamix"));
    writeSession (sessions.getChildFile ("Live/Encore.vexamix"));
    writeSession (sessions.getChildFile ("Live/Deep/Older.vexamix"));
    writeSession (sessions.getChildFile ("Archive/2019.vexamix"));
    sessions.getChildFile ("notes.txt").replaceWithText ("not a session");
    sessions.getChildFile ("Empty").createDirectory();
    link (outside.getChildFile ("Secret.vexamix"), sessions.getChildFile ("Linked out.vexamix"));
    link (outside, sessions.getChildFile ("Linked folder"));
    // Points back to the folder that contains it, so following it would never end.
    link (sessions, sessions.getChildFile ("Live/Loop"));
    // A link that stays inside the sessions folder is listed under its own name.
    link (sessions.getChildFile ("A mix.vexamix"), sessions.getChildFile ("Alias.vexamix"));
    link (sessions.getChildFile ("Missing.vexamix"), sessions.getChildFile ("Broken.vexamix"));

    auto& recall = makeBlock();
    auto expected = commandItems();
    // Within a folder the files come first, sorted without regard to case, and then each subfolder
    // as a heading with its own contents. An empty folder still gets its heading, and a broken
    // link is listed but cannot be chosen.
    expected.addArray ({ "---", "A mix", "Alias", "b mix", "Broken (off)", "# Archive", "2019", "# Empty", "# Live",
                         "Encore", "# Deep", "Older" });

    EXPECT_EQ (linesOf (recall.sessionMenu), expected);
    // Headings have no entry, but the broken link does: A mix, Alias, b mix, Broken, 2019, Encore
    // and Older make seven, with Older at index 6.
    EXPECT_EQ (testAccess (recall).getSessionFiles().size(), 7);
    EXPECT_EQ (testAccess (recall).getSessionFiles()[6], sessions.getChildFile ("Live/Deep/Older.vexamix"));
}

TEST_F (KorvalaMasterSessionRecallTest, AutomaticCopiesFollowNewestFirstWithTheirLocalTime)
{
    // POSIX zone strings count the other way round, so "XYZ-2" is two hours ahead of UTC.
    const LocalTimeZone zone ("XYZ-2");
    SessionFileManager manager;
    // Set before the block is built, because the list of copies is made at that point.
    recorder->manager = &manager;
    const auto folder = SessionFileManager::GetModifiedFolder();
    folder.createDirectory();
    const auto older = writeSession (folder.getChildFile ("Band.vexamix"));
    const auto newer = writeSession (folder.getChildFile ("newSession.vexamix"));
    const auto sync = writeSession (folder.getChildFile ("extAppSyncSession.vexamix"));
    // JUCE counts months from 0, so 2 is March, and the final false makes the time UTC. Hour 23 on
    // 5 March is therefore shown as 01:07:09 AM on 6 March.
    const auto at = [] (int hour) { return juce::Time (2026, 2, 5, hour, 7, 9, 0, false); };
    older.setLastModificationTime (at (10));
    newer.setLastModificationTime (at (23));
    sync.setLastModificationTime (at (12));
    writeSession (sessions.getChildFile ("Mine.vexamix"));

    auto& recall = makeBlock();
    auto expected = commandItems();
    // The copies follow by time, 23, 12 and 10 o'clock UTC. The two special file names are
    // replaced by a description in dashes, while "Band" keeps its own name.
    expected.addArray ({ "---", "Mine", "---", "[Mar 06 2026 01:07:09 AM] - New Session -",
                         "[Mar 05 2026 02:07:09 PM] - Sync Session -", "[Mar 05 2026 12:07:09 PM] Band" });
    EXPECT_EQ (linesOf (recall.sessionMenu), expected);

    // Ids run on from the sessions into the copies: Mine is 0, the new session 1, the sync session
    // 2 and Band 3.
    recall.sessionMenu.setSelectedId (KorvalaMasterSessionRecall::kFirstFileItemId + 3, juce::sendNotificationSync);
    EXPECT_EQ (manager.GetFileToOpen(), older);
    EXPECT_EQ (recorder->commands, std::vector<int> { KorvalaMasterSessionRecall::kOpenRecalledSessionCommand });
}

TEST_F (KorvalaMasterSessionRecallTest, CurrentSessionIsSelectedThroughRebuilds)
{
    const auto encore = writeSession (sessions.getChildFile ("Live/Encore.vexamix"));
    writeSession (sessions.getChildFile ("encore.vexamix"));
    auto& recall = makeBlock();

    // The file at the top level is listed first, so Live/Encore has index 1 and id 1001. The
    // second path differs from an existing file only in the case of one letter, and that is enough
    // for no item to be selected.
    const struct
    {
        juce::String path;
        int selectedId;
        const char* textWhenNone;
    } cases[] = {
        { encore.getFullPathName(), 1001, "" },
        { sessions.getChildFile ("Encore.vexamix").getFullPathName(), 0, "- New Session -" },
        { home->getHome().getChildFile ("Away/extAppSyncSession.vexamix").getFullPathName(), 0, "- Sync Session -" },
        { "", 0, "- New Session -" },
    };

    for (const auto& c : cases)
    {
        // No tick follows, so the change of name alone has to move the selection.
        setSessionName (c.path);
        SCOPED_TRACE (c.path);
        EXPECT_EQ (recall.sessionMenu.getSelectedId(), c.selectedId);

        if (c.selectedId == 0)
        {
            EXPECT_EQ (recall.sessionMenu.getTextWhenNothingSelected(), c.textWhenNone);
        }
    }

    setSessionName (encore.getFullPathName());
    writeSession (sessions.getChildFile ("Added.vexamix"));
    // "Added" sorts to the front and moves Live/Encore from index 1 to 2. Keeping the old id would
    // select the wrong file, so the rebuild has to find the session again by its path.
    recall.timerCallback();
    EXPECT_TRUE (linesOf (recall.sessionMenu).contains ("Added")) << "a new file shows at the next rebuild";
    EXPECT_EQ (recall.sessionMenu.getText(), "Encore") << "the current session stays selected";
}

TEST_F (KorvalaMasterSessionRecallTest, CommandsRunAndTheMenuReturnsToTheCurrentSession)
{
    auto& recall = makeBlock();
    const std::pair<int, int> items[] = { { 1, 0x2104 }, { 2, 0x2100 }, { 3, 0x2101 }, { 4, 0x2102 } };

    for (const auto& [item, command] : items)
    {
        recorder->commands.clear();
        recall.sessionMenu.setSelectedId (item, juce::sendNotificationSync);
        EXPECT_EQ (recorder->commands, std::vector<int> { command }) << item;
        // A combo box stays silent when its id does not change, so without this return the same
        // command could not be picked twice in a row.
        EXPECT_EQ (recall.sessionMenu.getSelectedId(), 0) << "back to the current session at once";
    }

    recorder->commands.clear();
    click (recall.saveButton);
    // The button runs the command of the fourth menu item, "Save As...".
    EXPECT_EQ (recorder->commands, std::vector<int> { 0x2102 });
}

TEST_F (KorvalaMasterSessionRecallTest, DirtySessionInItalicsAndTemperatureFollowed)
{
    auto& root = *MixerServer::GetRoot();
    // Loaded before the block is built, so that the block finds a mixer whose temperature it can
    // follow.
    auto& mixer = loadSessionMixer (0);
    auto& recall = makeBlock();

    EXPECT_EQ (root.SetBoolValue (kPropDirty, true, 0), kMxSuccess);
    EXPECT_TRUE (recall.sessionMenu.getTextFont().isItalic());
    EXPECT_EQ (root.SetBoolValue (kPropDirty, false, 0), kMxSuccess);
    EXPECT_FALSE (recall.sessionMenu.getTextFont().isItalic());

    EXPECT_EQ (mixer.SetFloatValue (kPropTemperature, 41.7f, 0), kMxSuccess);
    // The two escaped bytes are the UTF-8 form of the degree sign; they need fromUTF8() because
    // the plain juce::String constructor expects ASCII.
    EXPECT_EQ (recall.temperatureLabel.getText(), juce::String::fromUTF8 ("41.7 \xc2\xb0"));
    EXPECT_FALSE (recall.temperatureLabel.isVisible()) << "hidden by default but still updated";
}
