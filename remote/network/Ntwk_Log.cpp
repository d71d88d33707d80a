/*
 * Formats one log line into a shared buffer and passes it to ProgramLog, stopping early when no
 * view is live or the text comes out empty.
 */
#include "Ntwk_Log.h"

#include "remote/network/Ntwk_LogView.h"

#include "platform/log/ProgramLog.h"

#include <cstdarg>
#include <cstring>
#include <mutex>
#include <cstdio>

void Ntwk_Log (const char* format, ...)
{
    if (! Ntwk_LogView::anyViewExists())
        return;

    // One shared formatting area, as every caller writes lines of the same log.
    static std::mutex areaLock;
    static char area[10000];
    const std::lock_guard<std::mutex> lock (areaLock);

    va_list arguments;
    va_start (arguments, format);
    std::vsnprintf (area, sizeof (area), format, arguments);
    va_end (arguments);

    auto length = std::strlen (area);

    // Only one trailing line feed is removed; a message of just "\n" becomes empty and is not
    // written.
    if (length > 0 && area[length - 1] == '\n')
        area[--length] = 0;

    if (length == 0)
        return;

    ProgramLog::error (area, length);
}
