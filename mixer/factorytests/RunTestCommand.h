#pragma once

#include <juce_core/juce_core.h>

/** The hardware test interpreter of the command line "-test", with which a production test tool drives the first
    unit of the running mixer (the root's mixer at index 0).

    Word 0 is "-test", word 1 the command, the words after it its operands; command and operand words are
    compared whole, ignoring case. The commands:
    - "Clock" source rate: the root's clock source ("word", "adat", "spdif", any other word internal) and then its
      sample rate ("44", "48", "88", "96", "176", "192", any other word 48 kHz);
    - "ConnectToSpdif" "in1"|"in3"|"in5"|"in7": that input pair to the monitor mix, mirrored to the digital
      output;
    - "ConnectFromSpdif" "out1"|"out3"|"out5"|"out7"|"CR"|"HP1"|"HP2": the digital input to one output;
    - "ConnectFromAndToSpdif" "adat1"|"adat3"|"adat5"|"adat7": the digital input to that ADAT output pair and the
      ADAT input pair to the digital output;
    - "SetParam" control setting: one control, as the posted "setparamtest" names them ("outref1" to "outref8" of
      line outputs only);
    - "SetLEDMode" mode: one identify-LED mode to the unit;
    - "GetParams" path: writes the unit's settings into the file, one "key value" line each, in the words
      "Clock" and "SetParam" take back;
    - "GetParams" "GetClockLockState" path: writes the single line "GetClockLockState 1 " or "... 0 ".
    A path is absolute ("/..." or "~/..." for the user's home folder), optionally in quotation marks; the file is
    replaced as a whole, through a temporary file in its folder.

    True when the command was carried out. False, with nothing changed, without a running mixer, for too few
    words, a command or operand outside its list, a relative path, or a mixer without the output or aux bus the
    command addresses; false also when the root or a channel refuses the one setting of "Clock" or "SetParam", or
    the file cannot be written. A command not carried out puts the reason into whyNot, when given. Message thread
    only.
*/
bool RunTestCommand (juce::StringArray words, juce::String* whyNot = nullptr);

/** True when word 1 of a "-test" line names one of the commands above; otherwise false, with the reason (no
    command, or the word and the commands there are) in whyNot when given. Needs no mixer, so a launch can refuse a
    line that could never be carried out before anything starts. */
bool IsTestCommand (const juce::StringArray& words, juce::String* whyNot = nullptr);
