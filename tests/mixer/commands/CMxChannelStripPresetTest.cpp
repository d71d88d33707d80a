/*
 * Saves the insert slots of an input as a channel strip preset, loads them into inputs again and
 * checks the files, listing, failures and questions along the way. Saving goes through the posted
 * saveAsPreset command, which writes an XML file below the presets folder; loading is a set of
 * kPropPreset on the input, or a direct LoadChannelStrip. Reasons for a failed load are collected
 * in CMxFailureLog, which has to be emptied before a check that counts them. A preset of a newer
 * version is loaded only after a question is answered, so the tests hold that question open to
 * look at the state in between.
 */
#include "tests/platform/PlatformTestAccess.h"
#include "tests/mixer/ChannelCommandTestFixture.h"
#include "tests/platform/TrashTestSupport.h"

#include "mixer/plugins/CMxPresetFile.h"
#include "model/CMxFailureLog.h"
#include "model/PostedCommandAnswer.h"
#include "SessionLoads.h"

namespace
{
// Adds saving, loading and listing of channel strips to the channel command fixture, which
// supplies the mixers, paths and slot strings.
class ChannelStripPresetTest : public ChannelCommandTest
{
protected:
    // The channel is passed on as a path, so a test can also name one that has no strip, such as
    // an aux bus, and see the command's refusal.
    int save (CMxBase& channel, const juce::String& presetName)
    {
        return post ({ { "command", "saveAsPreset" },
                       { "pluginName", "Channel Strip" },
                       { "path", path (channel) },
                       { "presetName", presetName } });
    }

    // Returns the result of the property set. While a question about a newer version is open that
    // is already kMxSuccess, so the slots have to be checked separately.
    static int load (CMxBase& input, const juce::String& presetName)
    {
        CMxValueBuffer value;
        CMxValueBuffer::PutString (value.data(), presetName);
        return input.SetPropertyValue (kPropPreset, value.data(), 0);
    }

    static juce::var describe (CMxBase& input)
    {
        char* text = nullptr;
        EXPECT_EQ (input.GetPropertyDescription (kPropPreset, &text), kMxSuccess);
        const auto description = juce::JSON::parse (juce::String::fromUTF8 (text));
        // The text is allocated for the caller, who frees it; the parsed description no longer
        // refers to it.
        std::free (text);
        return description;
    }

    // A juce::File is only a path, so this stays usable while a test creates, fills or deletes the
    // folder.
    const juce::File presets = CMxEffect::GetPresetsFolder (CMxPresetFile::kChannelStripName);
};
} // namespace

TEST_F (ChannelStripPresetTest, ANameThatDiffersOnlyInLetterCaseReplacesThePresetItMatches)
{
    auto& talvern = loadTemplate (0);
    auto& input = inputOn (talvern, 0);
    fill (input, "A - - -");
    ASSERT_EQ (save (input, "Lead Vox"), kMxSuccess);
    fill (input, "D D - -");
    // The inserts differ from the first save, and only the letter case of the name does too.
    ASSERT_EQ (save (input, "LEAD VOX"), kMxSuccess);

    // On a case-sensitive file system both spellings could stand side by side, so the count shows
    // that the older file was taken away.
    EXPECT_EQ (presets.findChildFiles (juce::File::findFiles, false).size(), 1);
    EXPECT_TRUE (presets.getChildFile ("LEAD VOX.vexachannel").existsAsFile());
    // The replaced preset goes to the Trash under its old spelling and is not simply overwritten.
    EXPECT_EQ (trashedNames(), juce::StringArray ("Lead Vox.vexachannel"));
}

// Follows one preset from the saved XML back into a different input, whose own fader and pan must
// survive the load.
TEST_F (ChannelStripPresetTest, ASavedChannelStripHoldsTheInsertSlotsAndLoadsBackIntoAnyInput)
{
    auto& talvern = loadTemplate (0);
    auto& source = inputOn (talvern, 0);
    auto& target = inputOn (talvern, 12);
    fill (source, "A - c -");
    // The target starts with all slots taken and its own fader and pan, so the load shows both
    // what it replaces and what it leaves alone.
    fill (target, "D D D D");
    ASSERT_EQ (target.SetFloatValue (kPropFaderLevel, -20.0f, 0), kMxSuccess);
    ASSERT_EQ (target.SetFloatValue (kPropCRPanPosition, 0.5f, 0), kMxSuccess);

    // The slash makes Vocals a folder below the presets folder and Lead the file in it.
    ASSERT_EQ (save (source, "Vocals/Lead"), kMxSuccess);

    const auto file = presets.getChildFile ("Vocals/Lead.vexachannel");
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    const auto document = juce::parseXML (file);
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getTagName(), "channel_strip");
    EXPECT_EQ (document->getIntAttribute ("version"), 1);
    // Fatal if it fails, because the child element is dereferenced next.
    ASSERT_EQ (document->getNumChildElements(), 1);
    const auto* element = document->getChildElement (0);
    EXPECT_EQ (element->getTagName(), "mixer_object");
    EXPECT_EQ (element->getStringAttribute ("type"), "kInput");
    EXPECT_EQ (element->getNumChildElements(), 4) << "every slot, none of the input's own properties";

    for (const auto* slot : element->getChildIterator())
        EXPECT_EQ (slot->getStringAttribute ("type"), "kEffect");

    // Loading replaces the plug-ins, their power and state, and nothing else.
    ASSERT_EQ (load (target, "Vocals/Lead"), kMxSuccess);
    EXPECT_EQ (slots (target), "A - c -");
    EXPECT_EQ (target.GetFloatValue (kPropFaderLevel), -20.0f);
    EXPECT_EQ (target.GetFloatValue (kPropCRPanPosition), 0.5f);
    EXPECT_EQ (target.GetStringValue (kPropPreset), "") << "the input keeps no preset name";

    fill (target, "- - - -");
    // Since the property reads back empty after a load, setting the same name again is not
    // mistaken for an unchanged value, and the cleared slots fill once more.
    ASSERT_EQ (load (target, "Vocals/Lead"), kMxSuccess) << "the same name loads again";
    EXPECT_EQ (slots (target), "A - c -");

    // Aux buses have no channel strip to save.
    EXPECT_EQ (save (*talvern.FindChild (kAuxBus, 0), "Bus"), kMxErrCommand);
    EXPECT_FALSE (presets.getChildFile ("Bus.vexachannel").exists());
}

// A session holds the mix, not the name of another file to load: a channel strip preset an input names in it loads
// nothing, and one warning names the property and the session.
TEST_F (ChannelStripPresetTest, APresetNamedInASessionLoadsNoFile)
{
    auto& talvern = loadTemplate (0);
    fill (inputOn (talvern, 0), "A - c -");
    ASSERT_EQ (save (inputOn (talvern, 0), "Lead"), kMxSuccess);
    // The slots are emptied after the save, so any insert found there later must have come from
    // the preset file.
    fill (inputOn (talvern, 0), "- - - -");

    // The session's first input names the preset.
    auto tree = MixerServer::SaveToSessionXml();
    ASSERT_NE (tree, nullptr);
    // Walks from the outermost object to the first mixer, its first input and that input's preset
    // property. A missing step yields null and is passed along, so the one assert below covers the
    // whole path.
    auto* named = tree->getChildByName ("mixer_object");

    for (const auto* step : { "kMixer", "kInput" })
        named = named != nullptr ? named->getChildByAttribute ("type", step) : nullptr;

    named = named != nullptr ? named->getChildByAttribute ("id", "kPropPreset") : nullptr;
    ASSERT_NE (named, nullptr);
    named->addTextElement ("Lead");
    juce::XmlElement document ("vexa_mixer_session");
    // The document deletes its children, so ownership of the tree is released to it here; keeping
    // it in the pointer as well would delete it twice.
    document.addChildElement (tree.release());

    // The capture spans just the load, so that the comparison below can demand the exact warning
    // text and nothing else.
    testing::internal::CaptureStderr();
    EXPECT_EQ (SessionLoads::text (document.toString(), 0, false), kMxSuccess);
    const auto warnings = testing::internal::GetCapturedStderr();

    // The input is looked up again from the root, without relying on references taken before the
    // session was loaded.
    EXPECT_EQ (slots (inputOn (*root().GetMixer (0), 0)), "- - - -");
    EXPECT_EQ (warnings, "WARNING: a session text: kPropPreset skipped: a document never names another file to load\n");
}

TEST_F (ChannelStripPresetTest, TheListingShowsFoldersAndPresetFilesByPath)
{
    auto& in = inputOn (loadTemplate (0), 0);
    // Creating the file also creates its parent folder, and the file stays empty: the listing goes
    // by names and does not need readable presets.
    ASSERT_TRUE (presets.getChildFile ("Vocals/Warm.vexachannel").create().wasOk());
    ASSERT_TRUE (presets.getChildFile ("Drums.vexachannel").create().wasOk());
    ASSERT_TRUE (presets.getChildFile ("notes.txt").create().wasOk());
    // Neither the text file nor this one appears in the expected list: the extension is matched
    // with its letter case.
    ASSERT_TRUE (presets.getChildFile ("Loud.VEXACHANNEL").create().wasOk());

    // Comparing the whole text also fixes the order, in which a folder comes before the files
    // inside it, and the form of the names, which are relative and have no extension.
    EXPECT_EQ (juce::JSON::toString (describe (in), true),
               R"({"plugin": "Channel Strip", "type": "string", "values": [{"value": "Drums", "type": "file"}, )"
               R"({"value": "Vocals", "type": "folder"}, {"value": "Vocals/Warm", "type": "file"}]})");

    // A presets folder that does not exist gives an empty list and no error.
    ASSERT_TRUE (presets.deleteRecursively());
    EXPECT_EQ (describe (in)["values"].size(), 0);
}

// Prepares a file for each way a name can go wrong, then expects each refused load to give one
// reason and leave "A B - -" untouched.
TEST_F (ChannelStripPresetTest, NamesThatNameNoChannelStripLoadNothing)
{
    auto& talvern = loadTemplate (0);
    auto& in = inputOn (talvern, 0);
    fill (in, "A B - -");
    // The folder has to exist before files are written into it.
    ASSERT_TRUE (presets.createDirectory().wasOk());
    // This file really exists beside the presets folder, so "../Outside" has to be refused for
    // leaving the folder, not for a missing file.
    ASSERT_TRUE (presets.getSiblingFile ("Outside.vexachannel").replaceWithText ("<channel_strip/>"));
    ASSERT_TRUE (presets.getChildFile ("Broken.vexachannel").replaceWithText ("<channel_strip><mixer"));
    ASSERT_TRUE (presets.getChildFile ("Other.vexachannel").replaceWithText ("<other><mixer_object/></other>"));
    ASSERT_TRUE (presets.getChildFile ("Empty.vexachannel").replaceWithText ("<channel_strip version=\"1\"/>"));
    ASSERT_TRUE (presets.getChildFile (".vexachannel").replaceWithText ("<channel_strip/>"));

    // Sessions name the empty preset for every input: no file of that name is looked for.
    fill (inputOn (talvern, 4), "- - - -");
    ASSERT_EQ (save (inputOn (talvern, 4), "Kept"), kMxSuccess);
    // Puts a loadable preset of four empty slots under the empty name. If the empty name were
    // looked up as a file, it would load and clear A and B.
    ASSERT_TRUE (presets.getChildFile ("Kept.vexachannel").copyFileTo (presets.getChildFile (".vexachannel")));

    // A preset holding an index that does not read, or one its reader would wrap round, is refused whole.
    const auto kept = presets.getChildFile ("Kept.vexachannel").loadFileAsString();
    // Makes sure the replacements below find their text; otherwise they would write unchanged
    // copies, which load without an error.
    ASSERT_TRUE (kept.contains ("relative_index=\"1\""));
    // Read leniently, "1abc" would give 1 and the preset would appear to be intact.
    ASSERT_TRUE (presets.getChildFile ("Malformed.vexachannel")
                     .replaceWithText (kept.replace ("relative_index=\"1\"", "relative_index=\"1abc\"")));
    // 4294967297 is 2^32 + 1, so a 32-bit reader would wrap it round to 1, an existing slot.
    ASSERT_TRUE (presets.getChildFile ("Wrapped.vexachannel")
                     .replaceWithText (kept.replace ("relative_index=\"1\"", "relative_index=\"4294967297\"")));

    // The empty name loads nothing and is no failure; every other name that loads nothing answers its failure and
    // says why.
    const auto file = [&] (const char* name) { return presets.getChildFile (name + juce::String (".vexachannel")); };
    // Taking the reasons also clears the log, so the next Take returns just what the load in
    // between has added.
    CMxFailureLog::Take();
    EXPECT_EQ (load (in, ""), kMxSuccess);
    EXPECT_TRUE (CMxFailureLog::Take().isEmpty());

    struct Refused
    {
        const char* name;
        int result;
        // Just the beginning of the message: the two index cases stop at the opening quote, and
        // the rest of the text is left unchecked.
        juce::String reason;
    };

    // Names that lead to no file inside the folder answer kMxErrNotFound; files that are there but
    // hold no usable strip answer kMxErrSession. "Vocals/../Broken" is refused for its form,
    // although it would lead back to an existing file inside the folder.
    const Refused refused[] = {
        { "Missing", kMxErrNotFound, "preset " + file ("Missing").getFullPathName() + " does not exist" },
        { "../Outside", kMxErrNotFound,
          "channel strip preset \"../Outside\": a preset is named inside the presets folder" },
        { "Vocals/../Broken", kMxErrNotFound,
          "channel strip preset \"Vocals/../Broken\": a preset is named inside the presets folder" },
        { "/Broken", kMxErrNotFound, "channel strip preset \"/Broken\": a preset is named inside the presets folder" },
        { "Broken", kMxErrSession, "preset " + file ("Broken").getFullPathName() + " is not a channel strip" },
        { "Other", kMxErrSession, "preset " + file ("Other").getFullPathName() + " is not a channel strip" },
        { "Empty", kMxErrSession, "preset " + file ("Empty").getFullPathName() + " is not a channel strip" },
        { "Malformed", kMxErrSession,
          "preset " + file ("Malformed").getFullPathName() + " refused: attribute relative_index of mixer_object: \"" },
        { "Wrapped", kMxErrSession,
          "preset " + file ("Wrapped").getFullPathName() + " refused: attribute relative_index of mixer_object: \"" },
    };

    for (const auto& [name, result, reason] : refused)
    {
        EXPECT_EQ (load (in, name), result) << name;
        // Taken on each pass, so the count of one belongs to this name alone and is not the sum of
        // earlier failures.
        const auto reasons = CMxFailureLog::Take();
        ASSERT_EQ (reasons.size(), 1) << name;
        EXPECT_TRUE (reasons[0].startsWith (reason)) << reasons[0];
        EXPECT_EQ (slots (in), "A B - -") << name;
    }

    ASSERT_EQ (in.SetBoolValue (kPropIsolate, true, 0), kMxSuccess);
    // Kept holds four empty slots, so a load that ignored the isolation would clear A and B. The
    // set still answers success.
    EXPECT_EQ (load (in, "Kept"), kMxSuccess);
    EXPECT_EQ (slots (in), "A B - -") << "an isolated input keeps its inserts";
}

// Loads a strip of eight slots into an input of four and then back into the wide one, to show that
// the file keeps what the narrow input cannot take.
TEST_F (ChannelStripPresetTest, APresetFillsOnlyTheSlotsTheInputHas)
{
    auto& talvern = loadTemplate (0);
    auto& madi = loadTemplate (3, 32769);
    auto& narrow = inputOn (talvern, 0);
    auto& wide = input (madi, 0);
    // A is in slot 0, B in slot 5 and C in slot 7, so just one of the three has a slot on the
    // narrow input.
    fill (wide, "A - - - - B - C");
    ASSERT_EQ (save (wide, "Wide"), kMxSuccess);

    // A preset file that also names the input's own settings changes only the slots.
    auto document = juce::parseXML (presets.getChildFile ("Wide.vexachannel"));
    ASSERT_NE (document, nullptr);
    // The fader is written into the input's element of the file by hand, because a saved strip
    // contains slots alone.
    CMxBase::AddXmlProperty (*document->getChildElement (0), kPropFaderLevel, "-30");
    ASSERT_TRUE (document->writeTo (presets.getChildFile ("Wide.vexachannel")));
    const auto fader = narrow.GetFloatValue (kPropFaderLevel);

    // Inserts without a slot are left out and the load still succeeds, whereas moving such a
    // channel would be refused: a preset file loses nothing by it.
    ASSERT_EQ (load (narrow, "Wide"), kMxSuccess);
    EXPECT_EQ (slots (narrow), "A - - -");
    EXPECT_EQ (narrow.NumChildrenOfType (kEffect), 4);
    EXPECT_EQ (narrow.GetFloatValue (kPropFaderLevel), fader);

    fill (wide, "- - - - - - - -");
    ASSERT_EQ (load (wide, "Wide"), kMxSuccess);
    EXPECT_EQ (slots (wide), "A - - - - B - C");
}

// A preset saved by a newer version asks first: while the question is open the set announces nothing, Cancel
// leaves the input as it was and OK loads the preset.
TEST_F (ChannelStripPresetTest, APresetOfANewerVersionChangesNothingBeforeItsQuestionIsAnsweredOk)
{
    auto& talvern = loadTemplate (0);
    auto& source = inputOn (talvern, 0);
    auto& target = inputOn (talvern, 12);
    fill (source, "A - c -");
    ASSERT_EQ (save (source, "Newer"), kMxSuccess);
    const auto file = presets.getChildFile ("Newer.vexachannel");
    auto document = juce::parseXML (file);
    ASSERT_NE (document, nullptr);
    // The version is raised on the mixer object inside the strip, not on the channel_strip element
    // around it.
    document->getChildElement (0)->setAttribute ("version", 99);
    ASSERT_TRUE (document->writeTo (file));

    fill (target, "D D D D");
    juce::StringArray announced;
    CMxCallbackHandle handle = nullptr;
    // The lambda captures nothing and gets the array through the user pointer instead. That
    // pointer is to a local, so the callback must be removed before the test returns.
    ASSERT_EQ (target.AddPropertyChangeCallback (
                   kPropPreset,
                   [] (int, const void* value, void* heard, DMixer::CMxObject*)
                   {
                       static_cast<juce::StringArray*> (heard)->add (CMxValueBuffer::GetString (value));
                       return (int) kMxSuccess;
                   },
                   &announced, &handle),
               kMxSuccess);
    MixerServer::SetWarnNewerVersion (true);
    // Held questions stay open until the test answers them, which gives it time to look at the
    // input in between.
    testAccess (prompts()).holdQuestions();

    // Cancel comes first because it leaves "D D D D" in place, so the second round starts from the
    // same slots without a refill.
    for (const int button : { 1, 0 }) // Cancel, then OK
    {
        EXPECT_EQ (load (target, "Newer"), kMxSuccess);
        EXPECT_EQ (testAccess (prompts()).getNumHeldQuestions(), 1);
        EXPECT_EQ (slots (target), "D D D D");
        // In the second round this also shows that the cancelled load announced nothing
        // afterwards.
        EXPECT_TRUE (announced.isEmpty()) << "announced while the question is open: " << announced[0];
        ASSERT_TRUE (testAccess (prompts()).answerHeldQuestion (button));
        EXPECT_EQ (slots (target), button == 0 ? "A - c -" : "D D D D");
    }

    target.RemovePropertyChangeCallback (kPropPreset, handle);
}

// The answer follows the question: a load of a preset a newer version saved calls back once the user has answered,
// never before, with the load's result for OK and kMxErrSession for Cancel; a set of the preset made by a caller
// that waits for its answer (a network peer's) hears the same, then.
TEST_F (ChannelStripPresetTest, APresetOfANewerVersionAnswersOnlyOnceItsQuestionIsAnswered)
{
    auto& talvern = loadTemplate (0);
    auto& source = inputOn (talvern, 0);
    auto& target = inputOn (talvern, 12);
    fill (source, "A - c -");
    ASSERT_EQ (save (source, "Newer"), kMxSuccess);
    const auto file = presets.getChildFile ("Newer.vexachannel");
    auto document = juce::parseXML (file);
    ASSERT_NE (document, nullptr);
    document->getChildElement (0)->setAttribute ("version", 99);
    ASSERT_TRUE (document->writeTo (file));
    testAccess (prompts()).holdQuestions();

    struct Answer
    {
        // 1 is Cancel and 0 is OK, as the expected results show.
        int button;
        int result;
        const char* slots;
    };

    for (const auto& [button, result, slotsAfter] :
         { Answer { 1, kMxErrSession, "D D D D" }, Answer { 0, kMxSuccess, "A - c -" } })
    {
        // Both routes must give the same answer at the same time: a direct call with a callback,
        // and a property set made inside an answer scope.
        for (const bool bySet : { false, true })
        {
            // Refilled each time, since a load confirmed with OK has replaced the slots in an
            // earlier pass.
            fill (target, "D D D D");
            MixerServer::SetWarnNewerVersion (true);
            // Shared with the callback, which holds its own reference and runs later, when the
            // question is answered. A list and not a single value, so that a second answer would
            // be noticed.
            const auto heard = std::make_shared<std::vector<int>>();
            const auto hear = [heard] (int loaded) { heard->push_back (loaded); };

            if (bySet)
            {
                // The scope ends with this block, before the question is answered, yet its
                // callback must still be called then.
                PostedCommandAnswer::Scope peer (hear);
                // Success here means that the set was accepted. The load's own result reaches the
                // peer through the callback, which is why the scope must report a deferred answer.
                EXPECT_EQ (load (target, "Newer"), kMxSuccess);
                EXPECT_TRUE (peer.WasDeferred());
            }
            else
            {
                target.LoadChannelStrip ("Newer", hear);
            }

            const auto scope = juce::String (bySet ? "set" : "load") + ", button " + juce::String (button);
            // Must be checked before the question is answered, as the next line triggers the
            // callback.
            EXPECT_TRUE (heard->empty()) << scope << ": answered before the question was";
            ASSERT_TRUE (testAccess (prompts()).answerHeldQuestion (button)) << scope;
            // Comparing the whole list demands exactly one answer, with the right result.
            EXPECT_EQ (*heard, std::vector<int> { result }) << scope;
            EXPECT_EQ (slots (target), slotsAfter) << scope;
        }
    }
}
