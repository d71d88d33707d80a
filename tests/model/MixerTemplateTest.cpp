/*
 * Checks the built-in mixer templates: which of them the factory offers, which device types each
 * serves, and whether each default session parses, names only known properties within their ranges
 * and loads with the expected channels. The earlier tests search the session XML with the small
 * helpers below, while the last one loads it and looks at the resulting objects. All four
 * templates are covered although the factory offers three, so the one with type id 2 is reached
 * through its own object here.
 */
#include "SessionTestObjects.h"

#include "model/CMxXmlValue.h"
#include "model/MixerFactory.h"
#include "model/MixerTypeM64.h"
#include "model/MixerTypePellorin.h"
#include "model/MixerTypeT16.h"
#include "model/MixerTypeTalvern.h"

#include <gtest/gtest.h>

namespace
{
// Shared by the tests of this file. The tables below point at these objects and compare owners by
// address, so a copy would not count as the same template.
MixerTypeTalvern talvern;
MixerTypeT16 t16;
MixerTypePellorin pellorin;
MixerTypeM64 m64;
MixerTypeBase* const allTemplates[] = { &talvern, &t16, &pellorin, &m64 };

// Looks at direct children only and gives the first match, or null. The index counts within one
// type, so an input 0 and an output 0 can stand side by side. An element without the attribute
// counts as index 0, the default of getIntAttribute.
const juce::XmlElement* findObject (const juce::XmlElement& parent, const juce::String& type, int relativeIndex)
{
    for (const auto* element : parent.getChildWithTagNameIterator ("mixer_object"))
        if (element->getStringAttribute ("type") == type
            && element->getIntAttribute ("relative_index") == relativeIndex)
            return element;

    return nullptr;
}

// The result points into the document, which has to outlive it. Null tells a missing property from
// one whose text is empty.
const juce::XmlElement* findProperty (const juce::XmlElement& object, const juce::String& id)
{
    for (const auto* property : object.getChildWithTagNameIterator ("property"))
        if (property->getStringAttribute ("id") == id)
            return property;

    return nullptr;
}

// The root element of a template's default session.
const juce::XmlElement* rootOf (const juce::XmlElement& document)
{
    // The objects hang below mixer_tree, next to the settings element, so the root object is not a
    // direct child of the document.
    const auto* tree = document.getChildByName ("mixer_tree");
    return tree != nullptr ? findObject (*tree, "kRoot", 0) : nullptr;
}
} // namespace

//==============================================================================
TEST (MixerTemplateTest, TheFactoryRegistersThreeTemplatesAndServesTheirDevices)
{
    auto& factory = *MixerFactory::getInstance();
    EXPECT_EQ (&factory, MixerFactory::getInstance());

    // Pairs of list index and type id. Index 2 gives id 3 because id 2 is not registered, so an
    // index must not be used as a type id. Indexes outside 0 to 2 give -1.
    const std::pair<int, int> typeAtIndex[] = { { 0, 0 }, { 1, 1 }, { 2, 3 }, { 3, -1 }, { -1, -1 } };

    for (const auto& [index, typeId] : typeAtIndex)
        EXPECT_EQ (factory.GetTypeIdAt (index), typeId) << "index " << index;

    // Device types 14 and 15 do have a template, but the factory does not offer it, so they answer
    // -1 just as 5 does.
    const std::pair<int, int> typeForDevice[] = { { 6, 0 },   { 7, 0 },   { 13, 1 }, { 16, 3 },
                                                  { 14, -1 }, { 15, -1 }, { 5, -1 } };

    for (const auto& [code, typeId] : typeForDevice)
        EXPECT_EQ (factory.GetMixerTypeIdForDevice (code), typeId) << "device type " << code;

    EXPECT_EQ (factory.GetMixerTypeName (0), "Talvern");
    EXPECT_EQ (factory.GetMixerTypeName (1), "Talvern 16");
    EXPECT_EQ (factory.GetMixerTypeName (3), "Tolvane");
    // An unregistered id gives an empty name and an empty session instead of failing.
    EXPECT_EQ (factory.GetMixerTypeName (2), "");
    EXPECT_FALSE (factory.HasMixerType (2));
    EXPECT_TRUE (factory.GetDefaultSession (2).isEmpty());
    // The factory's template is a different object from m64 here, so the two are compared by the
    // text they give.
    EXPECT_EQ (factory.GetDefaultSession (3), m64.GetDefaultSession());

    // Among all four templates, including the unregistered one, each device type has exactly its owner.
    const std::pair<int, MixerTypeBase*> owners[] = { { 6, &talvern },   { 7, &talvern },   { 13, &t16 },
                                                      { 14, &pellorin }, { 15, &pellorin }, { 16, &m64 } };

    // Asks all four templates about each code, 24 checks in all, so both a missing owner and a
    // second one would fail.
    for (const auto& [code, owner] : owners)
        for (auto* type : allTemplates)
            EXPECT_EQ (type->SupportsDeviceType (code), type == owner) << type->GetName() << " code " << code;

    EXPECT_EQ (pellorin.GetName(), "Pellorin");
    EXPECT_EQ (pellorin.GetMixerTypeId(), 2);
}

TEST (MixerTemplateTest, CodeBuiltMixersWaitForTheirBuilder)
{
    SessionTestEnvironment env;
    auto& factory = *MixerFactory::getInstance();

    // With no builder in the services, CreateMixer gives null and adds nothing to the tree.
    EXPECT_EQ (factory.CreateMixer (0, &env.root()), nullptr);
    EXPECT_EQ (env.root().NumChildrenOfType (kMixer), 0);

    ScopedEngineServices::change (
        [] (EngineServices& services)
        {
            // The builder has to attach the mixer to the parent and set its type id itself; the
            // checks at the end look for both.
            services.codeBuiltMixerBuilder = [] (const MixerTypeBase& type, CMxBase* parent) -> CMxBase*
            {
                auto* mixer = new SessionTestObject (kMixer);
                parent->AddChild (mixer);
                EXPECT_EQ (mixer->SetIntValue (kPropMixerTypeId, type.GetMixerTypeId(), 0), kMxSuccess);
                return mixer;
            };
        });

    auto* mixer = factory.CreateMixer (1, &env.root());
    // Id 2 is not registered, so it gives null even though a builder is now present.
    EXPECT_EQ (factory.CreateMixer (2, &env.root()), nullptr);

    ASSERT_NE (mixer, nullptr);
    EXPECT_EQ (env.root().FindChild (kMixer, 0), mixer);
    EXPECT_EQ (mixer->GetIntValue (kPropMixerTypeId), 1);
}

TEST (MixerTemplateTest, DefaultSessionsNameOnlyTableProperties)
{
    for (auto* type : allTemplates)
    {
        const auto text = type->GetDefaultSession();
        EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << type->GetName();

        const auto document = MixerServer::ParseSessionText (text);
        ASSERT_NE (document, nullptr) << type->GetName();
        EXPECT_EQ (document->getChildByName ("mixer_server_settings")->getIntAttribute ("version"), 1);
        EXPECT_EQ (document->getChildByName ("mixer_tree")->getIntAttribute ("version"), 2);

        int checked = 0;
        // A std::function and not auto, because the lambda calls itself by name to go down the
        // tree. It captures checked by reference, so the count covers all levels.
        std::function<void (const juce::XmlElement&)> check = [&] (const juce::XmlElement& object)
        {
            // -1 is the answer asked for when the name is unknown, and it fails this check.
            EXPECT_GE (MixerServer::GetObjectTypeNames().GetNumber (object.getStringAttribute ("type"), -1), 0);

            for (const auto* property : object.getChildWithTagNameIterator ("property"))
            {
                const auto name = property->getStringAttribute ("id");
                const auto id = MixerServer::GetPropertyNames().GetNumber (name, -1);
                // Stops here for an unknown name, because the next line dereferences the table
                // entry for the id. The assertion leaves only this call of the lambda, so the walk
                // goes on with the other objects.
                ASSERT_TRUE (CMxPropertyTable::IsValidId (id)) << name;
                const auto& info = *CMxPropertyTable::GetInfo (id);
                EXPECT_EQ (property->getStringAttribute ("type"), MixerServer::GetPropertyTypeName (info.valueType))
                    << type->GetName() << " " << name;

                // Every number lies in the range the property is kept in.
                const auto text = property->getAllSubText();

                if (info.valueType == kPTInt || info.valueType == kPTFloat)
                {
                    // getDoubleValue reads a leading number and ignores what follows, so 12x would
                    // pass the range checks as 12. The characters are therefore checked first.
                    EXPECT_TRUE (text.containsOnly ("-0123456789.")) << name << " " << text;
                    EXPECT_GE (text.getDoubleValue(), info.minimum) << type->GetName() << " " << name;
                    EXPECT_LE (text.getDoubleValue(), info.maximum) << type->GetName() << " " << name;
                }
                else if (info.valueType == kPTBoolean)
                {
                    EXPECT_TRUE (text == "0" || text == "1") << name << " " << text;
                }

                ++checked;
            }

            for (const auto* child : object.getChildWithTagNameIterator ("mixer_object"))
                check (*child);
        };

        // Begins with the root object, the first child of mixer_tree, and goes down from there to
        // the mixer and its channels.
        check (*document->getChildByName ("mixer_tree")->getFirstChildElement());
        // Guards against a walk that passes only because it found nothing to check.
        EXPECT_GT (checked, 100) << type->GetName();
    }
}

TEST (MixerTemplateTest, DefaultSessionsHoldEachModelsChannels)
{
    // Names one object by type and index, and one of its properties. The index has no effect for
    // kRoot and kMixer, which are found once for each row.
    struct Row
    {
        MixerTypeBase* type;
        const char* object;
        int relativeIndex;
        const char* property; // "" for the last property of the object
        const char* expected; // null when the object must not hold the property
    };

    // Indexes count from 0 and the channel names from 1, so input 3 is ANALOG 4. Many rows sit
    // where one kind of channel gives way to the next: between Talvern inputs 3 and 4 the gain
    // goes from 10 to 0 and the last property from kPropLowCut to kPropPad.
    const Row rows[] = {
        { &talvern, "kRoot", 0, "kPropConverterMode", nullptr },
        { &talvern, "kRoot", 0, "kPropTempo", "120" },
        { &talvern, "kInput", 3, "kPropName", "ANALOG 4" },
        { &talvern, "kInput", 3, "", "kPropLowCut" },
        { &talvern, "kInput", 3, "kPropGain", "10" },
        { &talvern, "kInput", 3, "kPropImpedance", "4" },
        { &talvern, "kInput", 4, "kPropName", "ANALOG 5" },
        { &talvern, "kInput", 4, "kPropGain", "0" },
        { &talvern, "kInput", 4, "", "kPropPad" },
        { &talvern, "kInput", 12, "kPropName", "ADAT 5" },
        { &talvern, "kInput", 12, "kPropFWSynchIn", "20" },
        { &talvern, "kInput", 16, "kPropCRPanPosition", "-1" },
        { &talvern, "kInput", 16, "kPropCRPanPosition2", "1" },
        { &talvern, "kInput", 17, "kPropCRPanPosition", "0" },
        { &talvern, "kInput", 17, "", "kPropSRCActive" },
        { &talvern, "kInput", 21, "kPropFWSynchIn", "27" },
        { &talvern, "kInput", 21, "kPropEffect1Power", nullptr },
        { &talvern, "kAuxBus", 1, "kPropFWSynchIn", "18" },
        { &talvern, "kAuxBus", 1, "kPropOutputDestination", "-1" },
        { &talvern, "kOutput", 7, "kPropPad", "0" },
        { &talvern, "kOutput", 8, "kPropPad", nullptr },
        { &talvern, "kOutput", 17, "kPropSynchOut", "7" },
        { &talvern, "kOutput", 19, "kPropName", "HP 2" },
        { &talvern, "kOutput", 19, "kPropSynchOut2", "5" },
        { &talvern, "kOutput", 20, "kPropName", "CR" },
        { &talvern, "kOutput", 20, "", "kPropMixToMono" },
        { &t16, "kRoot", 0, "kPropConverterMode", "0" },
        { &t16, "kMixer", 0, "kPropMixerTypeId", "1" },
        { &t16, "kInput", 12, "kPropFWSynchIn", "20" },
        { &t16, "kInput", 15, "kPropHP4SendLevel", "-144" },
        { &t16, "kInput", 15, "kPropEffect4Power", "0" },
        { &t16, "kInput", 17, "kPropHP3PanPosition", "0" },
        { &t16, "kInput", 25, "kPropName", "VIRTUAL 8" },
        { &t16, "kInput", 25, "kPropHP3PanPosition", nullptr },
        { &t16, "kAuxBus", 0, "kPropHP4Bypass", "0" },
        { &t16, "kAuxBus", 0, "kPropOutputDestination", nullptr },
        { &t16, "kOutput", 15, "kPropSynchOut", "23" },
        { &t16, "kOutput", 21, "kPropName", "CUE 4" },
        { &t16, "kOutput", 21, "kPropSynchOut", "26" },
        { &t16, "kOutput", 21, "kPropOutputDestination", "-1" },
        { &t16, "kOutput", 22, "kPropName", "CR" },
        { &pellorin, "kMixer", 0, "kPropTOSLINKType", "2" },
        { &pellorin, "kInput", 1, "kPropGain", "10" },
        { &pellorin, "kInput", 11, "kPropName", "S/PDIF 2" },
        { &pellorin, "kInput", 19, "kPropFWSynchIn", "31" },
        { &pellorin, "kAuxBus", 0, "kPropEffect1Power", "0" },
        { &pellorin, "kOutput", 0, "kPropName", "LINE 3/4" },
        { &pellorin, "kOutput", 0, "kPropSynchOut", "4" },
        { &pellorin, "kOutput", 1, "kPropName", nullptr },
        { &pellorin, "kOutput", 2, "kPropName", "HP" },
        { &pellorin, "kOutput", 3, "kPropIOType", "6" },
        { &m64, "kRoot", 0, "kPropConverterMode", "0" },
        { &m64, "kInput", 15, "kPropName", "MADI 16" },
        { &m64, "kInput", 15, "kPropIOType", "8" },
        { &m64, "kInput", 15, "kPropFWSynchIn", "23" },
        { &m64, "kInput", 15, "kPropFaderLevel", nullptr },
        { &m64, "kInput", 15, "", "kPropGain" },
    };

    for (const auto& row : rows)
    {
        // The document owns the elements that root, mixer and object point to, so it has to stay
        // alive until the row is done.
        const auto document = MixerServer::ParseSessionText (row.type->GetDefaultSession());
        const auto* root = rootOf (*document);
        ASSERT_NE (root, nullptr);
        const auto* mixer = findObject (*root, "kMixer", 0);
        ASSERT_NE (mixer, nullptr);

        // The channels are searched below the mixer only, so root and mixer are taken from the
        // pointers already found.
        const auto* object = juce::String (row.object) == "kRoot" ? root
                             : juce::String (row.object) == "kMixer"
                                 ? mixer
                                 : findObject (*mixer, row.object, row.relativeIndex);
        const auto where =
            row.type->GetName() + " " + row.object + " " + juce::String (row.relativeIndex) + " " + row.property;

        if (object == nullptr)
        {
            // A row that expects no property also passes when the whole object is absent; any
            // other row fails here.
            EXPECT_EQ (row.expected, nullptr) << where;
            continue;
        }

        // For these rows expected holds the name of a property and not its value. It fixes where
        // the object's list ends, so a property added after it is noticed.
        if (*row.property == 0)
        {
            juce::String lastProperty;

            for (const auto* property : object->getChildWithTagNameIterator ("property"))
                lastProperty = property->getStringAttribute ("id");

            EXPECT_EQ (lastProperty, juce::String (row.expected)) << where;
            continue;
        }

        const auto* property = findProperty (*object, row.property);

        // Absence is settled first. A property that is wrongly missing gets its own message, since
        // reading its text would go through a null pointer.
        if (row.expected == nullptr)
            EXPECT_EQ (property, nullptr) << where;
        else if (property == nullptr)
            ADD_FAILURE() << where << " is missing";
        else
            EXPECT_EQ (property->getAllSubText(), juce::String (row.expected)) << where;
    }
}

TEST (MixerTemplateTest, EveryDefaultSessionLoadsIntoAFreshMixer)
{
    // The number of children of each kind that a loaded session must give, with the inserts
    // counted for each input and each aux bus.
    struct Expected
    {
        MixerTypeBase* type;
        int inputs, auxBuses, outputs, insertsPerInput, insertsPerAux;
        std::set<int> pairs; // the inputs of a digital stereo pair
    };

    // The pairs hold indexes from 0, so 16 and 17 are the seventeenth and eighteenth inputs.
    const Expected templates[] = {
        { &talvern, 22, 2, 21, 4, 4, { 16, 17 } },
        { &t16, 26, 2, 23, 0, 0, { 16, 17 } },
        { &pellorin, 20, 2, 3, 0, 0, { 10, 11 } },
        { &m64, 16, 0, 0, 8, 0, {} },
    };

    for (const auto& expected : templates)
    {
        // Made anew for each template, so that the root holds one mixer and nothing from the
        // template before.
        SessionTestEnvironment env;
        const auto name = expected.type->GetName();
        ASSERT_EQ (SessionLoads::text (expected.type->GetDefaultSession(), 0, false), kMxSuccess) << name;

        EXPECT_EQ (env.root().GetStringValue (kPropName), "Root");
        ASSERT_EQ (env.root().NumChildrenOfType (kMixer), 1) << name;
        auto& mixer = child (env.root(), kMixer, 0);
        EXPECT_EQ (mixer.GetStringValue (kPropName), "Mixer");
        EXPECT_EQ (mixer.GetIntValue (kPropMixerTypeId), expected.type->GetMixerTypeId()) << name;
        // A default session belongs to no particular unit, so its hardware id is 0.
        EXPECT_EQ (mixer.GetInt64Value (kPropDeviceHwID), 0) << name;
        EXPECT_TRUE (mixer.GetBoolValue (kPropASIOSendPreInsert)) << name;
        EXPECT_EQ (mixer.NumChildrenOfType (kInput), expected.inputs) << name;
        EXPECT_EQ (mixer.NumChildrenOfType (kAuxBus), expected.auxBuses) << name;
        EXPECT_EQ (mixer.NumChildrenOfType (kOutput), expected.outputs) << name;

        for (int i = 0; i < mixer.NumChildrenOfType (kInput); ++i)
        {
            auto& input = child (mixer, kInput, i);
            EXPECT_EQ (input.NumChildrenOfType (kEffect), expected.insertsPerInput) << name << " input " << i;

            // The digital pairs start hard left and right on the monitor mix, every other input centred.
            if (expected.type == &m64)
                continue;

            // Within a pair the even index is the first input, and that one carries both pan
            // positions. For Talvern, input 16 has -1 and 1, while input 17 has 0 and 0 although
            // it is marked stereo as well.
            const bool left = expected.pairs.count (i) != 0 && i % 2 == 0;
            EXPECT_EQ (input.GetFloatValue (kPropCRPanPosition), left ? -1.0f : 0.0f) << name << " input " << i;
            EXPECT_EQ (input.GetFloatValue (kPropCRPanPosition2), left ? 1.0f : 0.0f) << name << " input " << i;
            EXPECT_EQ (input.GetBoolValue (kPropStereo), expected.pairs.count (i) != 0) << name << " input " << i;
            EXPECT_FLOAT_EQ (input.GetFloatValue (kPropHP1SendLevel), -144.0f) << name << " input " << i;
        }

        for (int i = 0; i < mixer.NumChildrenOfType (kAuxBus); ++i)
            EXPECT_EQ (child (mixer, kAuxBus, i).NumChildrenOfType (kEffect), expected.insertsPerAux) << name;

        // The m64 session has no outputs, and the index below would be -1. In the other three the
        // last output has IO type 6.
        if (expected.outputs > 0)
        {
            EXPECT_EQ (child (mixer, kOutput, expected.outputs - 1).GetIntValue (kPropIOType), 6) << name;
        }
    }
}
