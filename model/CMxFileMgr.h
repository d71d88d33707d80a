#pragma once

#include <juce_core/juce_core.h>

namespace DMixer
{
/** The mixer model's view of the application's session file manager: the one operation the model needs of it
    (loading a session file as the current session), and the process-wide instance it reaches it through.

    Constructing a manager makes it the instance; destroying it clears the instance. Message thread only.
*/
class CMxFileMgr
{
public:
    /** Becomes the process-wide instance. */
    CMxFileMgr();

    /** Clears the process-wide instance when it is this manager. */
    virtual ~CMxFileMgr();

    /** Loads a session file as the current session, first asking to save a modified session when askToSave is
        set; answers 0 on success. */
    virtual int LoadSession (const juce::File& file, bool askToSave) = 0;

    /** The instance, or null while none exists. */
    static CMxFileMgr* GetInstance() noexcept;

private:
    JUCE_DECLARE_NON_COPYABLE (CMxFileMgr)
};
} // namespace DMixer
