#pragma once

#include <unordered_set>
#include <vector>

class CMxBase;

/** The children-changed notices held while a deferral scope is open (CMxBase::BeginDeferObjectChanges): each
    object once, in the order its first notice arrived. Scopes nest; the end of the outermost one lets the notices
    go, one at a time, since a delivery may destroy objects, which takes their notices out. Message thread only. */
class CMxDeferredObjectChanges
{
public:
    /** The one set of held notices of the process. */
    static CMxDeferredObjectChanges& Get();

    /** Opens a scope. */
    void Open() noexcept { ++nesting; }

    /** Closes a scope; true when it was the outermost, whose notices are now to be delivered (TakeNext). */
    bool Close() noexcept;

    /** Holds an object's notice while a scope is open (once per object); false, holding nothing, when none is. */
    bool Hold (CMxBase* object);

    /** The next object whose notice is held, taken out; null once none is left. */
    CMxBase* TakeNext();

    /** Drops the notice held for an object that is being destroyed. */
    void Forget (CMxBase* object);

private:
    int nesting = 0;
    std::vector<CMxBase*> order;
    std::unordered_set<CMxBase*> pending;
};
