/*
 * Finds the monitor output of the mixer above a block and builds destination menus that mark what
 * mirrors it. Attaching starts from the owner's bound object, so the owner must be bound first.
 * Until an output is found, no destination counts as mirrored. The output is not owned, so the
 * owner has to detach when it is destroyed.
 */
#include "ui/blocks/KorvalaCROutputListener.h"

#include "model/CMxBase.h"
#include "ui/binding/MixerBlockComponent.h"
#include "ui/blocks/MasterSectionSupport.h"

#include <cstdlib>

void KorvalaCROutputListener::attachToCROutput (MixerBlockComponent* owner)
{
    if (owner == nullptr)
        return;

    auto* mixer = MasterSectionSupport::findMixerAbove (owner->getMixerObject());

    if (mixer == nullptr)
        return;

    for (int i = 0; i < mixer->NumChildrenOfType (kOutput); ++i)
    {
        auto* output = mixer->FindChild (kOutput, i);

        if (output != nullptr && output->GetIntValue (kPropIOType) == kMonitorIOType)
        {
            crOutput = output;
            owner->addPropertyListener (kPropCRToSPDIF, output);
            return;
        }
    }
}

void KorvalaCROutputListener::detachFromCROutput()
{
    crOutput = nullptr;
}

bool KorvalaCROutputListener::isMirroredDestination (int destination) const
{
    return crOutput != nullptr && crOutput->GetBoolValue (kPropCRToSPDIF) && (destination == 6 || destination == 7);
}

juce::Colour KorvalaCROutputListener::getMirroredItemColour()
{
    static const juce::Colour grey (100, 100, 100);
    return grey;
}

void KorvalaCROutputListener::addDestinationItems (DMixer::CMxObject& object, juce::PopupMenu& menu,
                                                   bool minusOneIsNone) const
{
    const auto current = object.GetIntValue (kPropOutputDestination);
    char* text = nullptr;
    const auto result = object.GetPropertyDescription (kPropOutputDestination, &text);
    const auto description =
        result == 0 && text != nullptr ? juce::JSON::parse (juce::String::fromUTF8 (text)) : juce::var();
    // The parsed value holds its own copy, so the text can go now; freeing null does nothing.
    std::free (text);

    const auto* values = description.isObject() ? description.getProperty ("values", {}).getArray() : nullptr;

    if (values == nullptr)
        return;

    for (const auto& entry : *values)
    {
        const auto value = (int) entry.getProperty ("Value", 0);

        // A JUCE menu returns 0 when it is dismissed, so 0 cannot serve as an item id.
        if (value == 0)
            continue;

        const auto enabled = (bool) entry.getProperty ("Enabled", true);
        auto name = value == -1 && minusOneIsNone ? juce::String ("None") : entry.getProperty ("Name", {}).toString();

        if (name.isEmpty())
            continue;

        // Only the current entry can be marked: with 6 chosen and the flag on, 6 is disabled while
        // 7 keeps its own enabled state.
        const auto mirrored = value == current && isMirroredDestination (current);

        if (mirrored)
            name << " (Mirrors Monitor)";

        menu.addItem (value, name, enabled && ! mirrored, value == current);
    }
}
