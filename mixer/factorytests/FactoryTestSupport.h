#pragma once

#include "model/CMxTypes.h"

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <vector>

class CMxBase;

/** What the factory test commands and the "-test" interpreter share: the word matching of their operands, the
    lookups of a mixer's channels by hardware number and kind, and the signal routes they set up.

    Every setting goes through the typed setters with no flags, so it is clamped, dropped when unchanged, sent to
    the unit and notified like any other edit; settings on inputs are made in order of the input's index. The
    routes ignore the results of single sets (SetBool, SetInt, SetFloat): a channel that does not serve a setting
    (a pad on a digital input) keeps its value. Message thread only.
*/
class FactoryTestSupport
{
public:
    /** The level of a send or fader that is off. */
    static constexpr float kOff = -144.0f;

    /** Unity gain. */
    static constexpr float kUnity = 0.0f;

    /** A word and the number it selects. */
    struct Choice
    {
        const char* word;
        int value;
    };

    //==============================================================================
    /** True when the text holds the word, ignoring case, with no letter or digit directly before or after it. */
    static bool WordMatches (const juce::String& text, const juce::String& word);

    /** The value of the first choice (in the listed order) whose word matches the text as a whole word; the
        fallback when none does. */
    static int MatchWord (const juce::String& text, std::initializer_list<Choice> choices, int fallback);

    /** The value of the first choice whose word equals the text, ignoring case; the fallback when none does. */
    static int EqualWord (const juce::String& text, std::initializer_list<Choice> choices, int fallback);

    /** The text equals the word, ignoring case, for the entire word; else WordMatches. */
    static bool WordSelects (const juce::String& text, const juce::String& word, bool entireWord);

    /** EqualWord for the entire word, else MatchWord. */
    static int FindWord (const juce::String& text, std::initializer_list<Choice> choices, int fallback,
                         bool entireWord);

    /** An input setting a test names: its property (kNoProperty when no row applies) and the hardware input
        its numbered word selects. */
    struct InputControl
    {
        int propertyId;
        int hardwareInput;
    };

    /** The input-control row whose stem the word holds ("gain", "pad", "impedance", "lowcut", "phantom",
        "micline", tried in that order) and the hardware input of its numbered word ("pad9" is input 12),
        matched as a whole word (posted tests) or as the entire word (the "-test" words); a word of the row that
        is not listed selects the row's fallback input. */
    static InputControl FindInputControl (const juce::String& word, bool entireWord);

    /** Reads a whole JSON number (NumberText), surrounding blanks allowed; false for other text, a prefix of a
        number included, and for numbers beyond the range of double. */
    static bool ParseNumber (const juce::String& text, double& number);

    //==============================================================================
    /** The children of one object type, in index order. */
    static std::vector<CMxBase*> GetChildren (CMxBase& parent, int objectType);

    /** The first output of the mixer with an I/O type; null when none. */
    static CMxBase* FindOutputOfType (CMxBase& mixer, int ioType);

    /** The monitor output: the first output of I/O type 6; null when none. */
    static CMxBase* FindMonitorOutput (CMxBase& mixer) { return FindOutputOfType (mixer, kMonitorIOType); }

    /** The mixer's aux bus at index 0; null when none. */
    static CMxBase* FindFirstAuxBus (CMxBase& mixer);

    /** The first input whose hardware input (kPropFWSynchIn) is the number; null when none. */
    static CMxBase* FindInputOnHardwareInput (CMxBase& mixer, int hardwareInput);

    //==============================================================================
    /** One setting of a route, through the typed setter with no flags. Its result is not looked at: a channel
        that does not serve the setting keeps its value and the route goes on. */
    static void SetBool (CMxBase& object, int propertyId, bool value);
    static void SetInt (CMxBase& object, int propertyId, int32_t value);
    static void SetFloat (CMxBase& object, int propertyId, float value);

    //==============================================================================
    /** The code (kPropImpedance) of a preamp impedance in ohms: 150, 300, 600, 2400 and 9200 ohms are codes 0 to
        4; -1 for any other number. */
    static int GetImpedanceCode (double ohms);

    /** The impedance in ohms of an impedance code; a code outside the list reads as the highest, 9200 ohms. */
    static int GetImpedanceOhms (int code);

    //==============================================================================
    /** The hardware input of the digital input, the left side of its pair. */
    static constexpr int kDigitalInput = 8;

    /** How "connecttospdiftest" and "ConnectToSpdif" differ. */
    struct InputPairRoute
    {
        bool cue34SendsOff;         ///< the third and fourth headphone sends are set off as well
        bool preampSwitchesByClass; ///< phantom power, phase and low cut are cleared on the inputs with a preamp
                                    ///< rather than on hardware inputs 0 to 3
    };

    /** The left hardware input of an input-pair word: "in1", "in3", "in5" and "in7" select inputs 0, 2, 4 and 6;
        with the ADAT pairs also "in9" to "in15", inputs 12, 14, 20 and 22. -1 for none. Matched as a whole word
        or as the entire word. */
    static int FindInputPair (const juce::String& word, bool withAdatPairs, bool entireWord);

    /** Sends the input pair on a left hardware input and the next one to the monitor mix, hard left and right at
        unity, mutes every other input, sets the sends off, the gains to 0 dB and the switches off, and mirrors
        the monitor mix to the digital output at unity. False, with nothing set, for a left input of -1 or a mixer
        without the monitor output. */
    static bool RouteInputPairToDigitalOutput (CMxBase& mixer, int leftHardwareInput, InputPairRoute route);

    /** The choices of an output word other than a line pair's output code (0 or more). */
    enum OutputChoice
    {
        kNoOutput = -1,
        kMonitorChoice = -2,
        kHP1Choice = -3,
        kHP2Choice = -4
    };

    /** The output choice of a word: "out1", "out3", "out5" and "out7" select the line pairs of output codes 8 to
        14, with all line pairs also "out9" to "out15" (codes 16 to 22); "CR", "HP1" and "HP2" their choices;
        kNoOutput for none. Matched as a whole word or as the entire word. */
    static int FindOutputChoice (const juce::String& word, bool allLinePairs, bool entireWord);

    /** How the digital input reaches a line output pair. */
    enum class LinePairRoute
    {
        auxBus,        ///< aux 1 and the first aux bus, whose destination is the pair; line outputs go to +4 dBu
        auxBusAndCues, ///< as auxBus, and the aux bus also feeds the second headphone mix, which every headphone
                       ///< output then plays
        firstCueMix    ///< the first headphone send: the mixer's first output and the cue output on hardware
                       ///< output 2 take the pair as destination
    };

    /** Sends the digital input (linked as a pair) to an output choice and mutes every other input: a line pair
        through the route, "HP1" and "HP2" through the digital input's own headphone send (the first aux bus's
        first headphone send off), "CR" through the monitor mix. False, with nothing set, for kNoOutput or a
        mixer without the channel the choice needs: the monitor output for "CR", the mixer's first output for a
        line pair through the first cue mix, else the first aux bus. */
    static bool RouteDigitalInput (CMxBase& mixer, int outputChoice, LinePairRoute route);

    /** The ADAT pair of a word: "adat1", "adat3", "adat5" and "adat7" are pairs 0 to 3; -1 for none. Matched as
        a whole word or as the entire word. */
    static int FindAdatPair (const juce::String& word, bool entireWord);

    /** Sends the digital input through the first aux bus to the ADAT output pair of the same number and the
        ADAT input pair to the monitor mix, mirrored to the digital output. False, with nothing set, for pair -1
        or a mixer without the first aux bus or the monitor output. */
    static bool RouteDigitalAndAdat (CMxBase& mixer, int adatPair);
};
