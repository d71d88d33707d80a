/*
 * Carries out one "-test" command line against the running mixer tree and reports success as a
 * bool with an optional reason. RunTestCommand looks up the root and its first mixer, has
 * IsTestCommand check the word, and then runs the matching row of a static table. Each row holds a
 * function that reads its operands from index 2 on and either sets properties through the typed
 * setters, hands over to a FactoryTestSupport route, or writes a text report to a file. A handler
 * that returns false without a reason gets one built from the row's operand form.
 */
#include "mixer/factorytests/RunTestCommand.h"

#include "mixer/objects/CMxMixer.h"
#include "mixer/factorytests/FactoryTestSupport.h"
#include "mixer/devices/IdentifyLEDSequencer.h"
#include "mixer/devices/MixerServerDevices.h"
#include "model/MixerServerTree.h"
#include "platform/files/FileSaves.h"
#include "platform/text/NumberText.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace
{
using Support = FactoryTestSupport;

// Word 2 is the source and word 3 the rate. Words that match no choice are not refused: "int"
// reaches the internal clock only through the fallback, and an unlisted rate becomes 48000.
bool setClock (CMxBase& root, const juce::StringArray& words)
{
    if (words.size() < 4)
        return false;

    const auto source = Support::EqualWord (
        words[2], { { "word", kClockSourceWordClock }, { "adat", kClockSourceAdat }, { "spdif", kClockSourceSpdif } },
        kClockSourceInternal);
    const auto rate = Support::EqualWord (
        words[3],
        { { "44", 44100 }, { "48", 48000 }, { "88", 88200 }, { "96", 96000 }, { "176", 176400 }, { "192", 192000 } },
        48000);

    // Both sets are made before either result is looked at, so a refused source does not keep the
    // rate from being set; success needs both.
    const auto sourceResult = root.SetIntValue (kPropClockSource, source, 0);
    const auto rateResult = root.SetIntValue (kPropSampleRate, rate, 0);
    return sourceResult == kMxSuccess && rateResult == kMxSuccess;
}

bool connectToSpdif (CMxBase& mixer, const juce::StringArray& words)
{
    // The size test must come first, as it guards words[2]. FindInputPair without the ADAT pairs
    // gives -1 for anything but the four listed words, and the route turns -1 into false with
    // nothing set. The two flags also set the third and fourth headphone sends off and clear the
    // preamp switches by input class instead of by hardware number.
    return words.size() >= 3
           && Support::RouteInputPairToDigitalOutput (mixer, Support::FindInputPair (words[2], false, true),
                                                      { true, true });
}

bool connectFromSpdif (CMxBase& mixer, const juce::StringArray& words)
{
    return words.size() >= 3
           && Support::RouteDigitalInput (mixer, Support::FindOutputChoice (words[2], false, true),
                                          Support::LinePairRoute::auxBus);
}

bool connectFromAndToSpdif (CMxBase& mixer, const juce::StringArray& words)
{
    return words.size() >= 3 && Support::RouteDigitalAndAdat (mixer, Support::FindAdatPair (words[2], true));
}

//==============================================================================
bool setOutputReference (CMxBase& mixer, const juce::String& control, const juce::String& setting)
{
    // Two neighbouring line outputs share one reference, so both words of a pair give the same
    // output code: "outref3" and "outref4" give 10. The fallback 14 is what serves "outref7" and
    // "outref8".
    const auto code = Support::EqualWord (control,
                                          { { "outref1", 8 },
                                            { "outref2", 8 },
                                            { "outref3", 10 },
                                            { "outref4", 10 },
                                            { "outref5", 12 },
                                            { "outref6", 12 } },
                                          14);

    // The first line output with the code decides the result. The reference is held in the
    // output's pad: "+4" clears it and any other setting turns it on, which reportLines writes as
    // "-10".
    for (auto* output : Support::GetChildren (mixer, kOutput))
        if (output->GetIntValue (kPropIOType) == kLineIOType && output->GetIntValue (kPropSynchOut) == code)
            return output->SetBoolValue (kPropPad, ! setting.equalsIgnoreCase ("+4"), 0) == kMxSuccess;

    return false;
}

// The number of a setting (NumberText); nothing, with the reason, for a setting that is no number.
std::optional<double> numberOf (const juce::String& setting, juce::String& whyNot)
{
    double number = 0.0;

    if (Support::ParseNumber (setting, number))
        return number;

    whyNot = NumberText::refusal (setting);
    return std::nullopt;
}

// Both controls need a monitor output, even "outmute", whose property is on the mixer itself.
bool setOutputControl (CMxBase& mixer, const juce::String& control, const juce::String& setting, juce::String& whyNot)
{
    auto* monitor = Support::FindMonitorOutput (mixer);

    if (monitor == nullptr)
        return false;

    if (control.equalsIgnoreCase ("outlevel"))
    {
        const auto level = numberOf (setting, whyNot);
        // The test is on the optional, not on the number in it, so a level of 0 is set like any
        // other.
        return level && monitor->SetFloatValue (kPropCRMonitorLevel, (float) *level, 0) == kMxSuccess;
    }

    if (control.equalsIgnoreCase ("outmute"))
        return mixer.SetBoolValue (kPropOutputsAttenuate, setting.equalsIgnoreCase ("on"), 0) == kMxSuccess;

    return false;
}

// FindInputControl turns a word such as "pad3" into a property and a hardware input. The setting
// is then read by the kind of property: a number for gain and impedance, "line" or anything else
// for the input type, "on" or anything else for the switches.
bool setInputControl (CMxBase& mixer, const juce::String& control, const juce::String& setting, juce::String& whyNot)
{
    const auto [propertyId, hardwareInput] = Support::FindInputControl (control, true);

    if (propertyId == kNoProperty)
        return false;

    // Gains and impedances are numbers, checked before anything is looked up so a bad one changes nothing.
    std::optional<double> number;

    if (propertyId == kPropGain || propertyId == kPropImpedance)
        if (number = numberOf (setting, whyNot); ! number)
            return false;

    // The number is present here, because the step above returns for an impedance without one.
    // Only the listed ohm values have a code: 600 gives code 2, while 601 gives -1 and is refused
    // before any input is looked up.
    if (propertyId == kPropImpedance && Support::GetImpedanceCode (*number) < 0)
        return false;

    auto* input = Support::FindInputOnHardwareInput (mixer, hardwareInput);

    if (input == nullptr)
        return false;

    switch (propertyId)
    {
        case kPropGain: return input->SetFloatValue (kPropGain, (float) *number, 0) == kMxSuccess;
        case kPropImpedance:
            return input->SetIntValue (kPropImpedance, Support::GetImpedanceCode (*number), 0) == kMxSuccess;
        case kPropIOType:
            return input->SetIntValue (kPropIOType, setting.equalsIgnoreCase ("line") ? kLineIOType : kMicIOType, 0)
                   == kMxSuccess;
        // Pad, low cut and phantom power end up here. They are plain switches, so the property
        // found for the word is passed on unchanged.
        default: return input->SetBoolValue (propertyId, setting.equalsIgnoreCase ("on"), 0) == kMxSuccess;
    }
}

bool setParam (CMxBase& mixer, const juce::StringArray& words, juce::String& whyNot)
{
    if (words.size() < 4)
        return false;

    // This test has to precede the one for "out", which every "outref" word also contains; in the
    // other order setOutputControl would get these words and return false.
    if (words[2].containsIgnoreCase ("outref"))
        return setOutputReference (mixer, words[2], words[3]);

    if (words[2].containsIgnoreCase ("out"))
        return setOutputControl (mixer, words[2], words[3], whyNot);

    return setInputControl (mixer, words[2], words[3], whyNot);
}

bool setLEDMode (CMxBase& mixer, const juce::StringArray& words, juce::String& whyNot)
{
    if (words.size() < 3)
        return false;

    // The limits are those of int32_t, so the narrowing cast further down cannot change the value.
    const auto mode = NumberText::parseIntegerWithin (words[2], std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max());

    if (! mode)
    {
        whyNot = words[2].quoted() + " is not a whole number within 32 bits";
        return false;
    }

    // The identify sequencer addresses the unit by its hardware ID, not through the mixer object.
    // Nothing comes back from the call, so true means that the mode was handed over.
    MixerServer::GetIdentifySequencer().SetLEDMode ((uint64_t) mixer.GetInt64Value (kPropDeviceHwID), (int32_t) *mode);
    return true;
}

//==============================================================================
// A word without one quotation mark (double or single) at its start and one at its end, each when present.
juce::String unquoted (juce::String word)
{
    if (word.startsWithChar ('"') || word.startsWithChar ('\''))
        word = word.substring (1);

    // Tested on what the first step left: a word that is a single quotation mark is empty by now
    // and passes through as empty.
    if (word.endsWithChar ('"') || word.endsWithChar ('\''))
        word = word.dropLastCharacters (1);

    return word;
}

// The file of an absolute path: one that begins with "/", or with "~/" for the user's home folder.
bool findAbsoluteFile (const juce::String& path, juce::File& file)
{
    // On false the file is left untouched, which lets getParams try a second word with the same
    // variable. For "~/a.txt", substring (2) leaves "a.txt", taken relative to the home folder;
    // "~name/a.txt" is refused.
    if (path.startsWithChar ('/'))
        file = juce::File (path);
    else if (path == "~" || path.startsWith ("~/"))
        file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (path.substring (2));
    else
        return false;

    return true;
}

// Replaces the file with the text through a temporary file in its folder, so a reader never sees half a report.
bool writeReport (const juce::File& file, const juce::String& text)
{
    return FileSaves::replaceWithData (file, text.toRawUTF8(), text.getNumBytesAsUTF8()).wasOk();
}

juce::String onOff (bool on)
{
    return on ? "on" : "off";
}

// Builds the "GetParams" text, one "key value" line per setting. Inputs come first in index order,
// then the monitor, clock and output reference lines.
juce::String reportLines (CMxBase& root, CMxBase& mixer, CMxBase& monitor)
{
    juce::String text;
    const auto line = [&text] (const juce::String& key, const juce::String& value)
    { text << key << " " << value << "\n"; };

    for (auto* input : Support::GetChildren (mixer, kInput))
    {
        const auto hardwareInput = input->GetIntValue (kPropFWSynchIn);
        // Keys count from 1 while hardware inputs count from 0, so hardware input 2 gives "gain3"
        // and "pad3".
        const auto n = juce::String (hardwareInput + 1);

        // Only hardware inputs 0 to 3 report the preamp settings; the pad is reported for 0 to 7,
        // so input 5 gives the single line "pad6".
        if (hardwareInput >= 0 && hardwareInput <= 3)
        {
            // Large enough for any finite float: the largest has 39 digits before the point, and
            // with sign, point, six decimals and terminator that makes 48 characters.
            char gain[64];
            std::snprintf (gain, sizeof (gain), "%f", (double) input->GetFloatValue (kPropGain));
            line ("gain" + n, gain);
            line ("impedance" + n, juce::String (Support::GetImpedanceOhms (input->GetIntValue (kPropImpedance))));
            line ("lowcut" + n, onOff (input->GetBoolValue (kPropLowCut)));
            line ("phantom" + n, onOff (input->GetBoolValue (kProp48VEnable)));
            line ("micline" + n, input->GetIntValue (kPropIOType) == kLineIOType ? "line" : "mic");
        }

        if (hardwareInput >= 0 && hardwareInput <= 7)
            line ("pad" + n, onOff (input->GetBoolValue (kPropPad)));
    }

    // The cast cuts the level toward zero, so -12.5 is written as -12.
    line ("outlevel", juce::String ((int) monitor.GetFloatValue (kPropCRMonitorLevel)));
    line ("outmute", onOff (mixer.GetBoolValue (kPropOutputsAttenuate)));
    const auto source = root.GetIntValue (kPropClockSource);
    line ("clocksource", source == kClockSourceWordClock ? "word"
                         : source == kClockSourceAdat    ? "adat"
                         : source == kClockSourceSpdif   ? "spdif"
                                                         : "int");
    // Integer division gives the words setClock takes: 44100 becomes 44, 88200 becomes 88 and
    // 176400 becomes 176.
    line ("samplerate", juce::String (root.GetIntValue (kPropSampleRate) / 1000));

    for (auto* output : Support::GetChildren (mixer, kOutput))
    {
        if (output->GetIntValue (kPropIOType) != kLineIOType)
            continue;

        // Line outputs 1, 3, 5 and 7 each stand for their pair.
        const auto hardwareOutput = output->GetIntValue (kPropSynchOut);

        // Even codes 8 to 14 are the left sides of the pairs, and subtracting 7 gives the odd
        // number of the word: 8 is "outref1", 14 is "outref7".
        if (hardwareOutput >= 8 && hardwareOutput <= 14 && hardwareOutput % 2 == 0)
            line ("outref" + juce::String (hardwareOutput - 7), output->GetBoolValue (kPropPad) ? "-10" : "+4");
    }

    return text;
}

// Word 2 is tried as a path first. "GetClockLockState" begins with neither "/" nor "~", so it
// falls through to the second form, which takes its path from word 3.
bool getParams (CMxBase& root, CMxBase& mixer, const juce::StringArray& words, juce::String& whyNot)
{
    if (words.size() < 3)
        return false;

    const auto operand = unquoted (words[2]);
    juce::File file;

    if (findAbsoluteFile (operand, file))
    {
        auto* monitor = Support::FindMonitorOutput (mixer);

        if (monitor != nullptr && ! writeReport (file, reportLines (root, mixer, *monitor)))
            whyNot = "cannot write " + file.getFullPathName();

        // An empty whyNot stands for a successful write, so the caller must pass it in empty, as
        // RunTestCommand does. Without a monitor output nothing is written and the reason stays
        // empty.
        return monitor != nullptr && whyNot.isEmpty();
    }

    if (! operand.equalsIgnoreCase ("GetClockLockState") || words.size() < 4
        || ! findAbsoluteFile (unquoted (words[3]), file))
        return false;

    // The state carries a blank on both sides, so the line reads "GetClockLockState 1 " with a
    // trailing blank before the line break.
    if (writeReport (file, juce::String ("GetClockLockState") + (root.GetBoolValue (kPropClockLocked) ? " 1 " : " 0 ")
                               + "\n"))
        return true;

    whyNot = "cannot write " + file.getFullPathName();
    return false;
}

/** A command of the interpreter: its word, the form of its operands, and what carries it out (false, with a reason
    or none, when it was not carried out). */
struct Command
{
    using Run =
        std::function<bool (CMxBase& root, CMxMixer& mixer, const juce::StringArray& words, juce::String& whyNot)>;

    const char* word;
    const char* form;
    Run run;
};

/** What carries out a command that needs the mixer and the words only. */
Command::Run onMixer (bool (*action) (CMxBase& mixer, const juce::StringArray& words))
{
    // The function pointer is captured by value, so the stored callable does not depend on this
    // call's parameter. The two overloads differ only in the signature of the action, which is how
    // the table can pass either kind by name.
    return [action] (CMxBase&, CMxMixer& mixer, const juce::StringArray& words, juce::String&)
    { return action (mixer, words); };
}

/** What carries out a command that needs the mixer and the words, and may say why it was not carried out. */
Command::Run onMixer (bool (*action) (CMxBase& mixer, const juce::StringArray& words, juce::String& whyNot))
{
    return [action] (CMxBase&, CMxMixer& mixer, const juce::StringArray& words, juce::String& whyNot)
    { return action (mixer, words, whyNot); };
}

const std::vector<Command>& commands()
{
    // Built once, on first use, and shared by IsTestCommand and RunTestCommand, so a row added
    // here is both recognised and run. The words must differ ignoring case, as the first match is
    // the one that runs.
    static const std::vector<Command> table {
        { "Clock", "Clock word|adat|spdif|int 44|48|88|96|176|192",
          [] (CMxBase& root, CMxMixer&, const juce::StringArray& words, juce::String&)
          { return setClock (root, words); } },
        { "ConnectToSpdif", "ConnectToSpdif in1|in3|in5|in7", onMixer (connectToSpdif) },
        { "ConnectFromSpdif", "ConnectFromSpdif out1|out3|out5|out7|CR|HP1|HP2", onMixer (connectFromSpdif) },
        { "ConnectFromAndToSpdif", "ConnectFromAndToSpdif adat1|adat3|adat5|adat7", onMixer (connectFromAndToSpdif) },
        { "SetParam", "SetParam CONTROL SETTING", onMixer (setParam) },
        { "SetLEDMode", "SetLEDMode MODE", onMixer (setLEDMode) },
        { "GetParams", "GetParams [GetClockLockState] /ABSOLUTE/PATH",
          [] (CMxBase& root, CMxMixer& mixer, const juce::StringArray& words, juce::String& whyNot)
          { return getParams (root, mixer, words, whyNot); } },
    };
    return table;
}

// Returns false in every case, so that a caller can store the reason and fail in one statement; a
// null whyNot drops the reason.
bool refuse (juce::String* whyNot, const juce::String& reason)
{
    if (whyNot != nullptr)
        *whyNot = reason;

    return false;
}
} // namespace

bool IsTestCommand (const juce::StringArray& words, juce::String* whyNot)
{
    if (words.size() < 2)
        return refuse (whyNot, "no test command follows -test");

    juce::StringArray known;

    for (const auto& command : commands())
    {
        if (words[1].equalsIgnoreCase (command.word))
            return true;

        // Collected while searching, so the list is complete only when no row matched, which is
        // the one case that uses it.
        known.add (command.word);
    }

    return refuse (whyNot, words[1].quoted() + " is not a test command (" + known.joinIntoString (", ") + ")");
}

bool RunTestCommand (juce::StringArray words, juce::String* whyNot)
{
    auto* root = MixerServer::GetRoot();
    auto* mixer = root != nullptr ? dynamic_cast<CMxMixer*> (root->FindChild (kMixer, 0)) : nullptr;

    // Covers a missing root, a missing child and a child of another type alike. It comes before
    // the check of the words, so without a mixer this is the reason given even for an unknown
    // command.
    if (mixer == nullptr)
        return refuse (whyNot, "there is no mixer to test");

    // Ensures that word 1 exists and names a row of the table, which the loop below relies on when
    // it reads words[1].
    if (! IsTestCommand (words, whyNot))
        return false;

    for (const auto& command : commands())
    {
        if (! words[1].equalsIgnoreCase (command.word))
            continue;

        juce::String reason;

        if (command.run (*root, *mixer, words, reason))
            return true;

        // A handler's own reason wins. Otherwise the form is quoted, so "-test SetLEDMode" without
        // a mode answers "expected SetLEDMode MODE, on a unit that has what it names".
        return refuse (whyNot, reason.isNotEmpty()
                                   ? reason
                                   : "expected " + juce::String (command.form) + ", on a unit that has what it names");
    }

    return false;
}
