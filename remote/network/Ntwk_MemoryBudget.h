#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

/** One kind of memory that the connections of the process hold, bounded for all of them together: the input they
    received and that is not handled yet (unfinished messages, and whole ones waiting for the message thread), or
    the replies they have not taken yet.

    Each connection holds an Account of each kind and reports every change of what it holds. When a rise takes the
    total past the limit, the connections holding the most are dropped until the rest fits (a dropped connection
    gives back what it held once its reading thread has closed it), and an ERROR line on the standard error names
    each one. So many peers together cannot take the memory that the limit of each one allows it. Thread-safe. */
class Ntwk_MemoryBudget
{
public:
    /** What one connection holds of a budget. It stays as long as anything counted on it (messages on their way to
        the message thread hold it too), and gives back what it still holds when it goes. */
    class Account
    {
    public:
        explicit Account (Ntwk_MemoryBudget& budget);
        ~Account();

        /** Adds to (or, negative, takes from) what the account holds. */
        void change (std::ptrdiff_t delta) noexcept;

        /** What the account holds. */

        /** What is done to drop the connection (any thread; it must take no lock of the budget's), and the peer's
            name for the message that says so. Call clearDropAction before the connection goes. */
        void setDropAction (std::function<void()> action, const juce::String& peerName);
        /** From now on a drop does nothing. */
        void clearDropAction();

        /** Forgets an earlier drop, for a connection that starts again. */
        void resetDropped() noexcept { dropped = false; }

    private:
        friend class Ntwk_MemoryBudget;

        Ntwk_MemoryBudget& budget;
        std::atomic<size_t> held { 0 };
        std::atomic<bool> dropped { false }; // dropped, and what it holds is on its way back
        std::mutex actionLock;
        std::function<void()> dropAction;
        juce::String name;

        JUCE_DECLARE_NON_COPYABLE (Account)
    };

    /** Bytes an account already holds, given back when the ticket goes: what travels with work handed to another
        thread. */
    class Ticket
    {
    public:
        Ticket() = default;
        Ticket (std::shared_ptr<Account> account, size_t size) noexcept;
        Ticket (Ticket&& other) noexcept;
        Ticket& operator= (Ticket&& other) noexcept;
        ~Ticket();

    private:
        std::shared_ptr<Account> account;
        size_t size = 0;
    };

    /** A budget of the limit; what says it names the memory as what. */
    Ntwk_MemoryBudget (const char* what, size_t limit);

    /** The received input of every connection: unfinished messages, whole ones not handled yet, desk downloads. */
    static Ntwk_MemoryBudget& input();
    /** The replies of every connection that its peer has not taken yet. */
    static Ntwk_MemoryBudget& replies();

    static constexpr size_t defaultInputLimit = size_t (128) << 20;   ///< the limit of input()
    static constexpr size_t defaultRepliesLimit = size_t (128) << 20; ///< the limit of replies()

private:
    void add (Account& account);
    void remove (Account& account);
    void shed();

    const char* const what;
    std::atomic<size_t> total { 0 }, limit;
    std::mutex accountsLock;
    std::set<Account*> accounts;

    JUCE_DECLARE_NON_COPYABLE (Ntwk_MemoryBudget)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** What all accounts hold together. */
    size_t getTotal() const noexcept { return total.load(); }
    /** The limit. */
    size_t getLimit() const noexcept { return limit.load(); }
    /** Changes the limit (tests use small ones). */
    void setLimit (size_t newLimit) noexcept { limit = newLimit; }
};
