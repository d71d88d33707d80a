#pragma once

#include "model/CMxPostCommand.h"

/** The posted command "copyInsert" {"effectPath"}: puts the element of an insert slot (its plug-in, power and
    state) on the insert clipboard, replacing what was there. -4 for a value that is no object or a path that names
    no insert slot; the clipboard then keeps its content. */
class CMxCopyInsert : public CMxPostCommand
{
public:
    CMxCopyInsert();

    void usage (juce::var& description) override;
    int execute (const juce::var& command) override;
};
