/*
 * Judges sets and posts from outside by answering a reason in words, where an empty text means
 * allowed. The property table's rule comes first, then the checks that need the value or the
 * peer's place. Documents are handled differently: property elements they may not set are cut out
 * of the tree in place and logged, and the rest stays, so this has to run before the document is
 * applied.
 */
#include "OutsideGate.h"

#include "model/AppCommandIDs.h"
#include "model/CMxPropertyTable.h"
#include "model/MixerServerTree.h"
#include "platform/log/ProgramLog.h"
#include "platform/paths/Paths.h"

#include <vector>

namespace
{
const char* const elsewhere = "a peer on another host or a web page";

juce::String networkName (int propertyId)
{
    return CMxPropertyTable::GetNetworkName (propertyId);
}

// An application command value addresses a command the program has, or the identify light of a unit.
juce::String whyNoCommand (juce::int64 value)
{
    const auto command = AppCommandIDs::commandOf (value);

    // The identify light is accepted by itself, as its values need not name a command.
    if (AppCommandIDs::setsIdentifyLight (value) || (command && AppCommandIDs::isKnown (*command)))
        return {};

    return "AppCommand " + juce::String (value)
           + " names no command: an application command is 2 << 48 plus the command's id (quit, 0x1001, is "
           + juce::String (AppCommandIDs::valueOf (AppCommandIDs::quit))
           + "), a unit's identify light is 0x0601NN with the light's mode NN";
}

juce::String whyElsewhereMayNotSet (int propertyId, const CMxPropertyValue& value)
{
    switch (propertyId)
    {
        case kPropNetworking: return juce::String (elsewhere) + " may read Networking but not switch it";

        case kPropAppCommand:
        {
            const auto command = AppCommandIDs::commandOf (value.asInt64());

            // whySetRefused has already turned away values that name nothing, so a value without a
            // command here is an identify light, which peers elsewhere may set.
            if (! command || AppCommandIDs::actsOnlyOnWindows (*command))
                return {};

            return "AppCommand 0x" + juce::String::toHexString (*command) + " acts on this machine, which " + elsewhere
                   + " may not do";
        }

        case kPropSessionFile:
            if (Paths::isPlainRelativePath (value.asString()))
                return {};

            return juce::String (elsewhere) + " names a SessionFile by its name in the sessions folder, not by a path";

        // Other properties have no rule of their own for peers elsewhere; the table's rule,
        // checked earlier, is enough.
        default: return {};
    }
}

bool holdsObjectProperties (const juce::XmlElement& element)
{
    return element.hasTagName ("mixer_tree") || element.hasTagName ("mixer_object");
}
} // namespace

juce::String OutsideGate::whySetRefused (OutsidePeer peer, int propertyId, const CMxPropertyValue* value)
{
    // Comes before the null check so that a value of the wrong kind still gets the reason when the
    // property is closed to peers.
    if (! CMxPropertyTable::PeersMaySet (propertyId))
        return networkName (propertyId) + " cannot be set from outside: "
               + CMxPropertyTable::DescribeOutsideRule (CMxPropertyTable::GetOutsideRule (propertyId));

    // Everything below reads the value, so a missing one has to end here.
    if (value == nullptr)
        return {};

    // Applies to both kinds of peer: even one on this machine is refused a value that names no
    // command.
    if (propertyId == kPropAppCommand)
        if (const auto why = whyNoCommand (value->asInt64()); why.isNotEmpty())
            return why;

    return peer == OutsidePeer::elsewhere ? whyElsewhereMayNotSet (propertyId, *value) : juce::String();
}

juce::String OutsideGate::whyPostRefused (OutsidePeer peer, const juce::var& command)
{
    // A post that is not an object, or has no "command", reads as an empty text here and gets no
    // reason.
    if (peer == OutsidePeer::elsewhere && command["command"].toString() == "newSession")
        return "newSession replaces the session on this machine, which " + juce::String (elsewhere) + " may not do";

    return {};
}

juce::String OutsideGate::whyDocumentMayNotSet (int propertyId)
{
    if (CMxPropertyTable::DocumentsMaySet (propertyId))
        return {};

    // The first three rules get wording that fits a document; the others fall back on the table's
    // own description.
    switch (const auto rule = CMxPropertyTable::GetOutsideRule (propertyId))
    {
        case CMxOutsideRule::action: return "a document holds the mix, not actions";
        case CMxOutsideRule::machine: return "a document never acts on the machine";
        case CMxOutsideRule::namesFile: return "a document never names another file to load";
        default: return CMxPropertyTable::DescribeOutsideRule (rule);
    }
}

void OutsideGate::keepToTheMix (juce::XmlElement& document, const juce::String& documentName)
{
    const auto& names = MixerServer::GetPropertyNames();
    // Holds the elements still to be searched. The last one added is taken first, so siblings are
    // searched from last to first, and the warnings follow that order.
    std::vector<juce::XmlElement*> toVisit { &document };
    juce::StringArray skipped;

    // Walked without recursion, whatever the document's depth.
    while (! toVisit.empty())
    {
        auto* element = toVisit.back();
        toVisit.pop_back();

        for (auto* child = element->getFirstChildElement(); child != nullptr;)
        {
            // Fetched before the child is looked at, because removing the child deletes it
            // together with its link to the next one.
            auto* next = child->getNextElement();

            if (child->hasTagName ("property") && holdsObjectProperties (*element))
            {
                const auto name = child->getStringAttribute ("id");
                const auto propertyId = names.GetNumber (name, -1);

                // An id the name table does not know gives -1, and its element stays in the
                // document.
                if (propertyId >= 0 && whyDocumentMayNotSet (propertyId).isNotEmpty())
                {
                    // Only the warning depends on this; the empty element is removed all the same.
                    const bool namesNothing = CMxPropertyTable::GetOutsideRule (propertyId) == CMxOutsideRule::namesFile
                                              && child->getAllSubText().isEmpty();

                    // A property found on many channels is listed once, so it gives one warning.
                    if (! namesNothing)
                        skipped.addIfNotAlreadyThere (name);

                    element->removeChildElement (child, true);
                }
            }
            else
            {
                toVisit.push_back (child);
            }

            child = next;
        }
    }

    for (const auto& name : skipped)
        ProgramLog::error ("WARNING: " + documentName + ": " + name
                           + " skipped: " + whyDocumentMayNotSet (names.GetNumber (name, -1)));
}
