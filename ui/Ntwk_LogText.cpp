/*
 * Sets up a text editor where Return and Tab enter characters.
 */
#include "ui/Ntwk_LogText.h"

Ntwk_LogText::Ntwk_LogText()
    : juce::TextEditor (juce::String(), 0)
{
    setMultiLine (true, false);
    setReturnKeyStartsNewLine (true);
    setTabKeyUsedAsCharacter (true);
}
