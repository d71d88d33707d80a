#pragma once

/** The root's session-dirty mark, as the mixer server reaches it.

    The root class implements this next to CMxBase; MixerServer::SetSessionDirty and MixerServer::IsSessionDirty
    forward to it. While the root does not implement it (or there is no root) the session stays clean: setting does
    nothing and reading answers false.
*/
class MixerSessionDirtyHook
{
public:
    virtual ~MixerSessionDirtyHook() = default;

    /** Marks the session modified or clean; takes effect only while kPropMixerState is running. */
    virtual void SetDirty (bool dirty) = 0;

    /** True when the session is modified. */
    virtual bool GetDirty() = 0;
};
