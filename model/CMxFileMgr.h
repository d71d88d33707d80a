#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace DMixer
{
/** The mixer model's view of the application's session file manager: the operations the model and the mixer
    commands need of it (loading, saving and naming the current session file). They reach the application's one
    manager through the installed ApplicationServices (getSessionFileManager). Message thread only.
*/
class CMxFileMgr
{
public:
    CMxFileMgr() = default;
    virtual ~CMxFileMgr() = default;

    /** Loads a session file as the current session, first asking to save a modified session when askToSave is
        set. The load may wait for the user's answer: the completion hears the result exactly once (0 on success),
        once the load has run or was cancelled. */
    virtual void LoadSession (const juce::File& file, bool askToSave, std::function<void (int result)> loaded) = 0;

    /** Saves to the current file, or through Save As when there is none; the completion hears true when the
        session was written. */
    virtual void SaveSession (std::function<void (bool saved)> saved) = 0;

    /** Writes the session document to a file; on success the file becomes current and the session clean. */
    virtual bool SaveSessionToFile (const juce::File& file) = 0;

    /** The session document as the bytes SaveSessionToFile writes, for a write elsewhere; empty (with the reason
        reported) when the model gives no session. */
    virtual juce::MemoryBlock CreateSessionFileData() = 0;

    /** The current session file; juce::File() when there is none. */
    virtual juce::File GetSessionFile() const = 0;

    /** Makes a file current and shows its full path as the root's session name. */
    virtual void SetSessionFile (const juce::File& file) = 0;

    /** Forgets the current file; the session name becomes empty. */
    void ClearSessionFile() { SetSessionFile ({}); }

private:
    JUCE_DECLARE_NON_COPYABLE (CMxFileMgr)
};
} // namespace DMixer
