#pragma once

#include "remote/network/Ntwk_LogView.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The network log view of the rack's settings: an editable multi-line text editor without word wrap.

    While at least one view exists, Ntwk_Log writes its lines to the standard error. The view itself shows none
    of them; it stays as its user left it.
*/
class Ntwk_LogText : public juce::TextEditor, private Ntwk_LogView
{
public:
    /** Makes a view and counts it among the live log views. */
    Ntwk_LogText();

    using Ntwk_LogView::anyViewExists;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Ntwk_LogText)
};
