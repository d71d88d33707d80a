#include "model/GlobalSettings.h"

#include "model/CMxPropertyTable.h"

#include "platform/files/FileSaves.h"
#include "platform/files/SettingsFile.h"
#include "platform/log/ProgramLog.h"
#include "platform/paths/Paths.h"
#include "platform/text/NumberText.h"
#include "platform/text/BoundedDocument.h"
#include "platform/text/XmlNumber.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <optional>

namespace
{
const char* const settingsFileName = "QX Mixer Engine";
const char* const interfaceSettingsKey = "kPropInterfaceSettings";

// A hardware id: a whole number (NumberText) within 64 bits without sign, or the signed form of the same 64 bits;
// nothing, with an ERROR line naming the text and where it was kept, for any other text.
std::optional<uint64_t> parseUnsigned64 (const juce::String& text, const juce::String& where)
{
    const auto trimmed = text.trim();

    if (trimmed.startsWithChar ('-'))
    {
        if (const auto value = NumberText::parseIntegerWithin (trimmed, std::numeric_limits<juce::int64>::min(), 0))
            return (uint64_t) *value;
    }
    else if (NumberText::isInteger (trimmed.toStdString()))
    {
        uint64_t value = 0;
        const auto* start = trimmed.toRawUTF8();
        const auto* end = start + trimmed.getNumBytesAsUTF8();

        if (const auto result = std::from_chars (start, end, value); result.ec == std::errc() && result.ptr == end)
            return value;
    }

    ProgramLog::error ("ERROR: " + where + " holds \"" + text + "\", which is no hardware id; it is not used");
    return std::nullopt;
}

juce::String unsigned64Text (uint64_t value)
{
    return juce::String (std::to_string (value));
}

// The unit-order map stores hardware ids as XML tag names ("4660_22136"), which start with a digit. JUCE's XML
// classes assert on such names, so the text is written by hand and read with an underscore put in front of every
// tag name that starts with a digit. Attribute values never hold a raw '<', so only tags are touched.
juce::String escapeDigitTags (const juce::String& text)
{
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8() + 64);

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        result << juce::String::charToString (c);

        if (c == '<')
        {
            if (*p == '/')
                result << juce::String::charToString (p.getAndAdvance());

            if (juce::CharacterFunctions::isDigit (*p))
                result << "_";
        }
    }

    return result;
}

juce::String unescapeDigitTag (const juce::String& tagName)
{
    return tagName.startsWithChar ('_') && juce::CharacterFunctions::isDigit (tagName[1]) ? tagName.substring (1)
                                                                                          : tagName;
}
// The longest wait for units at start, and the most samples of delay compensation or extra latency (one second at
// the highest sample rate): a hand-edited file beyond them would stall the start or the driver.
constexpr int kLongestHardwareWait = 30000;
constexpr int kMostLatencySamples = 192000;

// A value of the file held to the range the property table gives its property.
int inPropertyRange (int propertyId, int value)
{
    const auto& info = CMxPropertyInfoTable[propertyId];
    return juce::jlimit ((int) info.minimum, (int) info.maximum, value);
}

// A real number of the file held to a range; one that is not finite takes the default.
double inRange (double value, double lowest, double highest, double fallback)
{
    return std::isfinite (value) ? juce::jlimit (lowest, highest, value) : fallback;
}
} // namespace

//==============================================================================
/** The settings file: name and text value pairs in the layout of the framework's XML properties files
    (<PROPERTIES><VALUE name=".." val=".."/>...), every value kept as an attribute so its text comes back exactly.
    Keys read from the file stay in it, in their order. Written through a temporary file and a rename. */
class GlobalSettings::Store
{
public:
    explicit Store (const juce::File& settingsFile)
        : file (settingsFile)
    {
        if (auto xml = SettingsFile::read (file, &keptUnread))
            for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
                if (const auto key = value->getStringAttribute ("name"); key.isNotEmpty())
                    values.set (key, value->getStringAttribute ("val"));
    }

    bool Contains (const juce::String& key) const { return values.containsKey (key); }

    juce::String GetText (const juce::String& key) const { return values[key]; }

    int GetInt (const juce::String& key, int defaultValue) const
    {
        const auto number = GetNumber (key, true);
        return number ? (int) juce::jlimit ((double) std::numeric_limits<int>::min(),
                                            (double) std::numeric_limits<int>::max(), *number)
                      : defaultValue;
    }

    bool GetBool (const juce::String& key, bool defaultValue) const
    {
        const auto number = GetNumber (key, true);
        return number ? *number != 0.0 : defaultValue;
    }

    double GetDouble (const juce::String& key, double defaultValue) const
    {
        return GetNumber (key, false).value_or (defaultValue);
    }

    // The number stored under a key: nothing when the key is missing, and nothing with one ERROR line when its
    // text is no whole number (an integer where one is wanted), so the caller keeps its default.
    std::optional<double> GetNumber (const juce::String& key, bool integer) const
    {
        if (! Contains (key))
            return std::nullopt;

        const auto text = values[key].trim();
        std::optional<double> number;

        if (! integer || NumberText::isInteger (text.toStdString()))
            number = NumberText::parse (text);

        if (! number)
            ProgramLog::error ("ERROR: " + file.getFullPathName() + ": setting " + key + " holds \"" + values[key]
                               + "\", which is no " + (integer ? "whole " : "") + "number; its default is used");

        return number;
    }

    void Set (const juce::String& key, const juce::String& text)
    {
        if (! Contains (key) || values[key] != text)
        {
            values.set (key, text);
            changed = true;
        }
    }

    void Set (const juce::String& key, int value) { Set (key, juce::String (value)); }

    void Set (const juce::String& key, bool value) { Set (key, juce::String (value ? "1" : "0")); }

    void Write (bool force)
    {
        // A file that could not be read is the user's still: it is never replaced by what this run holds.
        if ((! force && ! changed) || keptUnread)
            return;

        juce::XmlElement xml ("PROPERTIES");

        for (int i = 0; i < values.size(); ++i)
        {
            auto* value = xml.createNewChildElement ("VALUE");
            value->setAttribute ("name", values.getAllKeys()[i]);
            value->setAttribute ("val", values.getAllValues()[i]);
        }

        if (const auto written = FileSaves::replaceWithXml (file, xml); written.wasOk())
            changed = false;
        else
            std::cerr << "ERROR: " << written.getErrorMessage() << std::endl;
    }

private:
    const juce::File file;
    bool keptUnread = false;
    juce::StringPairArray values { true };
    bool changed = false;
};

//==============================================================================
JUCE_IMPLEMENT_SINGLETON (GlobalSettings)

GlobalSettings::GlobalSettings()
{
    ++unitOrderChanges;
}

GlobalSettings::~GlobalSettings()
{
    ++unitOrderChanges;

    if (file != nullptr)
        file->Write (false);

    clearSingletonInstance();
}

//==============================================================================
void GlobalSettings::Load()
{
    OpenFile();
    ReadAdvancedSettings();
    ReadInterfaceSettings();
    WriteSettings (true);
}

void GlobalSettings::Save()
{
    if (file != nullptr)
        WriteSettings (false);
}

void GlobalSettings::SaveIfNeeded()
{
    WriteSettings (false);
}

void GlobalSettings::OpenFile()
{
    file = std::make_unique<Store> (Paths::getSettingsFile (settingsFileName));
}

void GlobalSettings::ReadAdvancedSettings()
{
    if (file == nullptr)
        return;

    loadDefaultSession = file->GetBool ("LoadDefaultSession", true);
    dontDeallocatePluginsOnQuit = file->GetBool ("DontDeallocatePluginsOnQuit", true);
    dontDeallocatePluginsOnSleep = file->GetBool ("DontDeallocatePluginsOnSleep", true);
    muteControlRoomOnSessionLoad = file->GetBool ("MuteControlRoomOnSessionLoad", false);
    msecToWaitOnHWConnect = juce::jlimit (0, kLongestHardwareWait, file->GetInt ("MsecToWaitOnHWConnect", 2000));
    meterDecayCoefficient = (float) inRange (file->GetDouble ("MeterDecayCoefficient", 0.993), 0.0, 1.0, 0.993);
    delayCompShortSamples = juce::jlimit (0, kMostLatencySamples, file->GetInt ("DelayCompShortSamples", 100));
    delayCompMediumSamples = juce::jlimit (0, kMostLatencySamples, file->GetInt ("DelayCompMediumSamples", 200));
    delayCompLongSamples = juce::jlimit (0, kMostLatencySamples, file->GetInt ("DelayCompLongSamples", 1000));
    extraInputLatencySamples = juce::jlimit (0, kMostLatencySamples, file->GetInt ("ExtraInputLatencySamples", 0));
    extraOutputLatencySamples = juce::jlimit (0, kMostLatencySamples, file->GetInt ("ExtraOutputLatencySamples", 0));
    allowClockSourceChangeFromTCAT = file->GetBool ("AllowClockSourceChangeFromTCAT", false);
    allowHighSampleRates = true;
}

void GlobalSettings::ReadInterfaceSettings()
{
    if (file == nullptr)
        return;

    bufferSize = inPropertyRange (kPropBufferSize, file->GetInt ("kPropBufferSize", 512));
    clipHold = inPropertyRange (kPropClipHold, file->GetInt ("kPropClipHold", 2));
    clockMasterHwId =
        file->Contains ("kPropClockMasterHwId")
            ? parseUnsigned64 (file->GetText ("kPropClockMasterHwId"), "setting kPropClockMasterHwId").value_or (0)
            : 0;
    clockSource = file->GetInt ("kPropClockSource", kClockSourceInternal);

    if (clockSource < kClockSourceInternal || clockSource > kClockSourceMadi)
        clockSource = kClockSourceInternal;

    crMonitorLevel =
        inRange (file->GetDouble ("kPropCRMonitorLevel", -96.0), CMxPropertyInfoTable[kPropCRMonitorLevel].minimum,
                 CMxPropertyInfoTable[kPropCRMonitorLevel].maximum, -96.0);
    crMonitorMute = file->GetBool ("kPropCRMonitorMute", false);
    crToSPDIF = file->GetBool ("kPropCRToSPDIF", false);
    maxDelayComp = inPropertyRange (kPropMaxDelayComp, file->GetInt ("kPropMaxDelayComp", 2));
    peakHold = inPropertyRange (kPropPeakHold, file->GetInt ("kPropPeakHold", 2));
    ptMode = file->GetBool ("kPropPTMode", false);
    sampleRate = inPropertyRange (kPropSampleRate, file->GetInt ("kPropSampleRate", 44100));
    networkingEnabled = file->GetBool ("kPropNetworkingEnabled", true);
    firstMADIChannelBlockIndex =
        inPropertyRange (kPropFirstMADIChannelBlockIndex, file->GetInt ("FirstMADIChannelBlockIndex", 0));

    // The pads and unit orders are the file's: entries read from an earlier file go.
    ioPads.clear();
    multiUnitOrderMap.clear();
    lastOrderUnits.clear();
    lastOrderEntry = nullptr;
    ++unitOrderChanges;

    if (file->Contains (interfaceSettingsKey))
        ReadInterfaceSettingsXml (file->GetText (interfaceSettingsKey));
}

void GlobalSettings::WriteSettings (bool force)
{
    if (file == nullptr)
        return;

    file->Set ("kPropBufferSize", bufferSize);
    file->Set ("kPropClipHold", clipHold);
    file->Set ("kPropClockMasterHwId", unsigned64Text (clockMasterHwId));
    file->Set ("kPropClockSource", clockSource);
    file->Set ("kPropCRMonitorLevel", NumberText::format (crMonitorLevel));
    file->Set ("kPropCRMonitorMute", crMonitorMute);
    file->Set ("kPropCRToSPDIF", crToSPDIF);
    file->Set ("kPropMaxDelayComp", maxDelayComp);
    file->Set ("kPropPeakHold", peakHold);
    file->Set ("kPropPTMode", ptMode);
    file->Set ("kPropSampleRate", sampleRate);
    file->Set ("kPropNetworkingEnabled", networkingEnabled);
    file->Set ("FirstMADIChannelBlockIndex", firstMADIChannelBlockIndex);

    if (! ioPads.empty() || ! multiUnitOrderMap.empty())
        file->Set (interfaceSettingsKey, CreateInterfaceSettingsXml());

    file->Write (force);
}

//==============================================================================
juce::String GlobalSettings::CreateInterfaceSettingsXml() const
{
    juce::String xml ("<kPropInterfaceSettings>");

    if (! ioPads.empty())
    {
        xml << "<IOPads>";

        for (const auto& [key, value] : ioPads)
            xml << "<Pad HardwareID=\"" << unsigned64Text (std::get<0> (key)) << "\" IsOutput=\""
                << (std::get<1> (key) ? "1" : "0") << "\" Index=\"" << std::get<2> (key) << "\" Value=\""
                << (value ? "1" : "0") << "\"/>";

        xml << "</IOPads>";
    }

    if (! multiUnitOrderMap.empty())
    {
        xml << "<MultiUnitOrderMap>";

        for (const auto& [key, order] : multiUnitOrderMap)
        {
            xml << "<" << key << ">";

            for (const auto id : order)
                xml << "<" << unsigned64Text (id) << "/>";

            xml << "</" << key << ">";
        }

        xml << "</MultiUnitOrderMap>";
    }

    return xml << "</kPropInterfaceSettings>";
}

void GlobalSettings::ReadInterfaceSettingsXml (const juce::String& text)
{
    const auto xml = BoundedDocument::parseXml (escapeDigitTags (text));

    if (xml == nullptr)
        return;

    // A pad or unit order holding a number that does not read (named on the standard error) is left out.
    const auto flag = [] (const juce::XmlElement& pad, const char* name)
    { return pad.hasAttribute (name) ? XmlNumber::flag (pad, name) : std::optional<bool> (false); };

    if (auto* pads = xml->getChildByName ("IOPads"))
        for (auto* pad : pads->getChildWithTagNameIterator ("Pad"))
            if (const auto hardwareId = parseUnsigned64 (pad->getStringAttribute ("HardwareID"), "Pad HardwareID");
                hardwareId)
                if (const auto isOutput = flag (*pad, "IsOutput"), value = flag (*pad, "Value"); isOutput && value)
                    if (const auto index = pad->hasAttribute ("Index") ? XmlNumber::integer (*pad, "Index") : 0)
                        SetIOPad (*hardwareId, *isOutput, *index, *value);

    if (auto* orders = xml->getChildByName ("MultiUnitOrderMap"))
    {
        for (auto* entry : orders->getChildIterator())
        {
            UnitOrder order;
            bool complete = true;

            for (auto* unit : entry->getChildIterator())
            {
                if (const auto id = parseUnsigned64 (unescapeDigitTag (unit->getTagName()), "MultiUnitOrderMap"))
                    order.push_back (*id);
                else
                    complete = false;
            }

            if (! complete)
                continue;

            multiUnitOrderMap[unescapeDigitTag (entry->getTagName())] = std::move (order);
            ++unitOrderChanges;
        }
    }
}

//==============================================================================
bool GlobalSettings::GetIOPad (uint64_t hardwareId, bool isOutput, int index) const
{
    const auto found = ioPads.find ({ hardwareId, isOutput, index });
    return found != ioPads.end() && found->second;
}

void GlobalSettings::SetIOPad (uint64_t hardwareId, bool isOutput, int index, bool value)
{
    ioPads[{ hardwareId, isOutput, index }] = value;
}

std::vector<uint64_t>& GlobalSettings::GetOrderEntry (const UnitSet& units)
{
    if (lastOrderEntry != nullptr && units == lastOrderUnits)
        return *lastOrderEntry;

    juce::StringArray ids;

    for (const auto id : units)
        ids.add (unsigned64Text (id));

    auto [entry, created] = multiUnitOrderMap.try_emplace (ids.joinIntoString ("_"));

    if (created)
        entry->second.assign (units.begin(), units.end());

    lastOrderUnits = units;
    lastOrderEntry = &entry->second;
    return entry->second;
}

uint64_t GlobalSettings::GetUnitAtPosition (const UnitSet& units, int position)
{
    if (units.size() < 2)
        return units.size() == 1 && position == 0 ? *units.begin() : 0;

    const auto& order = GetOrderEntry (units);
    return position >= 0 && (size_t) position < order.size() ? order[(size_t) position] : 0;
}

int GlobalSettings::GetUnitPosition (const UnitSet& units, uint64_t hardwareId)
{
    if (units.size() < 2)
        return 0;

    const auto& order = GetOrderEntry (units);
    return (int) (std::find (order.begin(), order.end(), hardwareId) - order.begin());
}

void GlobalSettings::MoveUnitToPosition (const UnitSet& units, uint64_t hardwareId, int position)
{
    if (units.size() < 2)
        return;

    auto& order = GetOrderEntry (units);

    if (position >= 0 && (size_t) position < order.size() && order[(size_t) position] == hardwareId)
        return;

    UnitOrder others;

    for (const auto id : order)
        if (id != hardwareId)
            others.push_back (id);

    // A position past the end moves the unit to the end rather than dropping it from the order.
    const auto target = (size_t) juce::jlimit (0, (int) others.size(), position);
    others.insert (others.begin() + (std::ptrdiff_t) target, hardwareId);
    order = std::move (others);
    ++unitOrderChanges;
}
