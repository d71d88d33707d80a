#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The session document that pipe clients sent, waiting to be loaded on the message thread.

    One process-wide slot under one lock: a document that arrives while another waits replaces it, so of two
    texts sent in quick succession only the later one is loaded.
*/
class PipeSessionLoader
{
public:
    /** Puts a parsed document (null for a text that did not parse) in the slot, deleting one still waiting.
        True when the caller must schedule loadWaiting: there is a document and none was waiting before. */
    static bool offer (std::unique_ptr<juce::XmlElement> document);

    /** Loads the waiting "mixer_tree" into the model (message thread). On success the root's session name
        becomes the never-written file "extAppSyncSession" in the config folder and the session is marked
        clean. Answers the load's result; kMxErrNotFound when nothing waits. */
    static int loadWaiting();

    /** True while a document waits to be loaded. */
    static bool isWaiting();
};
