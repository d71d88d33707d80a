/*
 * Opens a label's text editor once the posted message is delivered, if the label still exists.
 */
#include "Rack_Message_ShowEditor.h"

#include "rack/views/dialogs/Rack_DialogLabel.h"

Rack_Message_ShowEditor::Rack_Message_ShowEditor (Rack_DialogLabel* labelToOpen)
    : label (labelToOpen)
{
}

void Rack_Message_ShowEditor::messageCallback()
{
    if (label != nullptr)
        label->showEditor();
}
