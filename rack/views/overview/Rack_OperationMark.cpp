/*
 * Picks the image that stands for the overview's current operation on one cell, from the
 * operation, the copy source and the range of the running gesture. A null result means that the
 * cell gets no mark.
 */
#include "Rack_OperationMark.h"

#include "rack/views/framework/Rack_OverviewEditor.h"
#include "rack/views/framework/Rack_Selection.h"

Rack_Image Rack_OperationMark::For (Rack_Selection& selection, const Rack_OverviewEditor& editor, int channel, int slot,
                                    bool on)
{
    const bool label = slot < 0;

    switch (selection.GetOverviewOperation())
    {
        case Rack_Selection::kOperationPower: return label ? nullptr : on ? Rack_Image_PowerOn : Rack_Image_PowerOff;
        case Rack_Selection::kOperationIsolate:
            // Isolation belongs to a whole channel, so only labels carry this mark, and the images
            // are swapped: an isolated channel shows the power-off image.
            return label ? (on ? Rack_Image_PowerOff : Rack_Image_PowerOn) : nullptr;
        case Rack_Selection::kOperationRemove: return label ? nullptr : Rack_Image_Remove;
        case Rack_Selection::kOperationMove:
            return editor.ShowsMoveMark (channel) ? Rack_Image_OperationGreen : nullptr;
        case Rack_Selection::kOperationCopy: return Rack_Image_OperationGreen;
        case Rack_Selection::kOperationPaste:
        {
            // A label shows only a whole channel's copy; a slot also the single slot copied.
            if (! selection.copySourceSet || (label && ! selection.copyWholeChannel))
                return nullptr;

            const bool selecting = editor.mode == Rack_OverviewEditor::kModePasteTargets;

            if (channel == selection.copySourceChannel)
            {
                // A copied channel makes its label and all its slots green; with only slot 3
                // copied, slot 3 alone is green, even when the paste range covers it.
                if (selection.copyWholeChannel || slot == selection.copySourceSlot)
                    return Rack_Image_OperationGreen;

                return selecting && editor.Contains (channel, slot) ? Rack_Image_OperationRed : nullptr;
            }

            // With a whole channel copied, the slot is not compared, so a label (slot -1) can be a
            // target too.
            return selecting && editor.ContainsChannel (channel)
                           && (selection.copyWholeChannel || editor.Contains (channel, slot))
                       ? Rack_Image_OperationRed
                       : nullptr;
        }
        default: return nullptr;
    }
}
