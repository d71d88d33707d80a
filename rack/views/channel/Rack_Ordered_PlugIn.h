#pragma once

#include "rack/client/Rack_Path_Listener.h"
#include "rack/client/Rack_Preferences_Listener.h"
#include "rack/views/widgets/Rack_Ordered_View.h"

class Rack_Document;
class Rack_InsertEdits;

/** The row of one insert slot of the window's selected channel: the plug-in's name in capitals without the
    platform prefix ("+" for an empty slot unless in safe mode). Pressing selects the slot; dragging reorders the
    plug-ins; sliding sideways empties the slot; a click opens the plug-in's editor or the assignment page. */
class Rack_Ordered_PlugIn : public Rack_Ordered_View, public Rack_Path_Listener, public Rack_Preferences_Listener
{
public:
    /** The row of a slot in a window's document; the edits go to the rack's insert editor (not owned). */
    Rack_Ordered_PlugIn (Rack_Document& document, int slot, Rack_InsertEdits& edits);
    ~Rack_Ordered_PlugIn() override;

    juce::String GetText() override;
    bool IsHighlighted() override;
    void Pressed() override;
    bool CanRemove() override;
    bool CanReorder() override;
    bool IsRemoveButtonOnLeft() override;
    void Remove() override;
    void MoveTo (int newIndex) override;
    void Clicked() override;
    void DoubleClicked() override {}
    bool IsInactive() override;
    int GetBackgroundFrame() override;

    void preferenceChanged (int key) override;

private:
    juce::String EffectName() const;
    bool HasPlugIn() const { return EffectName().isNotEmpty(); }
    bool IsSafeMode() const;
    void Invoke (int command);

    Rack_Document& document;
    Rack_InsertEdits& edits;

    JUCE_DECLARE_NON_COPYABLE (Rack_Ordered_PlugIn)
};
