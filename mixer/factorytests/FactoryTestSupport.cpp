/*
 * Holds the word lookups and routing steps that the test commands share. A command first turns its
 * posted word into a number with a lookup function and then passes the number to a routing
 * function. The routing functions find the channels they need and return false before the first
 * set if one is lacking; after that they walk through the mixer's inputs and give each its role.
 * The results of the single sets are dropped, so true means that the route was carried out, not
 * that each channel accepted its settings. No state is kept between calls.
 */
#include "mixer/factorytests/FactoryTestSupport.h"

#include "mixer/objects/CMxInput.h"
#include "platform/text/NumberText.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <iterator>
#include <utility>

namespace
{
// The preamp impedances in ohms, indexed by their kPropImpedance codes.
constexpr int impedanceOhms[] = { 150, 300, 600, 2400, 9200 };

// Each ADAT pair's left hardware input and the output code of the ADAT output pair it is tested against.
constexpr std::pair<int, int> adatPairs[] = { { 12, 16 }, { 14, 18 }, { 20, 20 }, { 22, 22 } };
} // namespace

// Finds word in text, ignoring case, where no letter or digit touches it on either side. In
// "out15" the word "out1" is found at 0 but followed by "5", so it does not count.
bool FactoryTestSupport::WordMatches (const juce::String& text, const juce::String& word)
{
    if (word.isEmpty())
        return false;

    // Positions before the start and past the end are no word characters, so a word at either end
    // of the text can match.
    const auto isWordCharacter = [&text] (int index)
    { return index >= 0 && index < text.length() && juce::CharacterFunctions::isLetterOrDigit (text[index]); };

    // A rejected hit does not end the search: in "out15 out1" the second one matches.
    for (auto start = text.indexOfIgnoreCase (word); start >= 0; start = text.indexOfIgnoreCase (start + 1, word))
        if (! isWordCharacter (start - 1) && ! isWordCharacter (start + word.length()))
            return true;

    return false;
}

// With entireWord the text must be nothing but the word: "use out1" selects "out1" only without
// it.
bool FactoryTestSupport::WordSelects (const juce::String& text, const juce::String& word, bool entireWord)
{
    return entireWord ? text.equalsIgnoreCase (word) : WordMatches (text, word);
}

// The first matching choice wins, so the order of the list decides when a text holds several
// words: "gain2 gain1" gives the value of "gain1" if that is listed first.
int FactoryTestSupport::FindWord (const juce::String& text, std::initializer_list<Choice> choices, int fallback,
                                  bool entireWord)
{
    for (const auto& choice : choices)
        if (WordSelects (text, choice.word, entireWord))
            return choice.value;

    return fallback;
}

int FactoryTestSupport::MatchWord (const juce::String& text, std::initializer_list<Choice> choices, int fallback)
{
    return FindWord (text, choices, fallback, false);
}

int FactoryTestSupport::EqualWord (const juce::String& text, std::initializer_list<Choice> choices, int fallback)
{
    return FindWord (text, choices, fallback, true);
}

// Splits a control word into a property and a hardware input. The kind of control is found as a
// plain substring and the number by FindWord, so a known kind with an unlisted number takes the
// row's fallback channel: "gain4" and "gain" both give 3. A word of no known kind gives
// kNoProperty, which a caller must test before it uses the channel.
FactoryTestSupport::InputControl FactoryTestSupport::FindInputControl (const juce::String& word, bool entireWord)
{
    const auto numbered = [&] (std::initializer_list<Choice> choices, int fallback)
    { return FindWord (word, choices, fallback, entireWord); };

    if (word.containsIgnoreCase ("gain"))
        return { kPropGain, numbered ({ { "gain1", 0 }, { "gain2", 1 }, { "gain3", 2 } }, 3) };

    // The hardware inputs are not consecutive: they jump from 7 to 12 after "pad8" and from 15 to
    // 20 after "pad12". "pad16" takes the fallback, 23.
    if (word.containsIgnoreCase ("pad"))
        return { kPropPad, numbered ({ { "pad1", 0 },
                                       { "pad2", 1 },
                                       { "pad3", 2 },
                                       { "pad4", 3 },
                                       { "pad5", 4 },
                                       { "pad6", 5 },
                                       { "pad7", 6 },
                                       { "pad8", 7 },
                                       { "pad9", 12 },
                                       { "pad10", 13 },
                                       { "pad11", 14 },
                                       { "pad12", 15 },
                                       { "pad13", 20 },
                                       { "pad14", 21 },
                                       { "pad15", 22 } },
                                     23) };

    if (word.containsIgnoreCase ("impedance"))
        return { kPropImpedance, numbered ({ { "impedance1", 0 }, { "impedance2", 1 }, { "impedance3", 2 } }, 3) };

    if (word.containsIgnoreCase ("lowcut"))
        return { kPropLowCut, numbered ({ { "lowcut1", 0 }, { "lowcut2", 1 }, { "lowcut3", 2 } }, 3) };

    if (word.containsIgnoreCase ("phantom"))
        return { kProp48VEnable, numbered ({ { "phantom1", 0 }, { "phantom2", 1 }, { "phantom3", 2 } }, 3) };

    // Searched like the other rows, so that the numbered words "micline1" to "micline3" reach it.
    if (word.containsIgnoreCase ("micline"))
        return { kPropIOType, numbered ({ { "micline1", 0 }, { "micline2", 1 }, { "micline3", 2 } }, 3) };

    return { kNoProperty, -1 };
}

// Blanks around the number are dropped before parsing. On failure number keeps its old value.
bool FactoryTestSupport::ParseNumber (const juce::String& text, double& number)
{
    const auto value = NumberText::parse (text.trim());

    if (! value)
        return false;

    number = *value;
    return true;
}

//==============================================================================
void FactoryTestSupport::SetBool (CMxBase& object, int propertyId, bool value)
{
    (void) object.SetBoolValue (propertyId, value, 0);
}

// Like SetBool and SetFloat, this drops the result, so a route carries on when a channel refuses a
// property. A command that has to answer for a set calls the object directly instead.
void FactoryTestSupport::SetInt (CMxBase& object, int propertyId, int32_t value)
{
    (void) object.SetIntValue (propertyId, value, 0);
}

void FactoryTestSupport::SetFloat (CMxBase& object, int propertyId, float value)
{
    (void) object.SetFloatValue (propertyId, value, 0);
}

//==============================================================================
std::vector<CMxBase*> FactoryTestSupport::GetChildren (CMxBase& parent, int objectType)
{
    // The pointers are the children themselves in index order; the list does not own them.
    std::vector<CMxBase*> found;

    // An index without a child is passed over, so callers need no null test on the entries.
    for (int i = 0, n = parent.NumChildrenOfType (objectType); i < n; ++i)
        if (auto* child = parent.CMxBase::FindChild (objectType, i))
            found.push_back (child);

    return found;
}

// The first match in child order wins; null if there is none.
CMxBase* FactoryTestSupport::FindOutputOfType (CMxBase& mixer, int ioType)
{
    for (auto* output : GetChildren (mixer, kOutput))
        if (output->GetIntValue (kPropIOType) == ioType)
            return output;

    return nullptr;
}

CMxBase* FactoryTestSupport::FindFirstAuxBus (CMxBase& mixer)
{
    return mixer.CMxBase::FindChild (kAuxBus, 0);
}

// Goes by the hardware number the input holds, not by its position among the children; null if no
// input has that number.
CMxBase* FactoryTestSupport::FindInputOnHardwareInput (CMxBase& mixer, int hardwareInput)
{
    for (auto* input : GetChildren (mixer, kInput))
        if (input->GetIntValue (kPropFWSynchIn) == hardwareInput)
            return input;

    return nullptr;
}

//==============================================================================
int FactoryTestSupport::GetImpedanceCode (double ohms)
{
    // The comparison is exact: 2400 gives code 3, 2400.5 gives -1.
    for (int code = 0; code < (int) std::size (impedanceOhms); ++code)
        if (ohms == impedanceOhms[code])
            return code;

    return -1;
}

// The reverse of GetImpedanceCode for codes 0 to 4; a code outside that range gives 9200, the last
// entry.
int FactoryTestSupport::GetImpedanceOhms (int code)
{
    return code >= 0 && code < (int) std::size (impedanceOhms) ? impedanceOhms[code] : impedanceOhms[4];
}

//==============================================================================
int FactoryTestSupport::FindInputPair (const juce::String& word, bool withAdatPairs, bool entireWord)
{
    // The ADAT pairs, from "in9" on, are left out without them.
    static constexpr Choice pairs[] = { { "in1", 0 },  { "in3", 2 },   { "in5", 4 },   { "in7", 6 },
                                        { "in9", 12 }, { "in11", 14 }, { "in13", 20 }, { "in15", 22 } };

    // Without the ADAT pairs only values up to 6 are tried, so "in9" gives -1 just as an unknown
    // word does.
    for (const auto& pair : pairs)
        if ((withAdatPairs || pair.value <= 6) && WordSelects (word, pair.word, entireWord))
            return pair.value;

    return -1;
}

// Sends two neighbouring hardware inputs to the monitor mix and mirrors that mix to the digital
// output. The other inputs are reset as well as the pair, so that sends and gains from earlier use
// do not carry over.
bool FactoryTestSupport::RouteInputPairToDigitalOutput (CMxBase& mixer, int leftHardwareInput, InputPairRoute route)
{
    auto* monitor = FindMonitorOutput (mixer);

    // Both conditions are settled before the loop; the lines after it use monitor without another
    // test.
    if (leftHardwareInput < 0 || monitor == nullptr)
        return false;

    for (auto* input : GetChildren (mixer, kInput))
    {
        const auto hardwareInput = input->GetIntValue (kPropFWSynchIn);
        // Stereo goes off before the pans are set, since the two halves of the pair get different
        // ones.
        SetBool (*input, kPropStereo, false);

        for (const auto send : { kPropAux1SendLevel, kPropAux2SendLevel, kPropHP1SendLevel, kPropHP2SendLevel })
            SetFloat (*input, send, kOff);

        if (route.cue34SendsOff)
            for (const auto send : { kPropHP3SendLevel, kPropHP4SendLevel })
                SetFloat (*input, send, kOff);

        // With 12 as the left input, hardware inputs 12 and 13 are opened and the rest are muted.
        if (hardwareInput == leftHardwareInput || hardwareInput == leftHardwareInput + 1)
        {
            SetFloat (*input, kPropCRPanPosition, hardwareInput == leftHardwareInput ? -1.0f : 1.0f);
            SetFloat (*input, kPropFaderLevel, kUnity);
            SetBool (*input, kPropMute, false);
        }
        else
        {
            SetBool (*input, kPropMute, true);
        }

        SetBool (*input, kPropSolo, false);
        SetFloat (*input, kPropGain, 0.0f);
        SetBool (*input, kPropPad, false);

        auto* channel = dynamic_cast<CMxInput*> (input);
        // Two ways to tell which inputs have these switches: by asking the input object, or by
        // taking hardware inputs 0 to 3. A child that is no CMxInput casts to null and counts as
        // having none.
        const bool preampSwitches = route.preampSwitchesByClass ? channel != nullptr && channel->HasPreamp()
                                                                : hardwareInput >= 0 && hardwareInput <= 3;

        if (preampSwitches)
        {
            SetBool (*input, kProp48VEnable, false);
            SetBool (*input, kPropPhaseInvert, false);
            SetBool (*input, kPropLowCut, false);
        }
    }

    SetBool (*monitor, kPropCRToSPDIF, true);
    SetFloat (*monitor, kPropCRMonitorLevel, kUnity);
    return true;
}

//==============================================================================
int FactoryTestSupport::FindOutputChoice (const juce::String& word, bool allLinePairs, bool entireWord)
{
    // The line pairs from "out9" on (codes above 14) are left out without all line pairs.
    static constexpr Choice choices[] = { { "out1", 8 },         { "out3", 10 },       { "out5", 12 },
                                          { "out7", 14 },        { "out9", 16 },       { "out11", 18 },
                                          { "out13", 20 },       { "out15", 22 },      { "CR", kMonitorChoice },
                                          { "HP1", kHP1Choice }, { "HP2", kHP2Choice } };

    // Without all line pairs "out9" (16) is passed over and ends as kNoOutput, like an unknown
    // word.
    for (const auto& choice : choices)
        if ((allLinePairs || choice.value <= 14) && WordSelects (word, choice.word, entireWord))
            return choice.value;

    return kNoOutput;
}

// Sends the digital input to one output and mutes the other inputs. The choice leads to one of
// four branches: the monitor mix, a headphone mix, or for a line pair the first cue mix or the aux
// bus, as route says. The output side is set when the loop reaches the digital input.
bool FactoryTestSupport::RouteDigitalInput (CMxBase& mixer, int outputChoice, LinePairRoute route)
{
    auto* auxBus = FindFirstAuxBus (mixer);
    auto* monitor = FindMonitorOutput (mixer);
    auto* firstOutput = mixer.CMxBase::FindChild (kOutput, 0);
    // Codes from 0 up are line pair destinations, so the monitor and headphone choices have to be
    // negative for this test to hold.
    const bool linePair = outputChoice >= 0;

    // The one channel that the chosen branch dereferences. The other two may still be null, so
    // code added to a branch must not use them without a test of its own.
    const auto* needed = outputChoice == kMonitorChoice                    ? monitor
                         : linePair && route == LinePairRoute::firstCueMix ? firstOutput
                                                                           : auxBus;

    if (outputChoice == kNoOutput || needed == nullptr)
        return false;

    for (auto* input : GetChildren (mixer, kInput))
    {
        for (const auto send : { kPropHP1SendLevel, kPropHP2SendLevel, kPropAux2SendLevel })
            SetFloat (*input, send, kOff);

        // The other inputs leave the loop body here, so everything below runs for the digital
        // input alone.
        if (input->GetIntValue (kPropFWSynchIn) != kDigitalInput)
        {
            SetBool (*input, kPropMute, true);
            SetFloat (*input, kPropAux1SendLevel, kOff);
            continue;
        }

        SetBool (*input, kPropStereo, true);
        SetBool (*input, kPropMute, false);
        SetBool (*input, kPropSolo, false);
        SetFloat (*input, kPropFaderLevel, kUnity);
        SetBool (*input, kPropPhaseInvert, false);

        if (outputChoice == kMonitorChoice)
        {
            SetBool (*monitor, kPropMute, false);
            SetFloat (*monitor, kPropCRMonitorLevel, kUnity);
        }
        else if (! linePair)
        {
            // One of the two sends is opened and the other shut: for kHP1Choice HP1 is at unity
            // and HP2 off, for kHP2Choice the reverse.
            SetFloat (*input, kPropHP1SendLevel, outputChoice == kHP1Choice ? kUnity : kOff);
            SetFloat (*input, kPropHP2SendLevel, outputChoice == kHP2Choice ? kUnity : kOff);
            SetFloat (*auxBus, kPropHP1SendLevel, kOff);
        }
        else if (route == LinePairRoute::firstCueMix)
        {
            // The signal takes the cue mix only; aux 1 is shut so that it does not reach the aux
            // bus as well.
            SetFloat (*input, kPropAux1SendLevel, kOff);
            SetFloat (*input, kPropHP1SendLevel, kUnity);
            SetFloat (*firstOutput, kPropFaderLevel, kUnity);
            SetInt (*firstOutput, kPropOutputDestination, outputChoice);

            // The cue output must get the same code as the first output above: for "out3" both
            // take 10.
            for (auto* output : GetChildren (mixer, kOutput))
                if (output->GetIntValue (kPropIOType) == kHeadphoneIOType && output->GetIntValue (kPropSynchOut) == 2)
                    SetInt (*output, kPropOutputDestination, outputChoice);
        }
        else
        {
            // The send into the bus and the bus fader are both at unity, and the bus carries the
            // destination: 10 for "out3".
            SetFloat (*input, kPropAux1SendLevel, kUnity);
            SetFloat (*auxBus, kPropFaderLevel, kUnity);
            SetInt (*auxBus, kPropOutputDestination, outputChoice);
            const auto outputs = GetChildren (mixer, kOutput);

            // This route also feeds the headphones: the bus opens its HP2 send and the headphone
            // outputs take the cue mix as their source.
            if (route == LinePairRoute::auxBusAndCues)
            {
                SetFloat (*auxBus, kPropHP2SendLevel, kUnity);

                for (auto* output : outputs)
                    if (output->GetIntValue (kPropIOType) == kHeadphoneIOType)
                        SetInt (*output, kPropMixInSource, kMixInCueMix);
            }

            // A line output with its pad off is at the +4 setting.
            for (auto* output : outputs)
                if (output->GetIntValue (kPropIOType) == kLineIOType)
                    SetBool (*output, kPropPad, false);
        }
    }

    return true;
}

//==============================================================================
int FactoryTestSupport::FindAdatPair (const juce::String& word, bool entireWord)
{
    // The values are positions in adatPairs, so the words must keep the order of that table.
    // "adat2" is not listed and gives -1.
    return FindWord (word, { { "adat1", 0 }, { "adat3", 1 }, { "adat5", 2 }, { "adat7", 3 } }, -1, entireWord);
}

// Gives each input one of three roles by its hardware number: the digital input has its aux 1 send
// opened, the left input of the ADAT pair goes to the monitor mix, and the others are muted with
// their sends shut.
bool FactoryTestSupport::RouteDigitalAndAdat (CMxBase& mixer, int adatPair)
{
    auto* auxBus = FindFirstAuxBus (mixer);
    auto* monitor = FindMonitorOutput (mixer);

    // The range check guards the table access below, and a refusal comes before the first set.
    if (adatPair < 0 || adatPair >= (int) std::size (adatPairs) || auxBus == nullptr || monitor == nullptr)
        return false;

    // "adat3" is pair 1, which gives hardware input 14 and output code 18.
    const auto [adatHardwareInput, outputCode] = adatPairs[adatPair];

    for (auto* input : GetChildren (mixer, kInput))
    {
        const auto hardwareInput = input->GetIntValue (kPropFWSynchIn);

        for (const auto send : { kPropHP1SendLevel, kPropHP2SendLevel, kPropAux2SendLevel })
            SetFloat (*input, send, kOff);

        if (hardwareInput == kDigitalInput)
        {
            SetBool (*input, kPropStereo, true);
            SetBool (*input, kPropMute, true);
            SetBool (*input, kPropSolo, false);
            SetFloat (*input, kPropFaderLevel, kUnity);
            SetBool (*input, kPropPhaseInvert, false);
            SetFloat (*input, kPropAux1SendLevel, kUnity);
            SetFloat (*auxBus, kPropFaderLevel, kUnity);
            // The output code goes to the bus, not to the input: for "adat5" the bus gets 20.
            SetInt (*auxBus, kPropOutputDestination, outputCode);
        }
        else if (hardwareInput == adatHardwareInput)
        {
            SetBool (*input, kPropStereo, true);
            SetBool (*input, kPropMute, false);
            // With aux 1 shut, the ADAT signal does not go back out through the aux bus.
            SetFloat (*input, kPropAux1SendLevel, kOff);
            SetBool (*input, kPropSolo, false);
            SetFloat (*input, kPropFaderLevel, kUnity);
        }
        else
        {
            SetBool (*input, kPropMute, true);
            SetFloat (*input, kPropAux1SendLevel, kOff);
        }
    }

    // The monitor is set once, after the loop, as its settings do not depend on which inputs were
    // found.
    SetBool (*monitor, kPropCRToSPDIF, true);
    SetBool (*monitor, kPropMute, false);
    SetFloat (*monitor, kPropCRMonitorLevel, kUnity);
    return true;
}
