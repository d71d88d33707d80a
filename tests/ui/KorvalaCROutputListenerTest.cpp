/*
 * Checks how a block finds the monitor output of its mixer, tells which destinations that output
 * mirrors and fills a menu of destinations. MirrorBlock joins the listener to a block component
 * and stores the property ids it hears, DescribedObject supplies hand-written descriptions, and
 * itemsOf flattens the finished menu into strings that can be compared. Two tests work on a loaded
 * session mixer; the other two need only the stand-alone object.
 */
#include "MasterBlocksFixture.h"

#include "ui/blocks/KorvalaCROutputListener.h"

#include <cstring>

namespace
{
/** A block bound to an object that knows the monitor output of its mixer. */
struct MirrorBlock : MixerBlockComponent, KorvalaCROutputListener
{
    explicit MirrorBlock (DMixer::CMxObject* object)
        : MixerBlockComponent (object)
    {
        // Attaching happens in the body because both bases must exist before this object is handed
        // over as the owner of the listener.
        attachToCROutput (this);
    }

    // Registrations go while this part of the object is still alive, because propertyChanged()
    // writes to heard, which is destroyed right after this body.
    ~MirrorBlock() override { removeAllPropertyListeners(); }

    void propertyChanged (int propertyId, const CMxPropertyValue&, CMxBase*) override { heard.push_back (propertyId); }

    std::vector<int> heard;
};

/** An object with a fixed destination and a fixed description of it. */
struct DescribedObject : DMixer::CMxObject
{
    DescribedObject (int currentDestination, const char* text)
        : current (currentDestination)
        , description (text)
    {
    }

    int32_t GetIntValue (int propertyId) override { return propertyId == kPropOutputDestination ? current : 0; }

    // The text is copied into a malloc buffer, so it passes to the caller and has to be released
    // with free. A null description returns an error and leaves *out untouched.
    int GetPropertyDescription (int, char** out) override
    {
        if (description == nullptr)
            return kMxErrProperty;

        *out = static_cast<char*> (std::malloc (std::strlen (description) + 1));
        std::strcpy (*out, description);
        return kMxSuccess;
    }

    int current;
    // Not owned: the text has to outlive the object, which the string literals in the tests do.
    const char* description;
};

/** The items of a menu as "id:text" with "(off)" for disabled and "(x)" for ticked ones. */
juce::StringArray itemsOf (const juce::PopupMenu& menu)
{
    juce::StringArray items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        // A disabled item that is also the current one carries both marks, "(off)" before "(x)",
        // and the expected strings rely on that order.
        items.add (juce::String (item.itemID) + ":" + item.text + (item.isEnabled ? "" : "(off)")
                   + (item.isTicked ? "(x)" : ""));
    }

    return items;
}
} // namespace

class KorvalaCROutputListenerTest : public MasterBlocksTest
{
};

TEST_F (KorvalaCROutputListenerTest, DigitalPairMirrorsTheMonitorOnlyWhileItsFlagIsOn)
{
    auto& mixer = loadSessionMixer (0);
    auto& monitor = outputOfType (mixer, 6);
    MirrorBlock block (&child (mixer, kAuxBus, 0));
    ASSERT_EQ (block.getCROutput(), &monitor);

    const struct
    {
        bool mirroring;
        int destination;
        bool mirrored;
    } cases[] = {
        { true, 6, true },   { true, 7, true },   { true, 8, false },  { true, -1, false },
        { false, 6, false }, { false, 7, false }, { false, 8, false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (monitor.SetBoolValue (kPropCRToSPDIF, c.mirroring, 0), kMxSuccess);
        EXPECT_EQ (block.isMirroredDestination (c.destination), c.mirrored)
            << "flag " << c.mirroring << ", destination " << c.destination;
    }

    EXPECT_NE (std::find (block.heard.begin(), block.heard.end(), kPropCRToSPDIF), block.heard.end())
        << "the owner follows the monitor's mirror flag";

    // The last case left the flag off, so it is turned on again after detaching. Otherwise
    // destination 6 would be unmirrored anyway and the check would prove nothing.
    block.detachFromCROutput();
    EXPECT_EQ (monitor.SetBoolValue (kPropCRToSPDIF, true, 0), kMxSuccess);
    EXPECT_FALSE (block.isMirroredDestination (6)) << "without a monitor output nothing mirrors it";
    EXPECT_EQ (KorvalaCROutputListener::getMirroredItemColour(), juce::Colour (0xff646464));
}

TEST_F (KorvalaCROutputListenerTest, ObjectWithoutMixerFindsNoMonitor)
{
    DescribedObject loose (6, nullptr);
    MirrorBlock block (&loose);
    EXPECT_EQ (block.getCROutput(), nullptr);
    EXPECT_FALSE (block.isMirroredDestination (6));
}

TEST_F (KorvalaCROutputListenerTest, DestinationItemsFollowTheDescription)
{
    // The third case shows which entries are dropped: value 0, which JUCE menus reserve for
    // "nothing chosen", a missing value, an empty or missing name, and an entry that is no object.
    // Only 16 is left. Text without a usable list gives an empty menu.
    const struct
    {
        int current;
        const char* description;
        // When set, the entry for -1 reads "None" whatever name the description gives it, so
        // "Monitor" comes out as "-1:None".
        bool minusOneIsNone;
        juce::StringArray expected;
    } cases[] = {
        { 8,
          R"({"type": "int", "values": [{"Value": -1, "Name": "Monitor", "Enabled": true},
             {"Value": 8, "Name": "Line 1-2", "Enabled": true}, {"Value": 10, "Name": "Line 3-4", "Enabled": false}]})",
          false,
          { "-1:Monitor", "8:Line 1-2(x)", "10:Line 3-4(off)" } },
        { -1,
          R"({"type": "int", "values": [{"Value": -1, "Name": "Monitor"}, {"Value": 8, "Name": "Line 1-2"}]})",
          true,
          { "-1:None(x)", "8:Line 1-2" } },
        { 8,
          R"({"values": [{"Value": 0, "Name": "Zero"}, {"Name": "No value"}, {"Value": 12, "Name": ""},
             {"Value": 14}, "not an entry", {"Value": 16, "Name": "ADAT 1-2"}]})",
          false,
          { "16:ADAT 1-2" } },
        { 8, R"({"type": "int"})", false, {} },
        { 8, R"([1, 2, 3])", false, {} },
        { 8, "not json at all {", false, {} },
        { 8, nullptr, false, {} },
    };

    KorvalaCROutputListener listener;

    for (const auto& c : cases)
    {
        DescribedObject object (c.current, c.description);
        juce::PopupMenu menu;
        listener.addDestinationItems (object, menu, c.minusOneIsNone);
        EXPECT_EQ (itemsOf (menu), c.expected) << (c.description != nullptr ? c.description : "no description");
    }
}

TEST_F (KorvalaCROutputListenerTest, MirroredCurrentDestinationIsMarkedAndCannotBeChosen)
{
    auto& mixer = loadSessionMixer (0);
    auto& aux = child (mixer, kAuxBus, 0);
    // Flag and destination are set before the block exists, so the menu has to read both from the
    // model and cannot depend on having heard a change.
    ASSERT_EQ (outputOfType (mixer, 6).SetBoolValue (kPropCRToSPDIF, true, 0), kMxSuccess);
    ASSERT_EQ (aux.SetIntValue (kPropOutputDestination, 6, 0), kMxSuccess);
    MirrorBlock block (&aux);

    juce::PopupMenu menu;
    block.addDestinationItems (aux, menu, false);
    const auto items = itemsOf (menu);

    EXPECT_TRUE (items.contains ("6:S/PDIF (Mirrors Monitor)(off)(x)")) << items.joinIntoString (", ");
    EXPECT_TRUE (items.contains ("8:Line 1-2")) << "the other entries keep the model's state";
}
