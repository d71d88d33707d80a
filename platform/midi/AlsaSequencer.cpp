/*
 * Probes the sequencer by opening and closing it once, and remembers the answer in a
 * function-local static.
 */
#include "AlsaSequencer.h"

#include "platform/log/ProgramLog.h"

#include <alsa/asoundlib.h>

namespace
{
void quiet (const char*, int, const char*, int, const char*, ...) {}
} // namespace

bool AlsaSequencer::isAvailable()
{
    static const bool available = []
    {
        // Installed before the open so that a failure prints nothing; it then stays in place,
        // while success restores ALSA's default handler with nullptr.
        snd_lib_error_set_handler (quiet);
        snd_seq_t* sequencer = nullptr;
        const auto result = snd_seq_open (&sequencer, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);

        if (result >= 0)
        {
            snd_seq_close (sequencer);
            snd_lib_error_set_handler (nullptr);
            return true;
        }

        ProgramLog::trace (juce::String ("***** MIDI input is off: the ALSA sequencer cannot be opened (")
                           + snd_strerror (result) + ")");
        return false;
    }();

    return available;
}
