#include "model/CMxFileMgr.h"

namespace
{
DMixer::CMxFileMgr* instance = nullptr;
} // namespace

DMixer::CMxFileMgr::CMxFileMgr()
{
    instance = this;
}

DMixer::CMxFileMgr::~CMxFileMgr()
{
    if (instance == this)
        instance = nullptr;
}

DMixer::CMxFileMgr* DMixer::CMxFileMgr::GetInstance() noexcept
{
    return instance;
}
