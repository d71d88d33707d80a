#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

/** Keeps one running instance per user and hands the command line of every later launch to it.

    The first instance holds a lock file and listens on a Unix socket, both in the runtime folder. A later launch
    finds the lock taken, connects, sends its arguments as a list (not re-joined into one text) and waits for the
    answer. The instance answers only peers of the same user (checked with the socket's peer credentials) and
    delivers each received argument list on the message thread.
*/
class SingleInstanceChannel
{
public:
    /** Receives the argument list of a later launch, on the message thread. */
    using CommandLineCallback = std::function<void (const juce::StringArray&)>;

    enum class Role
    {
        primary,    ///< this process is the running instance and listens
        handedOver, ///< another instance runs and has taken the arguments: this process should end
        failed      ///< another instance holds the lock but could not be reached
    };

    /** A channel named for the application ("<name>.lock" and "<name>.socket" in the runtime folder). */
    explicit SingleInstanceChannel (const juce::String& applicationName);

    /** A channel with its files in the given folder. */
    SingleInstanceChannel (const juce::String& applicationName, const juce::File& folder);

    ~SingleInstanceChannel();

    /** Becomes the running instance when none runs; otherwise hands the arguments to the running one. */
    Role start (const juce::StringArray& arguments, CommandLineCallback onCommandLine);

    /** Tries to become the running instance; true when this process now is it and listens. */
    bool becomePrimary (CommandLineCallback onCommandLine);

    /** Sends the arguments to the running instance; true when it has answered that it took them. */
    bool sendToPrimary (const juce::StringArray& arguments, int timeoutMs = 5000);

    /** The longest argument list a peer may send, in bytes, and the most arguments. */
    static constexpr uint32_t maximumMessageBytes = 1 << 20;
    static constexpr uint32_t maximumArguments = 4096;

private:
    class Listener;

    juce::File lockFile, socketFile;
    int lockHandle = -1;
    std::unique_ptr<Listener> listener;

    JUCE_DECLARE_NON_COPYABLE (SingleInstanceChannel)
};
