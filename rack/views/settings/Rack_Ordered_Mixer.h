#pragma once

#include "rack/client/Rack_Path_Listener.h"
#include "rack/views/widgets/Rack_Ordered_View.h"

class Rack_Document;

/** The row of one unit in the hardware settings: its name ("+" for the free place that adds a MADI unit). Named
    units are reordered by dragging, which sets their "MultiUnitOrder"; an offline unit is removed by sliding it
    sideways while at least two units exist; a double click renames an online unit. */
class Rack_Ordered_Mixer : public Rack_Ordered_View, public Rack_Path_Listener
{
public:
    /** The row of a unit index in a window's document. */
    Rack_Ordered_Mixer (Rack_Document& document, int unitIndex);

    juce::String GetText() override;
    bool IsHighlighted() override { return false; }
    void Pressed() override {}
    bool CanRemove() override;
    bool CanReorder() override;
    bool IsRemoveButtonOnLeft() override;
    void Remove() override;
    void MoveTo (int newIndex) override;
    void Clicked() override;
    void DoubleClicked() override;
    bool IsInactive() override;

private:
    bool IsNamed() const;
    bool IsOnline() const;
    juce::Component& DialogOwner();

    Rack_Document& document;

    JUCE_DECLARE_NON_COPYABLE (Rack_Ordered_Mixer)
};
