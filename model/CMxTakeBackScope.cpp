/*
 * Counts open scopes, so closing an inner one leaves the outer in force.
 */
#include "model/CMxTakeBackScope.h"

CMxTakeBackScope::CMxTakeBackScope() noexcept
{
    ++depth;
}

CMxTakeBackScope::~CMxTakeBackScope()
{
    --depth;
}
