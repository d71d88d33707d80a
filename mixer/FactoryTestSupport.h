#pragma once

#include "model/CMxTypes.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <initializer_list>
#include <vector>

class CMxBase;

/** What the factory test commands and the "-test" interpreter share: the word matching of their operands, the
    lookups of a mixer's channels by hardware number and kind, and the signal routes they set up.

    Every setting goes through the typed setters with no flags, so it is clamped, dropped when unchanged, sent to
    the unit and notified like any other edit; settings on inputs are made in order of the input's index. The
    routes ignore the results of single sets: a channel that does not serve a setting (a pad on a digital input)
    keeps its value. Message thread only.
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

    /** Reads a number written in decimal (surrounding blanks allowed); false for other text and for values that
        are not finite. */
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
    /** How "connecttospdiftest" and "ConnectToSpdif" differ. */
    struct InputPairRoute
    {
        bool cue34SendsOff;         ///< the third and fourth headphone sends are set off as well
        bool preampSwitchesByClass; ///< phantom power, phase and low cut are cleared on the inputs with a preamp
                                    ///< rather than on hardware inputs 0 to 3
    };

    /** Sends the input pair on a left hardware input and the next one to the monitor mix, hard left and right at
        unity, mutes every other input, sets the sends off, the gains to 0 dB and the switches off, and mirrors
        the monitor mix to the digital output at unity. The mixer must have the monitor output. */
    static void RouteInputPairToDigitalOutput (CMxBase& mixer, CMxBase& monitor, int leftHardwareInput,
                                               InputPairRoute route);

    /** Where the digital input goes. */
    enum class DigitalInputTarget
    {
        linePair, ///< a line output pair, through the route's own line step
        hp1,      ///< the first headphone mix
        hp2,      ///< the second headphone mix
        monitor   ///< the monitor mix
    };

    /** The choices of an output word other than a line pair's output code (0 or more). */
    enum OutputChoice
    {
        kNoOutput = -1,
        kMonitorChoice = -2,
        kHP1Choice = -3,
        kHP2Choice = -4
    };

    /** The target of an output choice: a code of 0 or more selects a line pair. */
    static DigitalInputTarget GetDigitalInputTarget (int outputChoice);

    /** Sends the digital input (hardware input 8, linked as a pair) to one output and mutes every other input.
        The headphone targets need the first aux bus, the monitor target the monitor output; the line pair is set
        up by the caller's step, given the digital input. */
    static void RouteDigitalInput (CMxBase& mixer, DigitalInputTarget target,
                                   const std::function<void (CMxBase& digitalInput)>& linePairStep);

    /** Sends the digital input through the first aux bus to an output code and an ADAT input pair to the monitor
        mix, mirrored to the digital output. The mixer must have the first aux bus and the monitor output. */
    static void RouteDigitalAndAdat (CMxBase& mixer, CMxBase& auxBus, CMxBase& monitor, int adatHardwareInput,
                                     int outputCode);
};
