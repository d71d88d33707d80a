#pragma once

#include <juce_events/juce_events.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

/** Who waits for what: the actions handed to the model while it cannot take them (a load runs, or a prompt is open
    for an action that may replace the session or ask the user itself), each kept until it may run or is dropped.

    Each action has an owner (a peer's connection, or the program itself): the actions of one owner run in the order
    they came, and none waits for another owner's. An action waits only while it is still the action its owner asked
    for: once its owner has gone, or the session it was asked against was replaced or reloaded meanwhile (by anyone
    but its own owner), or, for an action that records the mix, the mix changed meanwhile, it is dropped unrun and
    told why. A peer holds at most kMostPerOwner actions: a further one with the same key as its last replaces that
    one (a repeated recall of one snapshot counts once), any other is refused at once, told that the mixer is busy.
    The program's own work (no owner) never goes stale and is never refused.

    Held actions are let go in slices of at most kSliceMs, so the message loop serves everything else between them.
    Destroying the object (the run's end) drops what still waits. Message thread only.
*/
class HeldWork : private juce::Timer
{
public:
    /** Who handed an action in: an owner that was given and has since expired has gone. Empty: the program. */
    using Owner = std::weak_ptr<const void>;

    static constexpr int kMostPerOwner = 4;
    static constexpr double kSliceMs = 20.0;

    /** One action and what its owner is told of it. */
    struct Action
    {
        std::function<void()> run;
        /** Told once, with the reason, when the action will not run (dropped or refused). May be empty. */
        std::function<void (const juce::String& why)> dropped;
        /** Told, with what it waits on, when the action starts to wait instead of running at once. May be empty. */
        std::function<void (const juce::String& waitsFor)> held;
        Owner owner;
        /** False: waits only while a load runs; true: also while a prompt is open. */
        bool waitsForPrompts = true;
        /** Actions of one owner with the same non-empty key ask for the same thing: the later replaces the earlier. */
        juce::String key;
        /** A save records the mix as it is when it runs: it goes stale when the mix changes after it was asked. */
        bool recordsMix = false;
    };

    /** What the queue reads of the model. */
    struct Model
    {
        /** What holds an action back now (empty: nothing), for one that waits for prompts or not. */
        std::function<juce::String (bool waitsForPrompts)> whatHolds;
        /** Counts every replacement or reload of the session. */
        std::function<uint64_t()> sessionCount;
        /** Counts every change of the mix that a session stores. */
        std::function<uint64_t()> mixEditCount;
        /** A millisecond clock for the slices. */
        std::function<double()> clock;
    };

    explicit HeldWork (Model model);
    /** Drops every action still waiting, told that the mixer stopped. */
    ~HeldWork() override;

    /** Runs the action at once when nothing holds it back (true), else holds it, or refuses it when its owner holds
        too many (false either way). An action of an owner that has gone is dropped. */
    bool submit (Action action);

    /** Drops every action of the owner, told the reason (its owner gave up waiting, say). */
    void dropActionsOf (const Owner& owner, const juce::String& why);

    /** Drops every action, told the reason. An action let go of may hand in another: that one waits afresh. */
    void dropAll (const juce::String& why);

    /** The number of actions waiting. */
    int size() const;

private:
    struct Piece
    {
        Action action;
        uint64_t sessionAsked = 0;
        uint64_t mixAsked = 0;
    };

    struct OwnerQueue
    {
        Owner owner;
        std::deque<Piece> pieces;
    };

    void timerCallback() override;
    void release();
    bool runOneOf (size_t queueIndex, const std::weak_ptr<bool>& alive);
    juce::String whyStale (const Piece& piece) const;
    OwnerQueue* find (const Owner& owner);
    void dropGoneOwners();
    void forgetEmptyQueues();
    static bool sameOwner (const Owner& a, const Owner& b);
    static bool hasGone (const Owner& owner);
    static void drop (Piece& piece, const juce::String& why);

    Model model;
    std::vector<OwnerQueue> queues;
    size_t nextQueue = 0; // the round of owners goes on where the last slice stopped
    std::shared_ptr<bool> aliveToken = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (HeldWork)
};
