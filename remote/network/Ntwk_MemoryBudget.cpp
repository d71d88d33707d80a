/*
 * Counts the bytes connections hold against one limit and picks which to drop when they exceed it.
 * Changes go through an account, which adjusts its own figure and the budget's total; a rise that
 * leaves the total above the limit starts the shedding pass. That pass holds the accounts lock and
 * takes each chosen account's action lock inside it, so the order is accounts first, action
 * second. Tickets carry bytes already counted and return them through the same change path when
 * destroyed or overwritten.
 */
#include "Ntwk_MemoryBudget.h"

#include "platform/log/ProgramLog.h"

#include <algorithm>
#include <utility>

Ntwk_MemoryBudget::Ntwk_MemoryBudget (const char* whatItHolds, size_t maximum)
    : what (whatItHolds)
    , limit (maximum)
{
}

Ntwk_MemoryBudget& Ntwk_MemoryBudget::input()
{
    static Ntwk_MemoryBudget budget ("unhandled input", defaultInputLimit);
    return budget;
}

Ntwk_MemoryBudget& Ntwk_MemoryBudget::replies()
{
    static Ntwk_MemoryBudget budget ("unsent replies", defaultRepliesLimit);
    return budget;
}

void Ntwk_MemoryBudget::add (Account& account)
{
    const std::lock_guard<std::mutex> lock (accountsLock);
    accounts.insert (&account);
}

void Ntwk_MemoryBudget::remove (Account& account)
{
    const std::lock_guard<std::mutex> lock (accountsLock);
    accounts.erase (&account);
}

// Drops the connections that hold the most until what the others hold fits the limit; those dropped earlier whose
// memory has not come back yet count as gone. The drops are asked for under the locks, so that no account or
// connection goes meanwhile (an action only marks its connection and wakes its reading thread), and said after.
void Ntwk_MemoryBudget::shed()
{
    juce::StringArray dropped;
    {
        const std::lock_guard<std::mutex> lock (accountsLock);
        size_t kept = 0;

        // Summed afresh because the total still includes what dropped accounts have yet to give
        // back.
        for (auto* account : accounts)
            if (! account->dropped)
                kept += account->held.load();

        // With a limit of 100 and accounts of 60, 50 and 30, the sum 140 loses the 60 and the loop
        // ends at 80.
        while (kept > limit.load())
        {
            Account* most = nullptr;

            for (auto* account : accounts)
                if (! account->dropped && account->held.load() > (most != nullptr ? most->held.load() : 0))
                    most = account;

            if (most == nullptr)
                break;

            const auto held = most->held.load();
            most->dropped = true;
            // Held amounts change without the accounts lock, so this one may have grown past the
            // sum; the cap keeps the subtraction from wrapping below zero.
            kept -= std::min (kept, held);

            const std::lock_guard<std::mutex> actionGuard (most->actionLock);
            dropped.add (most->name + " (" + juce::File::descriptionOfSizeInBytes ((juce::int64) held) + ")");

            if (most->dropAction)
                most->dropAction();
        }
    }

    for (const auto& peer : dropped)
        ProgramLog::error ("ERROR: The " + juce::String (what) + " of all network peers went over "
                           + juce::File::descriptionOfSizeInBytes ((juce::int64) limit.load())
                           + ": dropping the peer that holds the most, " + peer);
}

//==============================================================================
Ntwk_MemoryBudget::Account::Account (Ntwk_MemoryBudget& owner)
    : budget (owner)
{
    budget.add (*this);
}

Ntwk_MemoryBudget::Account::~Account()
{
    budget.remove (*this);
    budget.total -= held.load();
}

void Ntwk_MemoryBudget::Account::change (std::ptrdiff_t delta) noexcept
{
    if (delta == 0)
        return;

    // A negative delta wraps when made unsigned, and the modular addition then subtracts: 300 held
    // with -100 gives 200.
    held += (size_t) delta;
    const auto now = budget.total += (size_t) delta;

    if (delta > 0 && now > budget.limit.load())
        budget.shed();
}

void Ntwk_MemoryBudget::Account::setDropAction (std::function<void()> action, const juce::String& peerName)
{
    const std::lock_guard<std::mutex> lock (actionLock);
    dropAction = std::move (action);
    name = peerName;
}

void Ntwk_MemoryBudget::Account::clearDropAction()
{
    // Taking the lock waits for a drop action already running, so none runs after this returns
    // until another is set.
    const std::lock_guard<std::mutex> lock (actionLock);
    dropAction = nullptr;
}

//==============================================================================
Ntwk_MemoryBudget::Ticket::Ticket (std::shared_ptr<Account> holder, size_t bytes) noexcept
    : account (std::move (holder))
    , size (bytes)
{
}

// Emptying the source leaves the bytes with one ticket, so they are given back once.
Ntwk_MemoryBudget::Ticket::Ticket (Ticket&& other) noexcept
    : account (std::move (other.account))
    , size (std::exchange (other.size, 0))
{
}

Ntwk_MemoryBudget::Ticket& Ntwk_MemoryBudget::Ticket::operator= (Ticket&& other) noexcept
{
    if (this != &other)
    {
        if (account != nullptr)
            account->change (-(std::ptrdiff_t) size);

        account = std::move (other.account);
        size = std::exchange (other.size, 0);
    }

    return *this;
}

Ntwk_MemoryBudget::Ticket::~Ticket()
{
    if (account != nullptr)
        account->change (-(std::ptrdiff_t) size);
}
