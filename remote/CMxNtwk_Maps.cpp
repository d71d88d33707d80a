/*
 * Translates between the mixer's objects, property ids and raw values and the paths, names and
 * juce::var values used on the network. A path is resolved to an object, and what is left of it is
 * looked up as a property name; the id found then selects, through the property table's value
 * type, how a raw value is read. One name table, indexed by property id, serves both directions,
 * and the constructor registers its names before any lookup by name can work. Raw values carry no
 * type of their own, so each conversion depends on being given the id that the value belongs to.
 */
#include "CMxNtwk_Maps.h"

#include "mixer/objects/CMxPath.h"
#include "model/CMxBase.h"
#include "model/CMxPointerHandles.h"
#include "model/CMxValueBuffer.h"
#include "platform/text/NumberText.h"

#include <iterator>

namespace
{
// The network name of each property id, in id order.
const char* const networkNames[] = { "Type",
                                     "AbsoluteIndex",
                                     "ParentRelativeIndex",
                                     "ObjectID",
                                     "ParentID",
                                     "Name",
                                     "IOType",
                                     "Gain",
                                     "48VEnable",
                                     "Pad",
                                     "MicImpedance",
                                     "HiZ",
                                     "LowCut",
                                     "PhaseInvert",
                                     "Limiter",
                                     "TrimLevel",
                                     "Mute",
                                     "Solo",
                                     "FaderLevel",
                                     "pan_0_position",
                                     "pan_1_position",
                                     "pan_2_position",
                                     "pan_3_position",
                                     "pan_4_position",
                                     "pan_5_position",
                                     "send_0_level",
                                     "send_1_level",
                                     "send_2_level",
                                     "send_3_level",
                                     "HP1Bypass",
                                     "HP2Bypass",
                                     "MeterLevel",
                                     "MeterLevel2",
                                     "effect.0/Instance",
                                     "effect.1/Instance",
                                     "effect.2/Instance",
                                     "effect.3/Instance",
                                     "effect.4/Instance",
                                     "effect.0/Exists",
                                     "effect.1/Exists",
                                     "effect.2/Exists",
                                     "effect.3/Exists",
                                     "effect.4/Exists",
                                     "effect.0/Name",
                                     "effect.1/Name",
                                     "effect.2/Name",
                                     "effect.3/Name",
                                     "effect.4/Name",
                                     "effect.0/Power",
                                     "effect.1/Power",
                                     "effect.2/Power",
                                     "effect.3/Power",
                                     "effect.4/Power",
                                     "ASIOSendPreInsert",
                                     "MixToMono",
                                     "MixInSource",
                                     "SystemTickSize",
                                     "Enable",
                                     "SampleRate",
                                     "SRCActive",
                                     "BufferSize",
                                     "ClockSource",
                                     "OutputDestination",
                                     "FWSynchIn",
                                     "FWSynchIn2",
                                     "SynchOut",
                                     "SynchOut2",
                                     "DeviceHwID",
                                     "EffectInputFaderLevel",
                                     "Stereo",
                                     "StereoPartnerObjectID",
                                     "CRMonitorLevel",
                                     "ClipHold",
                                     "PeakHold",
                                     "PostFaderMetering",
                                     "MeterPeakLevel",
                                     "MeterPeakLevel2",
                                     "MeterClip",
                                     "MeterClip2",
                                     "SoloCount",
                                     "SoloClear",
                                     "16BitMode",
                                     "ClockLocked",
                                     "SampleRateListChanged",
                                     "ClockSourceListChanged",
                                     "ClockSourceListGetNames",
                                     "SampleRateListGetNames",
                                     "DeviceOnline",
                                     "DeviceListChanged",
                                     "CRToSPDIF",
                                     "MaxDelayComp",
                                     "AppCommand",
                                     "Aux1SendPostFader",
                                     "Aux2SendPostFader",
                                     "MixerState",
                                     "FaderLevelTapered",
                                     "Aux1SendLevelTapered",
                                     "Aux2SendLevelTapered",
                                     "HP1SendLevelTapered",
                                     "HP2SendLevelTapered",
                                     "CRMonitorLevelTapered",
                                     "GainTapered",
                                     "BufferSizeListChanged",
                                     "BufferSizeListGetNames",
                                     "SessionName",
                                     "SelectedOnFrontPanel",
                                     "OutputsAttenuate",
                                     "DeviceIndex",
                                     "Temperature",
                                     "DeviceName",
                                     "ClearPeak",
                                     "ClearPeak2",
                                     "ClearClip",
                                     "ClearClip2",
                                     "ControlsMode",
                                     "TCATErrorBusErrorMissedCallback",
                                     "ClearTCATErrors",
                                     "HP3PanPosition",
                                     "HP3SendLevelTapered",
                                     "HP3SendLevel",
                                     "HP3Bypass",
                                     "HP4PanPosition",
                                     "HP4SendLevelTapered",
                                     "HP4SendLevel",
                                     "HP4Bypass",
                                     "DeviceType",
                                     "ClockMasterHwId",
                                     "MixMerge",
                                     "MultiUnitOrder",
                                     "MeterPeakLevelHP1L",
                                     "MeterPeakLevelHP1R",
                                     "MeterPeakLevelHP2L",
                                     "MeterPeakLevelHP2R",
                                     "MeterPeakLevelHP3L",
                                     "MeterPeakLevelHP3R",
                                     "MeterPeakLevelHP4L",
                                     "MeterPeakLevelHP4R",
                                     "MeterLevelHP1L",
                                     "MeterLevelHP1R",
                                     "MeterLevelHP2L",
                                     "MeterLevelHP2R",
                                     "MeterLevelHP3L",
                                     "MeterLevelHP3R",
                                     "MeterLevelHP4L",
                                     "MeterLevelHP4R",
                                     "MeterClipHP1L",
                                     "MeterClipHP1R",
                                     "MeterClipHP2L",
                                     "MeterClipHP2R",
                                     "MeterClipHP3L",
                                     "MeterClipHP3R",
                                     "MeterClipHP4L",
                                     "MeterClipHP4R",
                                     "MixerTypeId",
                                     "Aux1Bypass",
                                     "Aux2Bypass",
                                     "PreampOutputLevelTapered",
                                     "PreampOutputLevel",
                                     "PreampCleanOutputLevelTapered",
                                     "PreampCleanOutputLevel",
                                     "PreampInputPGAGain",
                                     "PreampInputMeterOffset",
                                     "PreampGainDisplay",
                                     "PreampOutputLevelDisplay",
                                     "PreampCleanOutputLevelDisplay",
                                     "MeterPeakLevelAux1L",
                                     "MeterPeakLevelAux1R",
                                     "MeterPeakLevelAux2L",
                                     "MeterPeakLevelAux2R",
                                     "MeterLevelAux1L",
                                     "MeterLevelAux1R",
                                     "MeterLevelAux2L",
                                     "MeterLevelAux2R",
                                     "MeterClipAux1L",
                                     "MeterClipAux1R",
                                     "MeterClipAux2L",
                                     "MeterClipAux2R",
                                     "CustomIntegratedPreamp",
                                     "CustomIntegratedPreampName",
                                     "CustomIntegratedPreampExists",
                                     "CustomIntegratedPreampPower",
                                     "PTMode",
                                     "MADITxSmux",
                                     "MADIRxSmux",
                                     "MADI56",
                                     "ConverterMode",
                                     "Dirty",
                                     "HiZImpedance",
                                     "PreampInputKnobSteps",
                                     "V2Cue4Mode",
                                     "PreampSelectedParam",
                                     "SessionFile",
                                     "EffectInstance",
                                     "EffectName",
                                     "Exists",
                                     "Power",
                                     "Preset",
                                     "StringValue",
                                     "NormalizedValue",
                                     "StepValue",
                                     "Networking",
                                     "Snapshot",
                                     "PrimedSnapshot",
                                     "ExportedProperties",
                                     "TOSLINKType",
                                     "DirectOutputMonitorMixEnable",
                                     "Commands",
                                     "Tempo",
                                     "DelayCompGroup",
                                     "Latency",
                                     "FirstMADIChannelBlockIndex",
                                     "TotalDSPLoad",
                                     "TotalPGMLoad",
                                     "TotalMEMLoad",
                                     "Isolate",
                                     "Status" };

// The position in the table is the id: "Type" is 0, "Name" is 5 and "Mute" is 16. The array takes
// its length from its entries, so this check catches a name missing or added at compile time. It
// cannot catch two names swapped, which would send values under each other's names, so a new name
// has to go in at the same position as its id.
static_assert (std::size (networkNames) == kNumProperties, "one network name per property id");

// Gives an opaque object pointer its type back without any check at run time. The pointer must
// have been a CMxBase pointer when it became void*; one converted straight from a derived class
// could point to a different address if that class has several bases. Null stays null.
CMxBase* toObject (void* object)
{
    return static_cast<CMxBase*> (object);
}
} // namespace

CMxNtwk_Maps::CMxNtwk_Maps()
{
    // Registers names in ascending id order, leaving out entries of zero length so that no id can
    // be reached by an empty name.
    for (int id = 0; id < kNumProperties; ++id)
        if (*networkNames[id] != 0)
            addName (networkNames[id], id);
}

// Answers a zero-length string, not null, for an id outside the table, so callers may look at the
// first character without a null test, as idToName does. The text is static and need not be freed
// or copied to be kept.
const char* CMxNtwk_Maps::networkName (int propertyId) noexcept
{
    return CMxPropertyTable::IsValidId (propertyId) ? networkNames[propertyId] : "";
}

//==============================================================================
void* CMxNtwk_Maps::pathToObject (const juce::String& path)
{
    // A lone "." is taken as the root path "/". Only the exact text is replaced; a path that
    // merely begins with a dot goes to the lookup as it is.
    return CMxPath::FindObject (path == "." ? juce::String ("/") : path);
}

// Splits a path into an object and one of its properties, answering the object and writing the id
// through the reference. The result must be tested before the id is used: if no object is found or
// nothing follows it, the id keeps its old value, and if the name is unknown, the id is
// overwritten with a negative number. The "." shorthand of pathToObject is not applied here.
void* CMxNtwk_Maps::pathToProperty (const juce::String& path, int& propertyId)
{
    juce::String remainder;
    auto* object = CMxPath::FindObject (path, &remainder);

    // An empty remainder means that the path names an object alone, which is a failure here
    // although the object exists.
    if (object == nullptr || remainder.isEmpty())
        return nullptr;

    // The remainder is looked up whole, not piece by piece, because some property names contain a
    // slash themselves. For "effect.0/Instance" to be found, both parts have to be in the
    // remainder.
    propertyId = nameToId (remainder);
    return propertyId >= 0 ? object : nullptr;
}

// Null is passed on to CMxPath::GetPath without a test, so the answer for a null object is decided
// there.
juce::String CMxNtwk_Maps::objectToPath (void* object)
{
    return CMxPath::GetPath (toObject (object));
}

// Appends the ids that an object lists in its exported-properties value. The array is not cleared
// first, so ids already in it stay in front, and an id listed twice is added twice. A null object
// or a failed read adds nothing and is not reported, so the caller cannot tell it from an object
// with an empty list.
void CMxNtwk_Maps::parseIDList (void* object, juce::Array<int>& ids)
{
    CMxValueBuffer value;

    if (object == nullptr || toObject (object)->GetPropertyValue (kPropExportedProperties, value.data()) != kMxSuccess)
        return;

    // The value is one string of decimal ids split at commas: "3,7,16" gives 3, 7 and 16 in that
    // order. No quote characters are set, so a quotation mark does not protect a comma. An empty
    // string gives no pieces.
    for (const auto& piece : juce::StringArray::fromTokens (CMxValueBuffer::GetString (value.data()), ",", {}))
    {
        const int id = piece.getIntValue();

        // Ids from the list are used later as table indexes, so one outside the valid range is
        // dropped here while the rest are kept.
        if (CMxPropertyTable::IsValidId (id))
            ids.add (id);
    }
}

// Names the value type of a property, with an empty string for a type not listed. Having a name
// does not mean that a value can be sent: object ids and 64-bit integers are named here, yet
// valueToVar and updateData do not convert them.
juce::String CMxNtwk_Maps::typeName (int propertyId)
{
    switch (CMxPropertyTable::GetValueType (propertyId))
    {
        case kPTBoolean: return "bool";
        case kPTFloat: return "float";
        // Plain integers, object ids and object types share one name, so a receiver cannot tell
        // them apart by it.
        case kPTInt:
        case kPTObjectID:
        case kPTObjectType: return "int32";
        case kPTString: return "string";
        case kPTPointer: return "pointer";
        case kPTInt64: return "int64";
        case 8: return "list";
        case kPTNameList: return "dictionary";
        default: return {};
    }
}

juce::String CMxNtwk_Maps::idToName (int propertyId)
{
    const auto* name = networkName (propertyId);
    // The fallback is meant for display. It is an ordinary string, so a caller that needs to know
    // whether the id was valid has to test the id itself.
    return *name != 0 ? juce::String (name) : juce::String ("Unknown");
}

//==============================================================================
bool CMxNtwk_Maps::valueToVar (int propertyId, const void* rawValue, juce::var& result)
{
    // Converts a raw value and reports success separately from the value, so false or 0 in the
    // result is never mistaken for a failure. For an unsupported type, the result keeps what it
    // held before. The types covered here are the same as in updateData; a type added to one has
    // to be added to the other, or the two will disagree about what can be sent.
    switch (CMxPropertyTable::GetValueType (propertyId))
    {
        case kPTBoolean: result = CMxValueBuffer::GetBool (rawValue); return true;
        // A juce::var holds floating-point numbers as double. The widening is exact, so 0.1f
        // arrives as about 0.10000000149, not as 0.1.
        case kPTFloat: result = (double) CMxValueBuffer::GetFloat (rawValue); return true;
        case kPTInt:
        case kPTObjectType: result = (int) CMxValueBuffer::GetInt (rawValue); return true;
        case kPTString: result = CMxValueBuffer::GetString (rawValue); return true;
        // What goes out is the answer of CMxPointerHandles::handleOf, in place of the pointer
        // itself.
        case kPTPointer: result = CMxPointerHandles::handleOf (CMxValueBuffer::GetPointer (rawValue)); return true;
        default: return false;
    }
}

// Does the conversion of valueToVar, but signals an unsupported type by a void var, the mark that
// makeUpdate tests for. A supported type must therefore never be made to answer a void var for a
// real value.
juce::var CMxNtwk_Maps::updateData (int propertyId, const void* rawValue)
{
    switch (CMxPropertyTable::GetValueType (propertyId))
    {
        case kPTBoolean: return CMxValueBuffer::GetBool (rawValue);
        case kPTFloat: return (double) CMxValueBuffer::GetFloat (rawValue);
        case kPTInt:
        case kPTObjectType: return (int) CMxValueBuffer::GetInt (rawValue);
        case kPTString: return CMxValueBuffer::GetString (rawValue);
        case kPTPointer: return CMxPointerHandles::handleOf (CMxValueBuffer::GetPointer (rawValue));
        default: return {};
    }
}

// Builds an update command that the caller owns, or answers null when the property's type has no
// conversion, so the result must be tested before it is sent. The address is used as given and not
// compared with the property id, which only selects how the raw value is read; the caller has to
// keep the two in step.
std::unique_ptr<Ntwk_Command_Update> CMxNtwk_Maps::makeUpdate (const Ntwk_Path& address, int propertyId,
                                                               const void* rawValue)
{
    auto data = updateData (propertyId, rawValue);
    // Only a void var is refused. False, 0 and an empty string are real values and still make an
    // update.
    return data.isVoid() ? nullptr : std::make_unique<Ntwk_Command_Update> (address, data);
}

// Writes a value as text, for a different set of types than valueToVar: 64-bit integers are
// included, while object types and pointers are not. An integer of -3 gives "-3", and a boolean
// gives "true" or "false".
juce::String CMxNtwk_Maps::valueToText (int propertyId, const void* rawValue)
{
    switch (CMxPropertyTable::GetValueType (propertyId))
    {
        case kPTBoolean: return CMxValueBuffer::GetBool (rawValue) ? "true" : "false";
        case kPTFloat: return NumberText::format (CMxValueBuffer::GetFloat (rawValue));
        case kPTInt: return juce::String (CMxValueBuffer::GetInt (rawValue));
        case kPTString: return CMxValueBuffer::GetString (rawValue);
        case kPTInt64: return juce::String ((juce::int64) CMxValueBuffer::GetInt64 (rawValue));
        // An unsupported type gives an empty string, which is also what a string property with no
        // text gives, so the result alone does not show which of the two it was.
        default: return {};
    }
}
