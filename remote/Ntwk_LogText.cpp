/*
 * Counts the live multi-line text editors of this kind, so anyViewExists() can answer without
 * access to one of them.
 */
#include "Ntwk_LogText.h"

#include <atomic>

namespace
{
std::atomic<int> liveViews { 0 };
}

Ntwk_LogText::Ntwk_LogText()
    : juce::TextEditor (juce::String(), 0)
{
    setMultiLine (true, false);
    setReturnKeyStartsNewLine (true);
    setTabKeyUsedAsCharacter (true);
    ++liveViews;
}

Ntwk_LogText::~Ntwk_LogText()
{
    --liveViews;
}

bool Ntwk_LogText::anyViewExists()
{
    return liveViews.load() > 0;
}
