/*
 * Turns the words of the factory test commands into choices, properties and numbers, and sets a
 * mixer's channels for the routings under test. The word functions work on text alone. The routing
 * functions go through every input of the mixer, set the ones under test and mute the others, so
 * the result depends little on how the mixer stood before. Callers look up the channels they need
 * first, because settings already made are not undone.
 */
#include "mixer/FactoryTestSupport.h"

#include "mixer/CMxInput.h"

#include <cmath>

bool FactoryTestSupport::WordMatches (const juce::String& text, const juce::String& word)
{
    // An empty word names nothing, so it never matches.
    if (word.isEmpty())
        return false;

    // An index before the start or past the end counts as no word character, so the ends of the
    // text bound a word.
    const auto isWordCharacter = [&text] (int index)
    { return index >= 0 && index < text.length() && juce::CharacterFunctions::isLetterOrDigit (text[index]); };

    // The search goes on one character after a rejected hit, so a later one can still count: in
    // "xgain1 gain1" the hit at 1 fails because of the x, and the one at 7 matches.
    for (auto start = text.indexOfIgnoreCase (word); start >= 0; start = text.indexOfIgnoreCase (start + 1, word))
        if (! isWordCharacter (start - 1) && ! isWordCharacter (start + word.length()))
            return true;

    return false;
}

// The order of the list decides, not the order in the text: with "gain1" listed before "gain2",
// the text "gain2 gain1" gives the value of "gain1".
int FactoryTestSupport::MatchWord (const juce::String& text, std::initializer_list<Choice> choices, int fallback)
{
    for (const auto& choice : choices)
        if (WordMatches (text, choice.word))
            return choice.value;

    return fallback;
}

// Here the whole text must equal the word, apart from case, so "gain1 on" does not match "gain1".
int FactoryTestSupport::EqualWord (const juce::String& text, std::initializer_list<Choice> choices, int fallback)
{
    for (const auto& choice : choices)
        if (text.equalsIgnoreCase (choice.word))
            return choice.value;

    return fallback;
}

// Picks the property by a part of the word and then the input number by the full word. The tests
// run from top to bottom, so a text that holds both "gain" and "pad" is taken as gain.
FactoryTestSupport::InputControl FactoryTestSupport::FindInputControl (const juce::String& word, bool entireWord)
{
    const auto numbered = [&] (std::initializer_list<Choice> choices, int fallback)
    { return entireWord ? EqualWord (word, choices, fallback) : MatchWord (word, choices, fallback); };

    // The fallback serves as the fourth input: "gain4" gives 3, and so does a bare "gain" or
    // "gain9".
    if (word.containsIgnoreCase ("gain"))
        return { kPropGain, numbered ({ { "gain1", 0 }, { "gain2", 1 }, { "gain3", 2 } }, 3) };

    // The numbers are not continuous: "pad8" gives 7, "pad9" gives 12, "pad12" gives 15 and
    // "pad13" gives 20. Any other text with "pad" in it, "pad16" included, gives 23.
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

    // Callers can tell an unknown control by kNoProperty or by the input number -1.
    return { kNoProperty, -1 };
}

// Accepts a text only if all of it is one finite number. On failure the caller's number keeps its
// old value.
bool FactoryTestSupport::ParseNumber (const juce::String& text, double& number)
{
    const auto trimmed = text.trim();

    // This filter keeps out words such as "inf" and "nan", which hold letters other than e.
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789+-.eE"))
        return false;

    auto position = trimmed.getCharPointer();
    const auto value = juce::CharacterFunctions::readDoubleValue (position);

    // The filter lets "1-2" through, but reading stops at the minus sign, and the characters left
    // over refuse it.
    if (! position.isEmpty() || ! std::isfinite (value))
        return false;

    number = value;
    return true;
}

//==============================================================================
std::vector<CMxBase*> FactoryTestSupport::GetChildren (CMxBase& parent, int objectType)
{
    // Collects the children in index order and leaves out null ones, so callers can use each
    // pointer without a test. The list does not own them.
    std::vector<CMxBase*> found;

    for (int i = 0, n = parent.NumChildrenOfType (objectType); i < n; ++i)
        if (auto* child = parent.CMxBase::FindChild (objectType, i))
            found.push_back (child);

    return found;
}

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

// The match is on the hardware input property, which can differ from the input's index among the
// children. The first match wins.
CMxBase* FactoryTestSupport::FindInputOnHardwareInput (CMxBase& mixer, int hardwareInput)
{
    for (auto* input : GetChildren (mixer, kInput))
        if (input->GetIntValue (kPropFWSynchIn) == hardwareInput)
            return input;

    return nullptr;
}

//==============================================================================
void FactoryTestSupport::RouteInputPairToDigitalOutput (CMxBase& mixer, CMxBase& monitor, int leftHardwareInput,
                                                        InputPairRoute route)
{
    // Every input is visited, so those outside the pair are muted and lose their sends too.
    for (auto* input : GetChildren (mixer, kInput))
    {
        const auto hardwareInput = input->GetIntValue (kPropFWSynchIn);
        // The pair is handled as two single channels with opposite pans, so stereo goes off.
        input->SetBoolValue (kPropStereo, false, 0);

        for (const auto send : { kPropAux1SendLevel, kPropAux2SendLevel, kPropHP1SendLevel, kPropHP2SendLevel })
            input->SetFloatValue (send, kOff, 0);

        // The sends to cues 3 and 4 are left as they are unless the route asks for them.
        if (route.cue34SendsOff)
            for (const auto send : { kPropHP3SendLevel, kPropHP4SendLevel })
                input->SetFloatValue (send, kOff, 0);

        // With a left input of 12, hardware input 12 is panned to -1 and 13 to 1. Inputs outside
        // the pair keep their pan and fader and are only muted.
        if (hardwareInput == leftHardwareInput || hardwareInput == leftHardwareInput + 1)
        {
            input->SetFloatValue (kPropCRPanPosition, hardwareInput == leftHardwareInput ? -1.0f : 1.0f, 0);
            input->SetFloatValue (kPropFaderLevel, kUnity, 0);
            input->SetBoolValue (kPropMute, false, 0);
        }
        else
        {
            input->SetBoolValue (kPropMute, true, 0);
        }

        input->SetBoolValue (kPropSolo, false, 0);
        input->SetFloatValue (kPropGain, 0.0f, 0);
        input->SetBoolValue (kPropPad, false, 0);

        auto* channel = dynamic_cast<CMxInput*> (input);
        // The preamp is found either by asking the channel object, where an input that is no
        // CMxInput counts as having none, or by the fixed hardware inputs 0 to 3. Other inputs
        // keep their phantom, phase and low cut settings.
        const bool preampSwitches = route.preampSwitchesByClass ? channel != nullptr && channel->HasPreamp()
                                                                : hardwareInput >= 0 && hardwareInput <= 3;

        if (preampSwitches)
        {
            input->SetBoolValue (kProp48VEnable, false, 0);
            input->SetBoolValue (kPropPhaseInvert, false, 0);
            input->SetBoolValue (kPropLowCut, false, 0);
        }
    }

    // The pair reaches the digital output through the monitor, so its S/PDIF switch and level are
    // set as well.
    monitor.SetBoolValue (kPropCRToSPDIF, true, 0);
    monitor.SetFloatValue (kPropCRMonitorLevel, kUnity, 0);
}

FactoryTestSupport::DigitalInputTarget FactoryTestSupport::GetDigitalInputTarget (int outputChoice)
{
    switch (outputChoice)
    {
        case kMonitorChoice: return DigitalInputTarget::monitor;
        case kHP1Choice: return DigitalInputTarget::hp1;
        case kHP2Choice: return DigitalInputTarget::hp2;
        // Every other number counts as a line pair, so a caller must rule out an unknown choice
        // beforehand.
        default: return DigitalInputTarget::linePair;
    }
}

void FactoryTestSupport::RouteDigitalInput (CMxBase& mixer, DigitalInputTarget target,
                                            const std::function<void (CMxBase& digitalInput)>& linePairStep)
{
    for (auto* input : GetChildren (mixer, kInput))
    {
        // These sends go off on every input first; the target's case below then raises the one it
        // needs.
        for (const auto send : { kPropHP1SendLevel, kPropHP2SendLevel, kPropAux2SendLevel })
            input->SetFloatValue (send, kOff, 0);

        // Hardware input 8 is the digital input here. The others are muted, lose their aux 1 send
        // and skip the rest.
        if (input->GetIntValue (kPropFWSynchIn) != 8)
        {
            input->SetBoolValue (kPropMute, true, 0);
            input->SetFloatValue (kPropAux1SendLevel, kOff, 0);
            continue;
        }

        input->SetBoolValue (kPropStereo, true, 0);
        input->SetBoolValue (kPropMute, false, 0);
        input->SetBoolValue (kPropSolo, false, 0);
        input->SetFloatValue (kPropFaderLevel, kUnity, 0);
        input->SetBoolValue (kPropPhaseInvert, false, 0);

        // The aux 1 send of the digital input is not touched before this point, so it keeps its
        // level unless linePairStep sets it.
        switch (target)
        {
            // The step runs inside the loop, after the common settings, so it can override them.
            // It is not called when no input is on hardware input 8.
            case DigitalInputTarget::linePair: linePairStep (*input); break;

            case DigitalInputTarget::hp1:
            case DigitalInputTarget::hp2:
                // Both sends are written, one of them off: for hp2, HP1 gets kOff and HP2 gets
                // kUnity.
                input->SetFloatValue (kPropHP1SendLevel, target == DigitalInputTarget::hp1 ? kUnity : kOff, 0);
                input->SetFloatValue (kPropHP2SendLevel, target == DigitalInputTarget::hp2 ? kUnity : kOff, 0);

                // The aux bus's own HP1 send goes off, so that the cue is not fed by the bus as
                // well.
                if (auto* auxBus = FindFirstAuxBus (mixer))
                    auxBus->SetFloatValue (kPropHP1SendLevel, kOff, 0);

                break;

            case DigitalInputTarget::monitor:
                // A missing monitor is passed over without a report, so callers that need one
                // check for it first.
                if (auto* monitor = FindMonitorOutput (mixer))
                {
                    monitor->SetBoolValue (kPropMute, false, 0);
                    monitor->SetFloatValue (kPropCRMonitorLevel, kUnity, 0);
                }

                break;
        }
    }
}

void FactoryTestSupport::RouteDigitalAndAdat (CMxBase& mixer, CMxBase& auxBus, CMxBase& monitor, int adatHardwareInput,
                                              int outputCode)
{
    for (auto* input : GetChildren (mixer, kInput))
    {
        const auto hardwareInput = input->GetIntValue (kPropFWSynchIn);

        for (const auto send : { kPropHP1SendLevel, kPropHP2SendLevel, kPropAux2SendLevel })
            input->SetFloatValue (send, kOff, 0);

        // The digital input is muted, and its path is the aux 1 send at unity into the aux bus,
        // whose destination is outputCode. This branch comes first, so it would also win if
        // adatHardwareInput were 8.
        if (hardwareInput == 8)
        {
            input->SetBoolValue (kPropStereo, true, 0);
            input->SetBoolValue (kPropMute, true, 0);
            input->SetBoolValue (kPropSolo, false, 0);
            input->SetFloatValue (kPropFaderLevel, kUnity, 0);
            input->SetBoolValue (kPropPhaseInvert, false, 0);
            input->SetFloatValue (kPropAux1SendLevel, kUnity, 0);
            auxBus.SetFloatValue (kPropFaderLevel, kUnity, 0);
            auxBus.SetIntValue (kPropOutputDestination, outputCode, 0);
        }
        else if (hardwareInput == adatHardwareInput)
        {
            input->SetBoolValue (kPropStereo, true, 0);
            input->SetBoolValue (kPropMute, false, 0);
            input->SetFloatValue (kPropAux1SendLevel, kOff, 0);
            input->SetBoolValue (kPropSolo, false, 0);
            input->SetFloatValue (kPropFaderLevel, kUnity, 0);
        }
        else
        {
            input->SetBoolValue (kPropMute, true, 0);
            input->SetFloatValue (kPropAux1SendLevel, kOff, 0);
        }
    }

    // The ADAT signal leaves through the monitor, which is unmuted, set to unity and switched to
    // S/PDIF.
    monitor.SetBoolValue (kPropCRToSPDIF, true, 0);
    monitor.SetBoolValue (kPropMute, false, 0);
    monitor.SetFloatValue (kPropCRMonitorLevel, kUnity, 0);
}
