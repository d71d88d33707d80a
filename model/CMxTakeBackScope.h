#pragma once

/** Open while the set pipeline takes back a value the unit refused. The sets that cascade from it (a partner
    following its pair) are sent to the unit again, but what the unit refuses of them starts no take-back of its
    own, which would set the refused value again and go round without end. Scopes nest. Message thread only. */
class CMxTakeBackScope
{
public:
    CMxTakeBackScope() noexcept;
    ~CMxTakeBackScope();

    CMxTakeBackScope (const CMxTakeBackScope&) = delete;
    CMxTakeBackScope& operator= (const CMxTakeBackScope&) = delete;

    /** True while any scope is open. */
    static bool IsOpen() noexcept { return depth > 0; }

private:
    static inline int depth = 0;
};
