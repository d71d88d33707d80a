#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <utility>
#include <vector>

/** The default mixer of a mixer template as data: which root and mixer settings its session holds and its runs
    of like channels. The built-in default session text of each template is generated from it, so the text and
    the tables that describe the models cannot drift apart.
*/
class MixerTemplateLayout
{
public:
    /** The kinds of channel, each with its own set of properties in the default session. */
    enum class ChannelKind
    {
        preampInput,      ///< analog input with a mic preamp
        lineInput,        ///< analog line input
        plainInput,       ///< ADAT or virtual input
        digitalPairInput, ///< S/PDIF or AES/EBU input of a stereo pair, panned hard left and right
        madiInput,        ///< MADI input
        auxBus,           ///< aux bus
        lineOutput,       ///< digital output
        analogOutput,     ///< analog output (with a pad)
        headphoneOutput,  ///< stereo headphone, cue or line output with a mix-in source
        monitorOutput     ///< the control-room monitor output
    };

    /** What a template's inputs and aux buses hold as insert slots. */
    enum class InsertSlots
    {
        none,            ///< no effect objects
        powerOnly,       ///< four effects per input and aux bus, each with kPropPower 0
        emptyInsertState ///< eight effects per input, each with an empty "insert_effect" (version 1)
    };

    /** A run of like channels: consecutive relative indexes, names numbered from a first number. */
    struct ChannelRun
    {
        ChannelKind kind;
        juce::String name;          ///< base name ("ANALOG"); the whole name of a single unnumbered channel
        bool numbered;              ///< names are the base name, a blank and the channel's number
        int firstNumber;            ///< the number of the first channel's name
        int firstRelativeIndex;     ///< the relative index of the first channel among its object type
        int ioType;                 ///< kPropIOType (inputs and outputs)
        std::vector<int> channels;  ///< kPropFWSynchIn of inputs and aux buses, kPropSynchOut of outputs
        std::vector<int> channels2; ///< kPropSynchOut2 of stereo outputs (empty: -1)
        bool headphones34 = false;  ///< carries the third and fourth headphone mixes
    };

    /** One property of the default session: its id and its value as session text. */
    using PropertyValue = std::pair<int, juce::String>;

    //==============================================================================
    int mixerTypeId = 0;                     ///< the mixer's kPropMixerTypeId
    bool rootConverterMode = false;          ///< the root holds kPropConverterMode
    bool mixerTosLinkType = false;           ///< the mixer holds kPropTOSLINKType 2
    bool inputMixControls = true;            ///< inputs hold monitor pans, fader, sends and bypasses
    bool effectPowers = false;               ///< inputs and aux buses hold kPropEffect1Power to kPropEffect4Power
    bool auxOutputDestination = true;        ///< aux buses hold kPropOutputDestination
    bool headphoneOutputDestination = false; ///< headphone outputs hold kPropOutputDestination
    InsertSlots insertSlots = InsertSlots::none;
    std::vector<ChannelRun> runs; ///< inputs, then aux buses, then outputs

    //==============================================================================
    /** The object type of a channel kind: kInput, kAuxBus or kOutput. */
    static int GetObjectType (ChannelKind kind) noexcept;

    /** The properties of the root, in session order. */
    std::vector<PropertyValue> GetRootProperties() const;

    /** The properties of the mixer, in session order. */
    std::vector<PropertyValue> GetMixerProperties() const;

    /** The properties of the channel at a position (from 0) in a run, in session order. */
    std::vector<PropertyValue> GetChannelProperties (const ChannelRun& run, int position) const;

    /** The complete default session document. */
    std::unique_ptr<juce::XmlElement> CreateSessionDocument() const;

    /** The default session as text: an XML declaration naming UTF-8, then the document. */
    juce::String CreateSessionText() const;
};
