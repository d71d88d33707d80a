/*
 * These tests call the save, delete and move preset commands directly and check what each leaves
 * behind: its return code, the files on disk, the logged reasons, the Trash and the plug-in's own
 * state. The fixture puts a delay plug-in into insert slot 1 of the first input, leaves slot 0
 * empty, and wraps the save and move commands in helpers that build their arguments. One plug-in
 * parameter serves as the marker of which program is loaded: a test saves it at one value, changes
 * it, loads the preset and expects the saved value back. Most refusals are paired with a check
 * that the files did not change.
 */
#include "tests/mixer/HostingTestFixtures.h"
#include "tests/mixer/OtherFileSystemFolder.h"
#include "tests/platform/TrashTestSupport.h"
#include "FifoFeeder.h"
#include "TestPrinters.h"

#include "mixer/commands/CMxDeletePreset.h"
#include "mixer/commands/CMxMovePreset.h"
#include "mixer/plugins/CMxPresetFile.h"
#include "mixer/commands/CMxSaveAsPreset.h"
#include "model/CMxFailureLog.h"
#include "model/CMxValueBuffer.h"
#include "platform/plugins/VexaProgramFile.h"

#include <functional>

#include <sys/stat.h>

namespace
{
/** Every file under a folder, relative to it, sorted. */
juce::StringArray filesUnder (const juce::File& folder)
{
    // Folders themselves are not listed, so an empty folder left behind does not show in the
    // result. A folder that does not exist gives an empty array.
    juce::StringArray names;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, true, "*"))
        names.add (file.getRelativePathFrom (folder));

    // The sort is case-sensitive, which gives the comparisons a fixed order whatever order the
    // file system returns: "Taken.fxp/inside.txt" comes before "Warm.fxp".
    names.sort (false);
    return names;
}
} // namespace

class CMxPresetCommandsTest : public HostingTest
{
protected:
    // The order matters: the channel must exist before its inserts are created, and the slots
    // before one can be found and given a plug-in. The plug-in pointer is taken last, once the
    // name has loaded it.
    void SetUp() override
    {
        HostingTest::SetUp();
        channel = &addChannel();
        CMxEffect::CreateInserts (channel);
        setText (effect (1), kPropEffectName, "Delay");
        plugin = effect (1).GetInstance();
        // A fatal failure in SetUp keeps the test body from running, so no test dereferences a
        // null plug-in.
        ASSERT_NE (plugin, nullptr);
    }

    // The result of the lookup is dereferenced unchecked, so the index must be that of a slot that
    // CreateInserts made.
    CMxEffect& effect (int index) { return *static_cast<CMxEffect*> (channel->FindChild (kEffect, index)); }

    // Runs the save command and returns its code. The path names what is saved: a slot such as
    // "/mixer_0/input_0/effect_1" for a plug-in preset, or the input itself for a channel strip.
    int save (const juce::String& pluginName, const juce::String& path, const juce::String& presetName)
    {
        // The object is reference counted and the var built from it below takes hold of it, so
        // nothing has to delete it.
        auto* command = new juce::DynamicObject();
        command->setProperty ("command", "saveAsPreset");
        command->setProperty ("pluginName", pluginName);
        command->setProperty ("path", path);
        command->setProperty ("presetName", presetName);
        return saveAsPreset.execute (juce::var (command));
    }

    // Renames a preset within the folder of one plug-in. Both names are relative to that folder
    // and carry no file extension.
    int move (const juce::String& from, const juce::String& to, const juce::String& pluginName = "Vexa Delay")
    {
        auto* command = new juce::DynamicObject();
        command->setProperty ("pluginName", pluginName);
        command->setProperty ("origPresetName", from);
        command->setProperty ("newPresetName", to);
        return movePreset.execute (juce::var (command));
    }

    // Reads parameter 1 in JUCE's normalised range of 0 to 1. It goes through the pointer taken in
    // SetUp, so the tests count on a preset being loaded into the same instance rather than a new
    // one.
    float feedback() const { return plugin->getParameters()[1]->getValue(); }
    void setFeedback (float value) { plugin->getParameters()[1]->setValue (value); }

    // Both folders are worked out while the fixture is constructed, after its base class but
    // before SetUp runs. Nothing is created here: tests that place files by hand create the folder
    // first.
    const juce::File presets = CMxEffect::GetPresetsFolder ("Vexa Delay");
    const juce::File stripPresets = CMxEffect::GetPresetsFolder (CMxPresetFile::kChannelStripName);
    // Neither pointer owns what it points to, and both stay null until SetUp fills them.
    HostingChannel* channel = nullptr;
    juce::AudioPluginInstance* plugin = nullptr;
    CMxSaveAsPreset saveAsPreset;
    CMxDeletePreset deletePreset;
    CMxMovePreset movePreset;
};

TEST_F (CMxPresetCommandsTest, APluginPresetHoldsTheCurrentProgramAndLoadsBack)
{
    setFeedback (0.8f);
    ASSERT_EQ (save ("Vexa Delay", "/mixer_0/input_0/effect_1", "A/B/C"), kMxSuccess);
    EXPECT_EQ (filesUnder (presets), juce::StringArray ("A/B/C.fxp"));

    // Moving the value away from 0.8 first proves that the 0.8 read below came from the file and
    // was not simply left in the plug-in.
    setFeedback (0.1f);
    ASSERT_EQ (setText (effect (1), kPropPreset, "A/B/C"), kMxSuccess);
    EXPECT_FLOAT_EQ (feedback(), 0.8f);

    // Saving under the same name replaces the preset.
    setFeedback (0.3f);
    ASSERT_EQ (save ("Vexa Delay", "/mixer_0/input_0/effect_1", "A/B/C"), kMxSuccess);
    setFeedback (0.9f);
    // The slot was already given this preset name above, so choosing the same name again must
    // still read the file: 0.9 has to turn into the 0.3 saved last.
    setText (effect (1), kPropPreset, "A/B/C");
    EXPECT_FLOAT_EQ (feedback(), 0.3f);
    EXPECT_EQ (filesUnder (presets), juce::StringArray ("A/B/C.fxp"));
}

// A preset that is no regular file is refused unread and named: a FIFO is never opened, a link to an endless
// device never read. The slot keeps its program.
TEST_F (CMxPresetCommandsTest, APresetThatIsNoRegularFileIsRefusedUnreadAndNamed)
{
    // Neither mkfifo nor a symbolic link creates missing parent folders.
    ASSERT_TRUE (presets.createDirectory().wasOk());
    const auto pipe = presets.getChildFile ("Pipe.fxp"), zero = presets.getChildFile ("Zero.fxp");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (zero, true));
    // The feeder needs the pipe to exist already, and it must live until the last check, which
    // asks it whether anything read from the pipe.
    const FifoFeeder feeder ({ pipe }, "not a program");
    setFeedback (0.4f);

    for (const auto& [name, kind] :
         { std::pair ("Pipe", "a FIFO"), std::pair ("Zero", "a link to a character device") })
    {
        testing::internal::CaptureStderr();
        // Setting the property reports success even though the preset is refused. The refusal
        // shows only in the error output and in the unchanged parameter.
        EXPECT_EQ (setText (effect (1), kPropPreset, name), kMxSuccess);
        // The whole captured text is compared, so a second message or a missing line break would
        // fail as well.
        EXPECT_EQ (juce::String (testing::internal::GetCapturedStderr()),
                   "ERROR: preset " + presets.getChildFile (juce::String (name) + ".fxp").getFullPathName()
                       + " is not a regular file (" + kind + ")\n");
        EXPECT_FLOAT_EQ (feedback(), 0.4f);
    }

    EXPECT_FALSE (feeder.fedAnyReader());
}

TEST_F (CMxPresetCommandsTest, SavingFailsForBadTargetsAndNamesWithoutWritingAnything)
{
    // Each row differs from a valid call (the delay, slot 1, "Warm") in a single field, so a
    // refusal can be put down to that field.
    const struct
    {
        const char* pluginName;
        const char* path;
        const char* presetName;
    } refused[] = {
        { "Vexa EQ", "/mixer_0/input_0/effect_1", "Warm" },    // another plug-in is in the slot
        { "Vexa Delay", "/mixer_0/input_0/effect_0", "Warm" }, // an empty slot
        { "Vexa Delay", "/mixer_0/input_0", "Warm" },          // not a slot
        { "Vexa Delay", "/mixer_0/input_0/effect_9", "Warm" }, // no such slot
        { "Vexa Delay", "/mixer_0/input_0/effect_1", "" },
        { "Vexa Delay", "/mixer_0/input_0/effect_1", "../Warm" },
        { "Vexa Delay", "/mixer_0/input_0/effect_1", "A//Warm" },
        { "Vexa Delay", "/mixer_0/input_0/effect_1", "/tmp/Warm" },
        { "Vexa Delay", "/mixer_0/input_0/effect_1", "A\\Warm" },
        { "../Vexa Delay", "/mixer_0/input_0/effect_1", "Warm" },
        { "", "/mixer_0/input_0/effect_1", "Warm" },
    };

    for (const auto& entry : refused)
        EXPECT_EQ (save (entry.pluginName, entry.path, entry.presetName), kMxErrCommand)
            << entry.pluginName << " " << entry.path << " " << entry.presetName;

    EXPECT_EQ (saveAsPreset.execute ("text"), kMxErrCommand);
    // Looking from the parent folder also catches a file written beside the plug-in's own folder,
    // which is where "../Warm" would lead.
    EXPECT_TRUE (filesUnder (presets.getParentDirectory()).isEmpty());
}

// A preset named with a leading dot would never be listed: it is refused with the reason, saved or renamed.
TEST_F (CMxPresetCommandsTest, ANameThatWouldBeHiddenIsRefusedWithTheReason)
{
    // The rename case below needs an existing source, so that only the new name can be the cause
    // of its refusal.
    ASSERT_EQ (save ("Vexa Delay", "/mixer_0/input_0/effect_1", "Warm"), kMxSuccess);
    const auto before = filesUnder (presets.getParentDirectory());
    // The reason quotes just the offending part of the path: for ".A/Warm" that is ".A", for
    // "A/.hidden" it is ".hidden".
    const auto hidden = [] (const char* part)
    { return "\"" + juce::String (part) + "\" begins with a dot, and such a name would be hidden"; };

    // The commands are stored as functions so that each runs inside the loop, after the log is
    // emptied and the error output is captured.
    const std::pair<std::function<int()>, juce::String> cases[] = {
        { [&] { return save ("Vexa Delay", "/mixer_0/input_0/effect_1", ".hidden"); },
          "Unable to save preset \".hidden\": " + hidden (".hidden") },
        { [&] { return save ("Vexa Delay", "/mixer_0/input_0/effect_1", ".A/Warm"); },
          "Unable to save preset \".A/Warm\": " + hidden (".A") },
        { [&] { return save (CMxPresetFile::kChannelStripName, "/mixer_0/input_0", "A/.hidden"); },
          "Unable to save preset \"A/.hidden\": " + hidden (".hidden") },
        { [&] { return move ("Warm", ".hidden"); },
          "Unable to rename preset \"Warm\" to \".hidden\": " + hidden (".hidden") },
    };

    for (const auto& [command, reason] : cases)
    {
        // Drops whatever was logged earlier, so that the second Take returns this command's reason
        // alone.
        CMxFailureLog::Take();
        testing::internal::CaptureStderr();
        EXPECT_EQ (command(), kMxErrCommand) << reason;
        // The text is not needed, but the capture has to be ended: GoogleTest allows one at a
        // time, and the next pass starts another.
        testing::internal::GetCapturedStderr();
        EXPECT_EQ (CMxFailureLog::Take(), juce::StringArray (reason));
    }

    EXPECT_EQ (filesUnder (presets.getParentDirectory()), before);
}

TEST_F (CMxPresetCommandsTest, AFailedWriteIsReportedAndKeepsTheOldPreset)
{
    ASSERT_EQ (save ("Vexa Delay", "/mixer_0/input_0/effect_1", "Warm"), kMxSuccess);
    const auto before = presets.getChildFile ("Warm.fxp").loadFileAsString();

    // A folder where the preset's folder should be: nothing can be written there.
    ASSERT_TRUE (presets.getChildFile ("Blocked").replaceWithText ("a file"));
    EXPECT_EQ (save ("Vexa Delay", "/mixer_0/input_0/effect_1", "Blocked/Warm"), kMxErrCommand);

    // A folder of the preset's file name is not replaced.
    ASSERT_TRUE (presets.getChildFile ("Kept.fxp/inside.txt").create().wasOk());
    EXPECT_EQ (save ("Vexa Delay", "/mixer_0/input_0/effect_1", "Kept"), kMxErrCommand);
    EXPECT_TRUE (presets.getChildFile ("Kept.fxp/inside.txt").existsAsFile());

    // Neither failed save may touch the preset that was already there.
    EXPECT_EQ (presets.getChildFile ("Warm.fxp").loadFileAsString(), before);
}

TEST_F (CMxPresetCommandsTest, AChannelStripComesOnlyFromAnInput)
{
    // A real aux bus is added so that "/mixer_0/auxbus_0" leads to an existing channel and is
    // refused for its kind, not because nothing is there.
    auto& aux = addChannel (kAuxBus);
    CMxEffect::CreateInserts (&aux);

    for (const auto* path : { "/mixer_0/auxbus_0", "/mixer_0", "/mixer_0/input_0/effect_1", "/mixer_0/input_7", "" })
        EXPECT_EQ (save ("Channel Strip", path, "Lead"), kMxErrCommand) << path;

    EXPECT_EQ (save ("Channel Strip", "/mixer_0/input_0", "../Lead"), kMxErrCommand);
    // This is stricter than listing files: a refused save may not even leave an empty folder.
    EXPECT_FALSE (stripPresets.exists());
}

TEST_F (CMxPresetCommandsTest, DeletingRemovesOnlyAnExistingPresetFile)
{
    ASSERT_EQ (save ("Vexa Delay", "/mixer_0/input_0/effect_1", "Vocals/Warm"), kMxSuccess);
    // This file sits one level above the presets, where "../Outside" and "Vocals/../../Outside"
    // both lead once the extension is added.
    ASSERT_TRUE (presets.getSiblingFile ("Outside.fxp").replaceWithText ("other"));
    ASSERT_TRUE (presets.getChildFile ("Folder.fxp").createDirectory().wasOk());

    const auto remove = [this] (const juce::String& pluginName, const juce::String& presetName)
    {
        auto* command = new juce::DynamicObject();
        command->setProperty ("pluginName", pluginName);
        command->setProperty ("presetName", presetName);
        return deletePreset.execute (juce::var (command));
    };

    // "Vocals" is an existing folder with no preset file of that name, while "Folder" maps to
    // "Folder.fxp", which exists but is a folder.
    for (const auto* name : { "Missing", "Vocals", "../Outside", "Vocals/../../Outside", "Folder", "" })
        EXPECT_EQ (remove ("Vexa Delay", name), kMxErrCommand) << name;

    EXPECT_EQ (remove ("..", "Vexa Delay/Vocals/Warm"), kMxErrCommand);
    EXPECT_EQ (deletePreset.execute (42), kMxErrCommand);
    EXPECT_TRUE (presets.getSiblingFile ("Outside.fxp").existsAsFile());

    EXPECT_EQ (remove ("Vexa Delay", "Vocals/Warm"), kMxSuccess);
    EXPECT_FALSE (presets.getChildFile ("Vocals/Warm.fxp").exists());
    // Deleting the same preset twice fails the second time, as its file is gone.
    EXPECT_EQ (remove ("Vexa Delay", "Vocals/Warm"), kMxErrCommand);
}

// A folder where a preset's file would be is named as a folder, not as a preset that does not exist.
TEST_F (CMxPresetCommandsTest, DeletingOrMovingAFolderOrAMissingPresetSaysWhichItIs)
{
    ASSERT_TRUE (presets.getChildFile ("Folder.fxp").createDirectory().wasOk());
    auto* command = new juce::DynamicObject();
    command->setProperty ("pluginName", "Vexa Delay");
    // The var shares the object instead of copying it, so setting presetName through the raw
    // pointer in the loop changes what the command receives. It also keeps the object alive for as
    // long as that pointer is used.
    const juce::var deletion (command);

    for (const auto& [name, what] : { std::pair ("Folder", " is a folder"), std::pair ("Missing", " does not exist") })
    {
        const auto file = presets.getChildFile (juce::String (name) + ".fxp").getFullPathName();
        command->setProperty ("presetName", name);
        CMxFailureLog::Take();
        testing::internal::CaptureStderr();
        // Both commands run before the log is taken, so it must hold exactly two reasons in this
        // order: the deletion's, then the rename's.
        EXPECT_EQ (deletePreset.execute (deletion), kMxErrCommand);
        EXPECT_EQ (move (name, "Other"), kMxErrCommand);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ (
            CMxFailureLog::Take(),
            juce::StringArray ("Unable to delete preset \"" + juce::String (name) + "\": " + file + what,
                               "Unable to rename preset \"" + juce::String (name) + "\" to \"Other\": " + file + what));
    }

    EXPECT_TRUE (presets.getChildFile ("Folder.fxp").isDirectory());
}

TEST_F (CMxPresetCommandsTest, MovingRenamesIntoSubfoldersAndReplacesAnExistingPreset)
{
    ASSERT_TRUE (presets.createDirectory().wasOk());
    ASSERT_TRUE (stripPresets.createDirectory().wasOk());
    // Plain text will do here, since a move handles the file without reading it as a program. The
    // text tells which file ended up under which name.
    ASSERT_TRUE (presets.getChildFile ("Warm.fxp").replaceWithText ("warm"));
    ASSERT_TRUE (presets.getChildFile ("Bright.fxp").replaceWithText ("bright"));

    EXPECT_EQ (move ("Warm", "Vocals/Warm"), kMxSuccess);
    // The target now exists, so this move replaces it: one file remains, and it holds "bright".
    EXPECT_EQ (move ("Bright", "Vocals/Warm"), kMxSuccess);
    EXPECT_EQ (filesUnder (presets), juce::StringArray ("Vocals/Warm.fxp"));
    EXPECT_EQ (presets.getChildFile ("Vocals/Warm.fxp").loadFileAsString(), "bright");

    // Source and target are the same file. The move must succeed without clearing the target away
    // first, which would lose the preset.
    EXPECT_EQ (move ("Vocals/Warm", "Vocals/Warm"), kMxSuccess);
    EXPECT_EQ (presets.getChildFile ("Vocals/Warm.fxp").loadFileAsString(), "bright");

    ASSERT_TRUE (stripPresets.getChildFile ("Lead.vexachannel").replaceWithText ("strip"));
    // The channel strip name selects another folder and another file extension, and both must stay
    // the same through the rename.
    EXPECT_EQ (move ("Lead", "Old/Lead", "Channel Strip"), kMxSuccess);
    EXPECT_EQ (filesUnder (stripPresets), juce::StringArray ("Old/Lead.vexachannel"));
}

TEST_F (CMxPresetCommandsTest, ANameThatDiffersOnlyInLetterCaseReplacesThePresetItMatches)
{
    setFeedback (0.8f);
    ASSERT_EQ (save ("Vexa Delay", "/mixer_0/input_0/effect_1", "Kick Tight"), kMxSuccess);
    setFeedback (0.2f);
    // On a case-sensitive file system both spellings could exist side by side. The command must
    // still treat them as one preset, keep the newer spelling and send the older file to the
    // Trash.
    ASSERT_EQ (save ("Vexa Delay", "/mixer_0/input_0/effect_1", "kick tight"), kMxSuccess);
    EXPECT_EQ (filesUnder (presets), juce::StringArray ("kick tight.fxp"));
    setFeedback (0.5f);
    ASSERT_EQ (setText (effect (1), kPropPreset, "kick tight"), kMxSuccess);
    EXPECT_FLOAT_EQ (feedback(), 0.2f);

    EXPECT_EQ (trashedNames(), juce::StringArray ("Kick Tight.fxp"));

    // A rename onto such a name replaces that preset; one that only changes its own letter case replaces nothing.
    ASSERT_TRUE (presets.getChildFile ("Warm.fxp").replaceWithText ("warm"));
    EXPECT_EQ (move ("Warm", "KICK TIGHT"), kMxSuccess);
    EXPECT_EQ (filesUnder (presets), juce::StringArray ("KICK TIGHT.fxp"));
    EXPECT_EQ (presets.getChildFile ("KICK TIGHT.fxp").loadFileAsString(), "warm");
    EXPECT_EQ (move ("KICK TIGHT", "Kick Tight"), kMxSuccess);
    EXPECT_EQ (filesUnder (presets), juce::StringArray ("Kick Tight.fxp"));
    // The first save under the other spelling put one file in the Trash and the rename of "Warm"
    // put the second there. The last rename, which changes only letter case, adds none.
    EXPECT_EQ (trashedNames(), juce::StringArray ({ "Kick Tight.fxp", "kick tight.fxp" }));
}

TEST_F (CMxPresetCommandsTest, AMoveThatCannotHappenChangesNothing)
{
    ASSERT_TRUE (presets.createDirectory().wasOk());
    ASSERT_TRUE (presets.getChildFile ("Warm.fxp").replaceWithText ("warm"));
    ASSERT_TRUE (presets.getChildFile ("Taken.fxp/inside.txt").create().wasOk());
    ASSERT_TRUE (presets.getSiblingFile ("Outside.fxp").replaceWithText ("other"));

    // The rows cover a missing source, a target that is a folder, names leading outside the
    // presets folder in either direction, an empty name, a "." part and an absolute path.
    const struct
    {
        const char* from;
        const char* to;
    } refused[] = {
        { "Missing", "Other" }, { "Warm", "Taken" },    { "Warm", "../Outside" }, { "../Outside", "Mine" },
        { "Warm", "" },         { "Warm", "A/./Warm" }, { "Warm", "/tmp/Warm" },
    };

    for (const auto& entry : refused)
        EXPECT_EQ (move (entry.from, entry.to), kMxErrCommand) << entry.from << " -> " << entry.to;

    EXPECT_EQ (movePreset.execute ({}), kMxErrCommand);
    // The full listing proves both that the sources are still in place and that no new file such
    // as "Other.fxp" or "Mine.fxp" appeared.
    EXPECT_EQ (filesUnder (presets), juce::StringArray ({ "Taken.fxp/inside.txt", "Warm.fxp" }));
    EXPECT_EQ (presets.getSiblingFile ("Outside.fxp").loadFileAsString(), "other");
}

TEST_F (CMxPresetCommandsTest, AFailedRenamePutsTheReplacedPresetBack)
{
    const OtherFileSystemFolder elsewhere (home.getHome());

    // An empty File means no folder on a second file system was available. The test is then
    // skipped, because the failure it needs cannot be produced.
    if (elsewhere.get() == juce::File())
        GTEST_SKIP() << "no second file system to fail a rename across";

    ASSERT_TRUE (presets.createDirectory().wasOk());
    ASSERT_TRUE (presets.getChildFile ("Bright.fxp").replaceWithText ("bright"));
    ASSERT_TRUE (elsewhere.get().getChildFile ("Warm.fxp").replaceWithText ("warm"));
    // Through this link "Vocals/Warm" lies on the other file system, where a plain rename cannot
    // move a file. The target already exists there, so the command has a preset to replace before
    // the rename fails.
    ASSERT_TRUE (elsewhere.get().createSymbolicLink (presets.getChildFile ("Vocals"), false));

    EXPECT_EQ (move ("Bright", "Vocals/Warm"), kMxErrCommand);

    EXPECT_EQ (presets.getChildFile ("Bright.fxp").loadFileAsString(), "bright");
    // With "Warm.fxp" as the only file there, the old preset is back under its own name and no
    // temporary copy remains beside it.
    EXPECT_EQ (filesUnder (elsewhere.get()), juce::StringArray ("Warm.fxp"));
    EXPECT_EQ (elsewhere.get().getChildFile ("Warm.fxp").loadFileAsString(), "warm");
}
