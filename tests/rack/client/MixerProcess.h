#pragma once

#include "MessagePump.h"
#include "SpawnedProcess.h"

#include "remote/network/Ntwk_NetworkID.h"

#include <juce_core/juce_core.h>

/** The mixer engine in a second process (the built test tool), listening on 127.0.0.1. */
class MixerProcess
{
public:
    explicit MixerProcess (const juce::File& folder)
        : portFile (folder.getChildFile ("mixer port"))
    {
    }
    ~MixerProcess() { stop(); }

    /** Starts it on a port (0: a free one) and waits until it listens; the port it took, or 0. This process's
        network ID is made first, so the other takes the same one from the settings file, as two processes of one
        user do. */
    int start (int port)
    {
        Ntwk_GetNetworkID();
        portFile.deleteFile();

        if (! process.start (
                juce::StringArray { KORVALA_TEST_MIXER_PROCESS, juce::String (port), portFile.getFullPathName() }))
            return 0;

        if (! pumpMessagesUntil ([&] { return portFile.existsAsFile() || ! process.isRunning(); }))
            return 0;

        return portFile.loadFileAsString().getIntValue();
    }

    void stop() { process.kill(); }

private:
    juce::File portFile;
    SpawnedProcess process;
};
