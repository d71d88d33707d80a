#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <optional>

/** The session document that pipe clients sent, waiting to be loaded on the message thread.

    One process-wide slot under one lock: a document that arrives while another waits replaces it, so of two
    texts sent in quick succession only the later one is loaded. Each text has an outcome, the result of the load
    that took it; a replaced text shares the outcome of the one that replaced it.
*/
class PipeSessionLoader
{
public:
    /** What became of one offered text: empty while it waits, then the result of its load. */
    using Outcome = std::shared_ptr<std::optional<int>>;

    /** Puts a parsed session document in the slot, replacing one still waiting. Answers the document's outcome,
        filled in by the next loadWaiting. */
    static Outcome offer (std::unique_ptr<juce::XmlElement> document);

    /** Loads the waiting "mixer_tree" into the model (message thread) and, once the load has run (it may wait for
        the user's answer), fills in the outcomes of the texts it stands for and calls done. On success the root's
        session name becomes the never-written file "extAppSyncSession" in the config folder and the session is
        marked clean. With nothing waiting, done is called at once. */
    static void loadWaiting (std::function<void()> done);

    /** The result an outcome holds; empty while its text waits. */
    static std::optional<int> resultOf (const Outcome& outcome);

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** True while a document waits to be loaded. */
    static bool isWaiting();
};
