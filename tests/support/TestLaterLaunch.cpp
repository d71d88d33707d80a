// A later launch of a program in a process of its own, for the tests of the single-instance channel: it hands its
// arguments to the running instance and prints what happened, one word a line.
//
//   korvala_test_later_launch [--folder F] [--as-user UID] start|send|wait NAME [ARGUMENTS...]
//
// start: the channel's start, printing the role (primary, handedOver, failed). send: sendToPrimary, printing
// taken or refused. wait: the same, then waiting for the outcome and printing "outcome STATUS TEXT" or
// "no outcome". --folder keeps the channel's files in F; --as-user first becomes that user (group nogroup), which
// needs root.
#include "platform/desktop/SingleInstanceChannel.h"
#include "platform/paths/Paths.h"

#include <iostream>
#include <unistd.h>

int main (int argc, char** argv)
{
    juce::StringArray words;

    for (int i = 1; i < argc; ++i)
        words.add (juce::String::fromUTF8 (argv[i]));

    juce::File folder;

    for (;;)
    {
        if (words[0] == "--folder" && words.size() > 1)
            folder = juce::File (words[1]);
        else if (words[0] == "--as-user" && words.size() > 1)
        {
            if (::setgid (65534) != 0 || ::setuid ((uid_t) words[1].getIntValue()) != 0)
                return 2;
        }
        else
            break;

        words.removeRange (0, 2);
    }

    if (words.size() < 2)
        return 2;

    const auto action = words[0];
    SingleInstanceChannel channel (words[1], folder == juce::File() ? Paths::getRuntimeFolder() : folder);
    const auto arguments = juce::StringArray (words.begin() + 2, words.size() - 2);

    if (action == "start")
    {
        const auto role = channel.start (arguments, {});
        std::cout << (role == SingleInstanceChannel::Role::primary      ? "primary"
                      : role == SingleInstanceChannel::Role::handedOver ? "handedOver"
                                                                        : "failed")
                  << std::endl;
        return 0;
    }

    if (action != "send" && action != "wait")
        return 2;

    SingleInstanceChannel::ReceivedOutcome outcome;
    const auto taken = channel.sendToPrimary (arguments, 5000, action == "wait" ? &outcome : nullptr);
    std::cout << (taken ? "taken" : "refused") << std::endl;

    if (taken && action == "wait")
    {
        if (outcome.arrived)
            std::cout << "outcome " << outcome.status << " " << outcome.text.toRawUTF8() << std::endl;
        else
            std::cout << "no outcome" << std::endl;
    }

    return 0;
}
