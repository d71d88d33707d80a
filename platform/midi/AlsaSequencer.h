#pragma once

/** Whether the ALSA sequencer, through which MIDI input arrives, can be opened here. Without it MIDI input is off:
    the first call says so once, in the program's own words, and keeps ALSA's own error lines about it quiet (the
    framework's MIDI code would otherwise print one at every attempt to list or open a port). Message thread. */
class AlsaSequencer
{
public:
    /** Tries to open the sequencer on the first call only; the answer stays for the process. */
    static bool isAvailable();
};
