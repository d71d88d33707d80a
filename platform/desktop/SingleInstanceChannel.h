#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

/** Keeps one running instance per user and hands the command line of every later launch to it.

    The first instance holds a lock file and listens on a Unix socket, both in the runtime folder. A later launch
    finds the lock taken, connects, sends its arguments as a list (not re-joined into one text) and waits for the
    answer. The instance answers only peers of the same user (checked with the socket's peer credentials) and
    delivers each received argument list on the message thread. A later launch may also wait for the outcome of
    its arguments (a status and a line of text), which the instance sends once it has carried them out.
*/
class SingleInstanceChannel
{
    class Listener;

public:
    /** The outcome a waiting later launch receives, sent at most once. One dropped unsent ends the connection, which
        the later launch reads as no outcome. */
    class Outcome
    {
    public:
        ~Outcome();

        /** Sends the status and the text (cut at 64 KiB); later calls do nothing. */
        void send (int status, const juce::String& text);

    private:
        friend class SingleInstanceChannel::Listener;
        explicit Outcome (int connection);

        int fd;

        JUCE_DECLARE_NON_COPYABLE (Outcome)
    };

    /** Receives the argument list of a later launch, on the message thread, with the outcome to send when that
        launch waits for one (null otherwise). */
    using CommandLineCallback = std::function<void (const juce::StringArray&, std::shared_ptr<Outcome>)>;

    /** What a later launch that waited for the outcome received. */
    struct ReceivedOutcome
    {
        bool arrived = false; ///< false: the running instance ended the connection without one
        int status = 0;
        juce::String text;
    };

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

    /** Becomes the running instance when none runs; otherwise hands the arguments to the running one (and, given
        somewhere to put it, waits for their outcome). */
    Role start (const juce::StringArray& arguments, CommandLineCallback onCommandLine,
                ReceivedOutcome* outcome = nullptr);

    /** Tries to become the running instance; true when this process now is it and listens. */
    bool becomePrimary (CommandLineCallback onCommandLine);

    /** Sends the arguments to the running instance; true when it has answered that it took them. Given somewhere
        to put it, then waits, without a time limit, for their outcome or the end of the connection. */
    bool sendToPrimary (const juce::StringArray& arguments, int timeoutMs = 5000, ReceivedOutcome* outcome = nullptr);

    /** The longest argument list a peer may send, in bytes, and the most arguments. */
    static constexpr uint32_t maximumMessageBytes = 1 << 20;
    static constexpr uint32_t maximumArguments = 4096;

private:
    juce::File lockFile, socketFile;
    int lockHandle = -1;
    std::unique_ptr<Listener> listener;

    JUCE_DECLARE_NON_COPYABLE (SingleInstanceChannel)
};
