/*
 * Queues each object's notice once: pending tells whether it is already held, order keeps the
 * arrival sequence, and both must change together.
 */
#include "model/CMxDeferredObjectChanges.h"

#include <algorithm>

CMxDeferredObjectChanges& CMxDeferredObjectChanges::Get()
{
    static CMxDeferredObjectChanges notices;
    return notices;
}

bool CMxDeferredObjectChanges::Close() noexcept
{
    if (nesting > 1)
    {
        --nesting;
        return false;
    }

    nesting = 0;
    return true;
}

bool CMxDeferredObjectChanges::Hold (CMxBase* object)
{
    if (nesting == 0)
        return false;

    // Notices for A, B, A leave order as A, B.
    if (pending.insert (object).second)
        order.push_back (object);

    return true;
}

CMxBase* CMxDeferredObjectChanges::TakeNext()
{
    if (order.empty())
        return nullptr;

    auto* object = order.front();
    order.erase (order.begin());
    // Removed before delivery, so the object can be held again.
    pending.erase (object);
    return object;
}

void CMxDeferredObjectChanges::Forget (CMxBase* object)
{
    if (pending.erase (object) != 0)
        order.erase (std::remove (order.begin(), order.end(), object), order.end());
}
