/*
 * Exercises the whole path of a mixer session: the object tree is saved to XML, written to a file,
 * parsed, converted when old, checked for newer versions and read back into reused or newly built
 * objects. Each test installs a SessionTestEnvironment first, because MixerServer keeps one tree
 * behind static calls, and the environment creates and destroys its root. The text builders below
 * compose the input, SessionLoads runs the load, and the tests then look at object values, the
 * factory's counts, scripted prompts or the failure log. Client data callbacks are registered by
 * address, so a test removes its own before they go out of scope.
 */
#include "tests/platform/PlatformTestAccess.h"
#include "SessionTestObjects.h"
#include "ScopedScriptedPrompts.h"
#include "TempHome.h"
#include "TestPrinters.h"

#include "model/CMxFailureLog.h"
#include "platform/paths/Paths.h"
#include "platform/prompt/ScriptedPromptService.h"

#include <gtest/gtest.h>

namespace
{
// Small builders of session text, so each test shows the file it loads.
juce::String prop (const juce::String& id, const juce::String& type, const juce::String& value)
{
    // The value goes in as it is, without XML escaping. One test depends on that to place an
    // entity reference in a name, so a value with a plain ampersand or angle bracket would break
    // the document.
    return "<property id=\"" + id + "\" type=\"" + type + "\">" + value + "</property>";
}

// Inner text is inserted raw after the opening tag, so calls nest to make a tree and properties
// are joined in front of child objects. Neither type nor version is checked here, which lets tests
// write unknown types and versions above a class's own.
juce::String obj (const juce::String& type, int relativeIndex, int version, const juce::String& inner = {})
{
    return "<mixer_object type=\"" + type + "\" relative_index=\"" + juce::String (relativeIndex) + "\" version=\""
           + juce::String (version) + "\">" + inner + "</mixer_object>";
}

// The second argument is the attribute's whole text, not just its number. Passing an empty one
// therefore gives a mixer_tree element with no version attribute at all, which is a different
// fault from an unknown version.
juce::String session (const juce::String& tree, const juce::String& treeVersion = "version=\"2\"")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><vexa_mixer_session>"
           "<mixer_server_settings version=\"1\"/><mixer_tree "
           + treeVersion + ">" + tree + "</mixer_tree></vexa_mixer_session>";
}

void setString (CMxBase& object, int propertyId, const juce::String& text)
{
    // SessionTestObject copies kMxValueBufferSize bytes when it stores a value, so the text is put
    // into a full buffer and not passed as a short character array.
    CMxValueBuffer value;
    CMxValueBuffer::PutString (value.data(), text);
    EXPECT_EQ (object.SetPropertyValue (propertyId, value.data(), 0), kMxSuccess);
}

// A part of the application keeping its own data in sessions.
class TestClientData : public DMixer::ClientDataCallback
{
public:
    TestClientData (const juce::String& idText, const juce::String& valueText)
        : id (idText)
        , value (valueText)
    {
    }

    std::unique_ptr<juce::XmlElement> SaveClientData (CMxBase*) override
    {
        // A null answer means there is nothing to keep, and the save then writes no client_data
        // element for this callback.
        if (value.isEmpty())
            return nullptr;

        auto element = std::make_unique<juce::XmlElement> ("window");
        element->setAttribute ("state", value);
        return element;
    }

    juce::String GetClientDataID() override { return id; }

    // The element handed over is the content inside client_data, here the window element made by
    // SaveClientData, and not the client_data wrapper with its id.
    void LoadClientData (CMxBase*, const juce::XmlElement& element) override
    {
        received.add (element.getStringAttribute ("state"));
    }

    juce::String id;
    juce::String value;
    // Grows with each delivery and is not cleared between loads, so tests compare the whole
    // history in order of arrival.
    juce::StringArray received;
};
} // namespace

//==============================================================================
TEST (SessionXmlTest, ATreeWrittenToAFileLoadsBackIntoNewObjects)
{
    const TempHome home;
    SessionTestEnvironment env;
    // Must match the class version given to the input below. The reload builds its inputs through
    // this factory, and with another version the second save would differ from the first in its
    // version attribute.
    env.factory->versions[kInput] = 3;
    auto& root = env.root();
    EXPECT_EQ (root.SetFloatValue (kPropTempo, 120.5f, 0), kMxSuccess);

    auto& mixer = addTestChild (root, kMixer);
    // These bits are -2 as a signed number. The file holds the unsigned form, 2 to the 64th less
    // 2, which is the 18446744073709551614 looked for below.
    EXPECT_EQ (mixer.SetInt64Value (kPropDeviceHwID, (int64_t) 0xfffffffffffffffeull, 0), kMxSuccess);
    auto& output = addTestChild (mixer, kOutput); // added before the input, written after it
    EXPECT_EQ (output.SetIntValue (kPropSynchOut, -1, 0), kMxSuccess);
    auto& input = addTestChild (mixer, kInput, 3);
    setString (input, kPropName, juce::String::fromUTF8 ("Kick & <Snare> \xc3\xa9"));
    // A value with no exact binary form: it is written with nine significant digits, as
    // 0.100000001, which is enough to get the identical float back.
    EXPECT_EQ (input.SetFloatValue (kPropCRPanPosition, 0.1f, 0), kMxSuccess);
    EXPECT_EQ (input.SetFloatValue (kPropFaderLevel, -144.0f, 0), kMxSuccess);
    EXPECT_EQ (input.SetBoolValue (kPropMute, true, 0), kMxSuccess);
    ASSERT_EQ (addTestChild (input, kEffect).SetBoolValue (kPropPower, true, 0), kMxSuccess);
    // Its SaveToXml answers null, so no kMeter may appear in the text and the factory must not be
    // asked for one on the way back.
    input.AddChild (new SessionTestMeter());

    const auto file = home.getHome().getChildFile ("Song.vexamix");
    ASSERT_EQ (MixerServer::WriteSessionFile (&root, file), kMxSuccess);

    // The raw text is searched because a parser would hide the exact spelling of declaration,
    // numbers and booleans.
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE (text.contains ("type=\"kPTFloat\">0.100000001</property>"));
    EXPECT_TRUE (text.contains ("type=\"kPTFloat\">-144</property>"));
    EXPECT_TRUE (text.contains ("type=\"kPTInt64\">18446744073709551614</property>"));
    EXPECT_TRUE (text.contains ("type=\"kPTBoolean\">1</property>"));
    EXPECT_FALSE (text.contains ("kMeter"));

    const auto document = MixerServer::ParseSessionFile (file);
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getChildByName ("mixer_server_settings")->getIntAttribute ("version"), 1);
    const auto* tree = document->getChildByName ("mixer_tree");
    ASSERT_NE (tree, nullptr);
    EXPECT_EQ (tree->getIntAttribute ("version"), 2);

    // The outer mixer_object is the root, the one inside it the mixer.
    const auto* mixerElement = tree->getChildByName ("mixer_object")->getChildByName ("mixer_object");
    ASSERT_NE (mixerElement, nullptr);
    EXPECT_EQ (mixerElement->getAttributeName (0), "type");
    EXPECT_EQ (mixerElement->getAttributeName (1), "relative_index");
    EXPECT_EQ (mixerElement->getAttributeName (2), "version");
    EXPECT_EQ (mixerElement->getChildElement (0)->getStringAttribute ("id"), "kPropName"); // the name comes first
    juce::StringArray childTypes;

    for (const auto* element : mixerElement->getChildWithTagNameIterator ("mixer_object"))
        childTypes.add (element->getStringAttribute ("type") + element->getStringAttribute ("version"));

    // Each entry is a type followed by its class version, so this also shows that the version 3
    // given to the input reached the file.
    EXPECT_EQ (childTypes.joinIntoString (","), "kInput3,kOutput1");

    // Into an empty root, every object is built new from the factory and the tree saves the same again.
    const auto saved = MixerServer::SaveToSessionXml();
    root.RemoveAllChildren();
    // A tempo other than the saved one, so that the 120.5 read after the load can come from
    // nowhere but the file.
    EXPECT_EQ (root.SetFloatValue (kPropTempo, 60.0f, 0), kMxSuccess);
    ASSERT_EQ (SessionLoads::file (file, 0, true), kMxSuccess);

    EXPECT_FLOAT_EQ (root.GetFloatValue (kPropTempo), 120.5f);
    EXPECT_EQ (env.factory->created[kMixer], 1);
    EXPECT_EQ (env.factory->created[kEffect], 1);
    EXPECT_EQ (env.factory->created[kMeter], 0);
    // Compared exactly, not within a tolerance, because the nine written digits must restore the
    // same float.
    EXPECT_EQ (child (child (root, kMixer, 0), kInput, 0).GetFloatValue (kPropCRPanPosition), 0.1f);

    const auto reloaded = MixerServer::SaveToSessionXml();
    // The false makes the order of attributes count too, so type, relative_index and version must
    // come out in the same order in both saves.
    EXPECT_TRUE (reloaded->isEquivalentTo (saved.get(), false)) << reloaded->toString();
}

TEST (SessionXmlTest, StructuralFaultsFailBeforeAnythingChanges)
{
    SessionTestEnvironment env;
    // Both the tempo of 99 and the mixer leave a visible mark, so a faulty frame that still let
    // part of the tree through would show in the checks of the loop.
    const auto tree = obj ("kRoot", 0, 1, prop ("kPropTempo", "kPTFloat", "99") + obj ("kMixer", 0, 1));

    struct Case
    {
        const char* fault;
        juce::String text;
    };

    // The frame is at fault in the first cases, the tree version in the next two, the tree's
    // content in the rest. A version 1 tree has a demand of its own: the conversion needs a root
    // object and a mixer in it, so an input directly under the root does not do.
    const Case cases[] = {
        { "not a document", "<vexa_mixer_session><mixer_tree" },
        { "empty text", "" },
        { "another root tag", "<mixer_session><mixer_tree version=\"2\">" + tree + "</mixer_tree></mixer_session>" },
        { "no tree", "<vexa_mixer_session><mixer_server_settings version=\"1\"/></vexa_mixer_session>" },
        { "tree version 3", session (tree, "version=\"3\"") },
        { "tree without version", session (tree, {}) },
        { "tree without objects", session ({}) },
        { "version 1 without a root", session (obj ("kMixer", 0, 1), "version=\"1\"") },
        { "version 1 root without a mixer", session (obj ("kRoot", 0, 1, obj ("kInput", 0, 1)), "version=\"1\"") },
    };

    for (const auto& c : cases)
    {
        // Set again for each case, so that one failing case does not make the following ones fail
        // as well.
        EXPECT_EQ (env.root().SetFloatValue (kPropTempo, 120.0f, 0), kMxSuccess);
        EXPECT_EQ (SessionLoads::text (c.text, 0, true), kMxErrSession) << c.fault;
        EXPECT_FLOAT_EQ (env.root().GetFloatValue (kPropTempo), 120.0f) << c.fault;
        EXPECT_EQ (env.root().NumChildrenOfType (kMixer), 0) << c.fault;
    }

    EXPECT_EQ (SessionLoads::tree (nullptr, nullptr, true), kMxErrSession);

    // The same tree in a sound frame loads.
    ASSERT_EQ (SessionLoads::text (session (tree), 0, true), kMxSuccess);
    // Shows that the tree was loadable all along, and so that the failures above came from what
    // surrounded it.
    EXPECT_FLOAT_EQ (env.root().GetFloatValue (kPropTempo), 99.0f);
    EXPECT_EQ (env.root().NumChildrenOfType (kMixer), 1);
}

TEST (SessionXmlTest, VersionOneTreesGainTheLaterPropertiesAndVirtualInputs)
{
    SessionTestEnvironment env;
    const auto parsed = MixerServer::ParseSessionText (session (
        obj ("kRoot", 0, 1, obj ("kMixer", 0, 1, obj ("kInput", 0, 1, prop ("kPropName", "kPTString", "ANALOG 1")))),
        "version=\"1\""));
    const auto* tree = parsed->getChildByName ("mixer_tree");

    // The conversion rewrites the element it is given, so it works on a copy here; the untouched
    // version 1 tree is needed again for the load further down.
    juce::XmlElement converted (*tree);
    ASSERT_EQ (MixerServer::ConvertVersion1Tree (converted), kMxSuccess);
    EXPECT_EQ (converted.getIntAttribute ("version"), 2);

    // Lists an element's own properties as id:type=text, in document order. Only direct children
    // are visited, so the properties of nested objects do not mix into their parent's list.
    const auto propertiesOf = [] (const juce::XmlElement& element)
    {
        juce::StringArray texts;

        for (const auto* property : element.getChildWithTagNameIterator ("property"))
            texts.add (property->getStringAttribute ("id") + ":" + property->getStringAttribute ("type") + "="
                       + property->getAllSubText());

        return texts.joinIntoString (" ");
    };

    const auto* root = converted.getChildByName ("mixer_object");
    // The root had no properties before, so both of these were added by the conversion.
    EXPECT_EQ (propertiesOf (*root), "kPropMixMerge:kPTBoolean=0 kPropConverterMode:kPTInt=0");
    const auto* mixer = root->getChildByName ("mixer_object");
    EXPECT_EQ (propertiesOf (*mixer),
               "kPropMixerTypeId:kPTInt=0 kPropDeviceHwID:kPTInt64=0 kPropMultiUnitOrder:kPTInt=-1");

    juce::StringArray inputs;

    // Each entry reads relative index, slash, version, then the properties. The text is cut before
    // kPropStereo to keep the comparison short; the remainder is checked on one virtual input
    // afterwards.
    for (const auto* input : mixer->getChildWithTagNameIterator ("mixer_object"))
        inputs.add (input->getStringAttribute ("relative_index") + "/" + input->getStringAttribute ("version") + " "
                    + propertiesOf (*input).upToFirstOccurrenceOf (" kPropStereo", false, false));

    // The old input keeps its index 0, its version 1 and its single property. The four added ones
    // take indexes 18 to 21 at version 2, and their kPropFWSynchIn is the index plus 6: 18 gives
    // 24, 21 gives 27.
    EXPECT_EQ (inputs.joinIntoString ("|"),
               "0/1 kPropName:kPTString=ANALOG 1|"
               "18/2 kPropName:kPTString=VIRTUAL 1 kPropIOType:kPTInt=7 kPropFWSynchIn:kPTInt=24|"
               "19/2 kPropName:kPTString=VIRTUAL 2 kPropIOType:kPTInt=7 kPropFWSynchIn:kPTInt=25|"
               "20/2 kPropName:kPTString=VIRTUAL 3 kPropIOType:kPTInt=7 kPropFWSynchIn:kPTInt=26|"
               "21/2 kPropName:kPTString=VIRTUAL 4 kPropIOType:kPTInt=7 kPropFWSynchIn:kPTInt=27");
    // Child 4 of the mixer is VIRTUAL 1, since the mixer's three properties and the old input come
    // before it. The levels differ on purpose: the fader starts at 0, the four sends at -144.
    EXPECT_EQ (
        propertiesOf (*mixer->getChildElement (4)).fromFirstOccurrenceOf ("kPropFWSynchIn:kPTInt=24 ", false, false),
        "kPropStereo:kPTBoolean=0 kPropPhaseInvert:kPTBoolean=0 kPropMute:kPTBoolean=0 kPropSolo:kPTBoolean=0 "
        "kPropCRPanPosition:kPTFloat=0 kPropCRPanPosition2:kPTFloat=0 kPropHP1PanPosition:kPTFloat=0 "
        "kPropHP2PanPosition:kPTFloat=0 kPropAux1PanPosition:kPTFloat=0 kPropAux2PanPosition:kPTFloat=0 "
        "kPropFaderLevel:kPTFloat=0 kPropAux1SendLevel:kPTFloat=-144 kPropAux2SendLevel:kPTFloat=-144 "
        "kPropHP1SendLevel:kPTFloat=-144 kPropHP2SendLevel:kPTFloat=-144 kPropHP1Bypass:kPTBoolean=0 "
        "kPropHP2Bypass:kPTBoolean=0 kPropEffect1Power:kPTBoolean=0 kPropEffect2Power:kPTBoolean=0 "
        "kPropEffect3Power:kPTBoolean=0 kPropEffect4Power:kPTBoolean=0");

    // Loading converts a copy: the caller's tree stays version 1, and the objects get the converted tree.
    ASSERT_EQ (SessionLoads::tree (&env.root(), tree, true), kMxSuccess);
    EXPECT_EQ (tree->getIntAttribute ("version"), 1);
    auto& loadedMixer = child (env.root(), kMixer, 0);
    // The one old input plus four virtual ones.
    ASSERT_EQ (loadedMixer.NumChildrenOfType (kInput), 5);
    // VIRTUAL 4 has relative index 21 in the file but is the fifth input built, so it is found at
    // index 4: the gap between 0 and 18 is not kept in the tree.
    EXPECT_EQ (child (loadedMixer, kInput, 4).GetStringValue (kPropName), "VIRTUAL 4");
    EXPECT_EQ (child (loadedMixer, kInput, 4).GetIntValue (kPropFWSynchIn), 27);
    EXPECT_EQ (loadedMixer.GetIntValue (kPropMultiUnitOrder), -1);
}

TEST (SessionXmlTest, NewerVersionsAskOncePerLoadAndCancelChangesNothing)
{
    SessionTestEnvironment env;
    const ScopedScriptedPrompts prompts;
    // It saves nothing, having an empty value; it is here to show whether the client data of a
    // cancelled load is delivered.
    TestClientData clientData ("Korvala_Application", {});
    CMxCallbackHandle handle = nullptr;
    MixerServer::AddClientDataCallback (&clientData, &handle);

    // Both inputs have class version 1 and a level of -10, while the text gives versions 7 and 9
    // and a level of 0.
    auto& mixer = addTestChild (env.root(), kMixer);
    ASSERT_EQ (addTestChild (mixer, kInput).SetFloatValue (kPropFaderLevel, -10.0f, 0), kMxSuccess);
    ASSERT_EQ (addTestChild (mixer, kInput).SetFloatValue (kPropFaderLevel, -10.0f, 0), kMxSuccess);

    // The root and mixer come first and are not newer; the two inputs were saved by a newer version.
    const auto text = session (obj ("kRoot", 0, 1,
                                    prop ("kPropTempo", "kPTFloat", "99")
                                        + obj ("kMixer", 0, 1,
                                               obj ("kInput", 0, 7, prop ("kPropFaderLevel", "kPTFloat", "0"))
                                                   + obj ("kInput", 1, 9, prop ("kPropFaderLevel", "kPTFloat", "0"))))
                               + "<client_data id=\"Korvala_Application\"><window state=\"open\"/></client_data>");

    // The text's tempo of 99 stands ahead of the newer inputs. The versions must therefore be gone
    // through before any value is set, or Cancel would come too late to keep the 120.
    EXPECT_EQ (env.root().SetFloatValue (kPropTempo, 120.0f, 0), kMxSuccess);
    // An answer is an index into the buttons, OK being 0 and Cancel 1, and it is set up before the
    // load because the question is asked in the middle of it.
    testAccess (*prompts).answerQuestion (1); // Cancel
    EXPECT_EQ (SessionLoads::text (text, 0, false), kMxErrSession);
    EXPECT_FLOAT_EQ (env.root().GetFloatValue (kPropTempo), 120.0f);
    EXPECT_FLOAT_EQ (child (mixer, kInput, 0).GetFloatValue (kPropFaderLevel), -10.0f);
    EXPECT_TRUE (clientData.received.isEmpty());

    // A reference to the live list, which is why the later size checks see the questions of later
    // loads.
    const auto& records = testAccess (*prompts).getRecords();
    // Two inputs are newer, yet one question covers them both.
    ASSERT_EQ (records.size(), 1u);
    EXPECT_EQ (records[0].icon, PromptService::Icon::warning);
    EXPECT_EQ (records[0].title, "Korvala");
    EXPECT_EQ (records[0].message,
               "This session appears to have been saved in a newer version of the software.  You may choose to "
               "load the session anyway, but it could result in unexpected behavior.\n\nClick OK to load the "
               "session anyway, or Cancel to stop loading the session.");
    EXPECT_EQ (records[0].buttons, juce::StringArray ({ "OK", "Cancel" }));

    // OK loads everything; each later load asks again, once.
    testAccess (*prompts).answerQuestion (0);
    EXPECT_EQ (SessionLoads::text (text, 0, false), kMxSuccess);
    EXPECT_FLOAT_EQ (env.root().GetFloatValue (kPropTempo), 99.0f);
    EXPECT_FLOAT_EQ (child (mixer, kInput, 1).GetFloatValue (kPropFaderLevel), 0.0f);
    EXPECT_EQ (clientData.received, juce::StringArray ("open"));
    EXPECT_EQ (records.size(), 2u);

    EXPECT_EQ (SessionLoads::text (text, 0, false), kMxSuccess);
    EXPECT_EQ (records.size(), 3u);

    // Objects built new are checked against the factory's classes; isolated objects are not read at all.
    env.factory->versions[kInput] = 9;
    // This load builds its objects anew, so the factory's version 9 counts: 7 and 9 are not above
    // it and nothing is asked. The existing inputs, still of class version 1, play no part.
    EXPECT_EQ (SessionLoads::text (text, 0, true), kMxSuccess);
    EXPECT_EQ (records.size(), 3u);

    // The next load reuses these version 1 inputs, which would bring the question back if isolated
    // objects were included in the check.
    ASSERT_EQ (child (mixer, kInput, 0).SetBoolValue (kPropIsolate, true, 0), kMxSuccess);
    ASSERT_EQ (child (mixer, kInput, 1).SetBoolValue (kPropIsolate, true, 0), kMxSuccess);
    EXPECT_EQ (SessionLoads::text (text, 0, false), kMxSuccess);
    EXPECT_EQ (records.size(), 3u);

    // The server was given the address of a local object, so the callback has to go before this
    // function ends.
    MixerServer::RemoveClientDataCallback (handle);
}

TEST (SessionXmlTest, IsolatedObjectsKeepTheirStateAndChildren)
{
    SessionTestEnvironment env;
    auto& mixer = addTestChild (env.root(), kMixer);
    auto& isolated = addTestChild (mixer, kInput);
    auto& other = addTestChild (mixer, kInput);
    // Level, effect power and number of effects are all set to differ from the text, so that each
    // can show by itself whether isolation held.
    EXPECT_EQ (isolated.SetFloatValue (kPropFaderLevel, -10.0f, 0), kMxSuccess);
    ASSERT_EQ (addTestChild (isolated, kEffect).SetBoolValue (kPropPower, false, 0), kMxSuccess);
    EXPECT_EQ (isolated.SetBoolValue (kPropIsolate, true, 0), kMxSuccess);

    // Both inputs get the same content, which leaves the isolate flag as the reason for any
    // difference between them after the load.
    const auto channel = [] (int index)
    {
        return obj ("kInput", index, 1,
                    prop ("kPropFaderLevel", "kPTFloat", "0")
                        + obj ("kEffect", 0, 1, prop ("kPropPower", "kPTBoolean", "1"))
                        + obj ("kEffect", 1, 1, prop ("kPropPower", "kPTBoolean", "1")));
    };

    ASSERT_EQ (
        SessionLoads::text (session (obj ("kRoot", 0, 1, obj ("kMixer", 0, 1, channel (0) + channel (1)))), 0, false),
        kMxSuccess);

    EXPECT_FLOAT_EQ (isolated.GetFloatValue (kPropFaderLevel), -10.0f);
    // The text lists two effects. The second was not added and the first, checked next, was not
    // switched on, so isolation covers the whole branch below the object.
    EXPECT_EQ (isolated.NumChildrenOfType (kEffect), 1);
    EXPECT_FALSE (child (isolated, kEffect, 0).GetBoolValue (kPropPower));
    EXPECT_FLOAT_EQ (other.GetFloatValue (kPropFaderLevel), 0.0f);
    // This input began without effects: a load that reuses objects still builds the ones that are
    // missing.
    EXPECT_EQ (other.NumChildrenOfType (kEffect), 2);

    // The isolate state goes into sessions only while the session file manager asks for it.
    const auto savedIsolate = [&]
    { return isolated.SaveToXml()->toString().contains ("id=\"kPropIsolate\" type=\"kPTBoolean\">1<"); };

    // The object is isolated at this point, but the services of the test environment do not ask
    // for the state, so it stays out of the text.
    EXPECT_FALSE (savedIsolate());
    // Alters the services already installed by the environment, so the next save sees the new
    // answer without a new tree.
    ScopedEngineServices::change ([] (EngineServices& services) { services.isolateStateQuery = [] { return true; }; });
    EXPECT_TRUE (savedIsolate());
}

TEST (SessionXmlTest, ReusedMixersAreFoundByHardwareIdBeforeIndex)
{
    SessionTestEnvironment env;
    auto& first = addTestChild (env.root(), kMixer);
    auto& second = addTestChild (env.root(), kMixer);
    EXPECT_EQ (first.SetInt64Value (kPropDeviceHwID, 32768, 0), kMxSuccess);
    EXPECT_EQ (second.SetInt64Value (kPropDeviceHwID, 40000, 0), kMxSuccess);

    const auto mixer = [] (int index, const juce::String& hardwareId, const juce::String& name)
    {
        return obj ("kMixer", index, 1,
                    (hardwareId.isEmpty() ? juce::String() : prop ("kPropDeviceHwID", "kPTInt64", hardwareId))
                        + prop ("kPropName", "kPTString", name));
    };

    // The text puts this mixer at index 0, where the first one stands, but its id 40000 is that of
    // the second. The id decides, so the name goes to the second.
    ASSERT_EQ (SessionLoads::text (session (obj ("kRoot", 0, 1, mixer (0, "40000", "by id"))), 0, false), kMxSuccess);
    EXPECT_EQ (second.GetStringValue (kPropName), "by id");
    // Still the type name, which the SessionTestObject constructor passes on as the object's name.
    EXPECT_EQ (first.GetStringValue (kPropName), "kMixer");

    // An unknown unit falls back to the index.
    ASSERT_EQ (SessionLoads::text (session (obj ("kRoot", 0, 1, mixer (0, "5", "by index"))), 0, false), kMxSuccess);
    // Neither 32768 nor 40000 matches 5, so index 0 picks the first mixer.
    EXPECT_EQ (first.GetStringValue (kPropName), "by index");
    // A failed id search did not lead to a third mixer being built.
    EXPECT_EQ (env.root().NumChildrenOfType (kMixer), 2);
}

TEST (SessionXmlTest, OnlyObjectsThatBelongUnderTheirParentAreBuilt)
{
    SessionTestEnvironment env;
    const auto text = session (
        obj ("kRoot", 0, 1,
             obj ("kRoot", 0, 1) + obj ("kInput", 0, 1) + obj ("kBogus", 0, 1) + "<mixer_object relative_index=\"0\"/>"
                 + obj ("kMixer", 0, 1,
                        obj ("kMixer", 0, 1) + obj ("kEffect", 0, 1) + obj ("kMeter", 0, 1)
                            + obj ("kOutput", 0, 1, obj ("kEffect", 0, 1))
                            + obj ("kInput", 0, 1,
                                   obj ("kEffect", 0, 1) + obj ("kParameter", 0, 1) + obj ("kInput", 0, 1)))));

    ASSERT_EQ (SessionLoads::text (text, 0, true), kMxSuccess);

    // Counts by object type; the four ones stand for the mixer, its input, its output and the
    // input's effect. The tree's root is not among them, as it comes from the root factory, and
    // the nested root, the misplaced input, effect and mixer, the meter, the parameter, the
    // unknown type and the element without a type add nothing.
    const std::array<int, kNumObjectTypes> expected { { 0, 1, 1, 0, 1, 1, 0, 0 } };
    EXPECT_EQ (env.factory->created, expected);
    auto& mixer = child (env.root(), kMixer, 0);
    EXPECT_EQ (child (mixer, kInput, 0).NumChildrenOfType (kEffect), 1);
    // The total above shows a single effect; these two checks show that it went under the input
    // and not under the output.
    EXPECT_EQ (child (mixer, kOutput, 0).NumChildrenOfType (kEffect), 0);
}

TEST (SessionXmlTest, PropertiesAreReadByTheirFileTypeAndBadOnesSkipped)
{
    SessionTestEnvironment env;
    auto& mixer = addTestChild (env.root(), kMixer);
    auto& input = addTestChild (mixer, kInput);
    // Mute and level get values that the text tries to replace with unreadable ones, so that a
    // skipped property can be told from one reset to a default.
    EXPECT_EQ (input.SetBoolValue (kPropMute, true, 0), kMxSuccess);
    EXPECT_EQ (input.SetFloatValue (kPropFaderLevel, -10.0f, 0), kMxSuccess);
    input.refused.insert (kPropPhaseInvert);

    juce::String longName;

    // Two bytes a character matter here: the limit of 1023 bytes is odd, so it falls in the middle
    // of a character.
    for (int i = 0; i < 600; ++i)
        longName << juce::String::fromUTF8 ("\xc3\xa9"); // 1200 bytes of two-byte characters

    // Most of the refusals in this list are silent. The mute value is the exception: its type is
    // right but its text is no number, and that is the one entry expected in the failure log.
    const auto properties = prop ("kPropFaderLevel", "kPTInt", "5")                        // wrong type: skipped
                            + prop ("kPropMute", "kPTBoolean", "true")                     // no number: stays, said
                            + prop ("kPropSolo", "kPTBoolean", "1")                        // true
                            + prop ("kPropNoSuchThing", "kPTInt", "1")                     // unknown id
                            + prop ("kPropGain", "kPTNoSuchType", "3")                     // unknown type
                            + prop ("kPropPhaseInvert", "kPTBoolean", "1")                 // refused by the class
                            + prop ("kPropCommands", "kPTString", "AAAAAAAA")              // never taken from a file
                            + prop ("kPropCRPanPosition", "kPTString", "AAAA")             // text for a float
                            + prop ("kPropDeviceHwID", "kPTInt64", "18446744073709551615") // unsigned form
                            + prop ("kPropClockMasterHwId", "kPTInt64", "1") // the program's: never from a file
                            + prop ("kPropTempo", "kPTFloat", "1e-05")       // clamped to its range
                            + prop ("kPropName", "kPTString", longName);

    // Takes out whatever was logged before, so that the later Take can be compared with the entry
    // of this load alone.
    CMxFailureLog::Take();
    ASSERT_EQ (SessionLoads::text (session (obj ("kRoot", 0, 1,
                                                 obj ("kMixer", 0, 1,
                                                      prop ("kPropDeviceHwID", "kPTInt64", "-1") // signed form
                                                          + obj ("kInput", 0, 1, properties)))),
                                   0, false),
               kMxSuccess);

    EXPECT_FLOAT_EQ (input.GetFloatValue (kPropFaderLevel), -10.0f);
    EXPECT_TRUE (input.GetBoolValue (kPropMute));
    EXPECT_EQ (CMxFailureLog::Take(),
               juce::StringArray ("Unable to read property kPropMute: \"true\" is not a number"));
    EXPECT_TRUE (input.GetBoolValue (kPropSolo));
    EXPECT_FALSE (input.Holds (kPropGain));
    EXPECT_FALSE (input.Holds (kPropPhaseInvert));
    EXPECT_FALSE (input.Holds (kPropCRPanPosition));
    // Holds would prove nothing if this id were one the object does not keep. The list of set ids
    // is written before that question is asked, so it would show an attempt in either case.
    EXPECT_EQ (std::count (input.setOrder.begin(), input.setOrder.end(), (int) kPropCommands), 0);
    EXPECT_EQ (mixer.GetInt64Value (kPropDeviceHwID), -1);
    // 18446744073709551615 is 2 to the 64th less 1, the same 64 bits as -1, so the signed form on
    // the mixer and the unsigned one here give the same id.
    EXPECT_EQ (input.GetInt64Value (kPropDeviceHwID), -1);
    EXPECT_FALSE (input.Holds (kPropClockMasterHwId));
    // The exponent form is understood, as 0.00001, and then raised to the lowest tempo, 1.
    EXPECT_FLOAT_EQ (input.GetFloatValue (kPropTempo), 1.0f);

    const auto name = input.GetStringValue (kPropName);
    // That is 511 characters of two bytes; a 512th would need 1024.
    EXPECT_EQ (name.getNumBytesAsUTF8(), 1022u); // cut at 1023 bytes without splitting a character
    EXPECT_TRUE (longName.startsWith (name));
}

TEST (SessionXmlTest, AClassAbortingTheLoadStopsItAtOnce)
{
    SessionTestEnvironment env;
    auto& mixer = addTestChild (env.root(), kMixer);
    auto& first = addTestChild (mixer, kInput);
    auto& second = addTestChild (mixer, kInput);
    // A forced result is returned before anything is stored, so the set fails just as a real class
    // refusing the value would make it fail.
    first.forcedResults[kPropMixerTypeId] = kMxAbortLoad;
    first.forcedResults[kPropSolo] = kMxErrValueRejected; // an ordinary refusal only skips the value

    // The order is the point: the refused solo comes first and must not stop the load, then the
    // abort, then a mute that must not be reached.
    const auto inner = prop ("kPropSolo", "kPTBoolean", "1") + prop ("kPropMixerTypeId", "kPTInt", "77")
                       + prop ("kPropMute", "kPTBoolean", "1");
    const auto text =
        session (obj ("kRoot", 0, 1, obj ("kMixer", 0, 1, obj ("kInput", 0, 1, inner) + obj ("kInput", 1, 1, inner))));

    // The class's own code comes out as the result of the load, not the general kMxErrSession.
    EXPECT_EQ (SessionLoads::text (text, 0, false), kMxAbortLoad);
    EXPECT_FALSE (first.GetBoolValue (kPropMute));
    // The second input has no forced results and would have taken solo, so its false shows that
    // the abort ended the whole tree and not just the first input. An id without a stored value
    // reads as false.
    EXPECT_FALSE (second.GetBoolValue (kPropSolo));
}

TEST (SessionXmlTest, OldInlineInsertsMoveIntoEffectObjects)
{
    SessionTestEnvironment env;
    // Two ways of counting meet here. The power properties count from one, so kPropEffect1Power
    // belongs to slot 0 and kPropEffect5Power to slot 4, while the insert elements count from zero
    // and mean slot 0 when they carry no index. Index 9 is beyond the slots of both mixer types
    // below.
    const auto channelText =
        prop ("kPropName", "kPTString", "ANALOG 1") + prop ("kPropEffect1Power", "kPTBoolean", "1")
        + "<insert_effect index=\"1\"><plugin_name>Echo</plugin_name></insert_effect>"
        + prop ("kPropMute", "kPTBoolean", "0") + "<insert_effect><plugin_name>Verb</plugin_name></insert_effect>"
        + prop ("kPropEffect5Power", "kPTBoolean", "1")
        + "<insert_effect index=\"5\"><plugin_name>Far</plugin_name></insert_effect>" + "<insert_effect index=\"9\"/>";

    // Turns a channel into one line of text: other elements as tag:id, effect objects as type,
    // index, version and their content in brackets, with plugins given by name. Order is kept, so
    // the comparison also covers where things were put.
    const auto describeSlots = [] (const juce::XmlElement& channel)
    {
        juce::StringArray texts;

        for (const auto* element : channel.getChildIterator())
        {
            if (! element->hasTagName ("mixer_object"))
            {
                texts.add (element->getTagName() + ":" + element->getStringAttribute ("id"));
                continue;
            }

            juce::String slot = element->getStringAttribute ("type") + element->getStringAttribute ("relative_index")
                                + "v" + element->getStringAttribute ("version") + "[";

            for (const auto* content : element->getChildIterator())
                slot << (content->hasTagName ("property")
                             ? content->getStringAttribute ("id") + "=" + content->getAllSubText()
                             : content->getChildElementAllSubText ("plugin_name", {}))
                     << ";";

            texts.add (slot + "]");
        }

        return texts.joinIntoString (" ");
    };

    struct Case
    {
        int mixerType;
        const char* expected;
    };

    // Mixer type 0 gives four slots, type 3 gives eight. With four, the power for slot 4 and the
    // plugin for slot 5 are dropped; with eight, both are kept. In either case empty slots are
    // filled in as effect objects, and the old power and insert elements are gone from the
    // channel.
    const Case cases[] = {
        { 0, "property:kPropName property:kPropMute kEffect0v1[Verb;kPropPower=1;] kEffect1v1[Echo;] kEffect2v1[] "
             "kEffect3v1[]" },
        { 3, "property:kPropName property:kPropMute kEffect0v1[Verb;kPropPower=1;] kEffect1v1[Echo;] kEffect2v1[] "
             "kEffect3v1[] kEffect4v1[kPropPower=1;] kEffect5v1[Far;] kEffect6v1[] kEffect7v1[]" },
    };

    for (const auto& c : cases)
    {
        // The channel's text is the same in both cases, so the number of slots comes from the
        // mixer above it. The type must be set and the channel attached before the upgrade runs.
        auto& mixer = addTestChild (env.root(), kMixer);
        EXPECT_EQ (mixer.SetIntValue (kPropMixerTypeId, c.mixerType, 0), kMxSuccess);
        auto& channel = addTestChild (mixer, kInput);

        auto element = juce::parseXML (obj ("kInput", 0, 2, channelText));
        // Changes the element in place; the object's own children are not what is compared.
        channel.UpgradeInsertEffects (*element);
        EXPECT_EQ (describeSlots (*element), c.expected) << "mixer type " << c.mixerType;
    }

    // A channel without old inserts is left as it is.
    auto& channel = addTestChild (addTestChild (env.root(), kMixer), kInput);
    const auto current =
        juce::parseXML (obj ("kInput", 0, 3, prop ("kPropMute", "kPTBoolean", "1") + obj ("kEffect", 0, 1)));
    juce::XmlElement upgraded (*current);
    channel.UpgradeInsertEffects (upgraded);
    // The channel has one effect and keeps just that one: without old inserts, the missing slots
    // are not filled up to four.
    EXPECT_TRUE (upgraded.isEquivalentTo (current.get(), false));
}

TEST (SessionXmlTest, ClientDataIsKeptPerIdAndGoesToTheFirstRegisteredCallback)
{
    SessionTestEnvironment env;
    TestClientData first ("Korvala_Application", "first");
    TestClientData silent ("Other", {});
    TestClientData second ("Korvala_Application", "second");
    CMxCallbackHandle firstHandle = nullptr;
    CMxCallbackHandle silentHandle = nullptr;
    CMxCallbackHandle secondHandle = nullptr;

    // A null callback is refused with kMxErrNotFound, the same answer that removing a null handle
    // gives below.
    EXPECT_EQ (MixerServer::AddClientDataCallback (nullptr, &firstHandle), kMxErrNotFound);
    ASSERT_EQ (MixerServer::AddClientDataCallback (&first, &firstHandle), kMxSuccess);
    ASSERT_EQ (MixerServer::AddClientDataCallback (&silent, &silentHandle), kMxSuccess);
    // Registering a second callback under an id already in use is allowed, and it gets a handle of
    // its own.
    ASSERT_EQ (MixerServer::AddClientDataCallback (&second, &secondHandle), kMxSuccess);
    EXPECT_NE (firstHandle, secondHandle);

    const auto tree = MixerServer::SaveToSessionXml();
    juce::StringArray saved;

    for (const auto* element : tree->getChildIterator())
        saved.add (element->getTagName() + ":" + element->getStringAttribute ("id")
                   + (element->hasTagName ("client_data")
                          ? "=" + element->getFirstChildElement()->getStringAttribute ("state")
                          : juce::String()));

    // Saving asks each callback, so both with the same id have their element, in order of
    // registration. The silent one answered null and left none, and the mixer_object has no id to
    // show after its colon.
    EXPECT_EQ (saved.joinIntoString (" "),
               "mixer_object: client_data:Korvala_Application=first client_data:Korvala_Application=second");

    ASSERT_EQ (SessionLoads::tree (&env.root(), tree.get(), false), kMxSuccess);
    // Both saved elements carry the shared id, and on loading the first callback registered under
    // it takes them both, including the one the second had written.
    EXPECT_EQ (first.received, juce::StringArray ({ "first", "second" }));
    EXPECT_TRUE (second.received.isEmpty());

    // An element without content or without id reaches nobody; a removed callback no longer counts.
    EXPECT_EQ (MixerServer::RemoveClientDataCallback (nullptr), kMxErrNotFound);
    EXPECT_EQ (MixerServer::RemoveClientDataCallback (firstHandle), kMxSuccess);
    tree->createNewChildElement ("client_data")->setAttribute ("id", "Korvala_Application");
    tree->createNewChildElement ("client_data")->createNewChildElement ("window")->setAttribute ("state", "no id");
    ASSERT_EQ (SessionLoads::tree (&env.root(), tree.get(), false), kMxSuccess);
    // With the first one removed, the second is now the earliest under that id and gets the same
    // two elements. The two added above, lacking content and id, are not among them.
    EXPECT_EQ (second.received, juce::StringArray ({ "first", "second" }));
    EXPECT_EQ (first.received.size(), 2);

    // These callbacks are locals too, so they are taken off before they are destroyed.
    MixerServer::RemoveClientDataCallback (silentHandle);
    MixerServer::RemoveClientDataCallback (secondHandle);
}

TEST (SessionXmlTest, LoadsRunInsideTheInstalledScopeAndLoader)
{
    SessionTestEnvironment env;
    const auto text = session (obj ("kRoot", 0, 1, prop ("kPropTempo", "kPTFloat", "99")));
    juce::StringArray calls;

    ScopedEngineServices::change (
        [&] (EngineServices& services)
        {
            // The scope is handed the load as a function and has to call it itself. The first
            // entry is made before that call and the second after it, so the tempo in the second
            // shows that the values were set in between.
            services.treeLoadScope = [&] (bool create, const std::function<void()>& load)
            {
                calls.add ("open " + juce::String (create ? "create" : "reuse"));
                load();
                calls.add ("close " + juce::String (env.root().GetFloatValue (kPropTempo)));
            };
        });

    ASSERT_EQ (SessionLoads::text (text, 0, false), kMxSuccess);
    // The false passed to the load arrives here as create and reads as reuse; 99 is the tempo from
    // the text.
    EXPECT_EQ (calls.joinIntoString (","), "open reuse,close 99");

    ScopedEngineServices::change (
        [&] (EngineServices& services)
        {
            // An installed loader takes over the tree, with the hardware id and the add flag
            // passed on from the load call, and reports through the function it is given.
            services.sessionTreeLoader =
                [&] (const juce::XmlElement& tree, uint64_t hardwareId, bool add, std::function<void (int)> loaded)
            {
                calls.add (tree.getTagName() + " " + juce::String (hardwareId) + (add ? " add" : " replace"));
                loaded (kMxErrValueRejected);
            };
        });

    // The result comes straight from what the loader reported, and the text itself is sound, so
    // the error shows that the loader's word is final.
    EXPECT_EQ (SessionLoads::text (text, 40000, true), kMxErrValueRejected);
    // The first load made entries 0 and 1. The loader's being entry 2 shows that the scope, which
    // is still installed, had not been opened before it.
    EXPECT_EQ (calls[2], "mixer_tree 40000 add");
}

TEST (SessionXmlTest, SessionFilesAreWrittenWholeOrNotAtAll)
{
    const TempHome home;
    SessionTestEnvironment env;
    // A folder of its own, so that the count of its files below is exact.
    const auto folder = home.getHome().getChildFile ("sessions");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("Song.vexamix");
    ASSERT_TRUE (file.replaceWithText ("old"));

    ASSERT_EQ (MixerServer::WriteSessionFile (&env.root(), file), kMxSuccess);
    // The session has replaced the old content, and no second file, such as a temporary one, is
    // left beside it.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    EXPECT_NE (MixerServer::ParseSessionFile (file), nullptr);

    // Without a tree the document is still written, and the answer says it holds none.
    SessionTestMeter meter;
    EXPECT_EQ (MixerServer::WriteSessionFile (&meter, file), kMxErrSession);
    // The error therefore does not mean that the file was left alone: the previous session in it
    // has been replaced by a document without a mixer_tree.
    EXPECT_EQ (MixerServer::ParseSessionFile (file)->getChildByName ("mixer_tree"), nullptr);

    // The folder in this path does not exist, which makes the write fail.
    EXPECT_EQ (MixerServer::WriteSessionFile (&env.root(), folder.getChildFile ("missing/Song.vexamix")),
               kMxErrSession);

    ASSERT_TRUE (MixerServer::SaveDefaultSession());
    const auto defaultFile = Paths::getDefaultSessionsFolder().getChildFile ("Default.vexamix");
    // Loading the default session back shows that it was written to this folder under this name
    // and as a complete document.
    EXPECT_EQ (SessionLoads::file (defaultFile, 0, false), kMxSuccess);
    // A file that is not there gives the same kMxErrSession as one that cannot be used.
    EXPECT_EQ (SessionLoads::file (folder.getChildFile ("none.vexamix"), 0, false), kMxErrSession);
}

TEST (SessionXmlTest, AFileCannotPullInTheContentOfAnotherFile)
{
    const TempHome home;
    SessionTestEnvironment env;
    const auto folder = home.getHome();
    // Defines the entity n in a second file, which the session names as its document type. The
    // marker text occurs nowhere in the session file itself.
    ASSERT_TRUE (folder.getChildFile ("names.dtd").replaceWithText ("<!ENTITY n \"TOPSECRET\">"));

    const auto file = folder.getChildFile ("Song.vexamix");
    // A document type has to stand between the XML declaration and the first element. The
    // declaration made by session() is therefore cut off and a new one written in front, followed
    // by the reference to the other file.
    ASSERT_TRUE (file.replaceWithText (
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE vexa_mixer_session SYSTEM \"names.dtd\">\n"
        + session (obj ("kRoot", 0, 1, prop ("kPropName", "kPTString", "&n;")))
              .fromFirstOccurrenceOf ("?>", false, false)));

    // Read through the file, the parser would have taken the entity from the other file.
    ASSERT_EQ (juce::XmlDocument (file).getDocumentElement()->getAllSubText().contains ("TOPSECRET"), true);

    // The load still succeeds: an entity that is not resolved does not make the session unusable.
    ASSERT_EQ (SessionLoads::file (file, 0, false), kMxSuccess);
    EXPECT_FALSE (env.root().GetStringValue (kPropName).contains ("TOPSECRET"));
}
