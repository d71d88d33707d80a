/*
 * Keeps an atomic count of live views, raised on construction and lowered on destruction.
 */
#include "remote/network/Ntwk_LogView.h"

#include <atomic>

namespace
{
std::atomic<int> liveViews { 0 };
}

Ntwk_LogView::Ntwk_LogView()
{
    ++liveViews;
}

Ntwk_LogView::~Ntwk_LogView()
{
    --liveViews;
}

bool Ntwk_LogView::anyViewExists()
{
    return liveViews.load() > 0;
}
