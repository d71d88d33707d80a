#pragma once

/** A live view of the network log, as the network layer counts them: Ntwk_Log writes its lines only while at least
    one exists. The user interface's log view (Ntwk_LogText) is one; the network layer knows nothing else of it. */
class Ntwk_LogView
{
public:
    /** Counts the view among the live ones. */
    Ntwk_LogView();

    /** Removes the view from the live ones. */
    virtual ~Ntwk_LogView();

    /** True while at least one view exists. Callable from any thread. */
    static bool anyViewExists();

private:
    Ntwk_LogView (const Ntwk_LogView&) = delete;
    Ntwk_LogView& operator= (const Ntwk_LogView&) = delete;
};
