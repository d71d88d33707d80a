/*
 * Draws the name of the plug-in in one insert slot, read from the session at each paint rather
 * than stored, so a repaint is enough to show a new name or selection.
 */
#include "Rack_OrderedPlugInPlaceholder.h"

#include "rack/client/Rack_Session.h"
#include "rack/views/Rack_Document.h"
#include "rack/views/Rack_LookAndFeel.h"

Rack_OrderedPlugInPlaceholder::Rack_OrderedPlugInPlaceholder (Rack_Document& documentToUse, int slotIndex)
    : document (documentToUse), slot (slotIndex)
{
    // Clicks pass through to whatever lies beneath.
    setInterceptsMouseClicks (false, false);
}

juce::String Rack_OrderedPlugInPlaceholder::GetShownName() const
{
    if (document.session == nullptr)
        return {};

    const auto name = document.session->GetEffectName (document.selection.GetChannel(), slot);
    return name.startsWith ("Vexa ") ? name.substring (5) : name;
}

void Rack_OrderedPlugInPlaceholder::paint (juce::Graphics& g)
{
    const auto& selection = document.selection;
    // The slot stays unlit while the channel strip or channel settings page shows, even if its
    // insert is selected.
    const bool selected = selection.GetInsert() == slot && ! selection.IsChannelStripPage()
                          && selection.GetPage() != Rack_Selection::kPageChannelSettings;
    g.setFont (Rack_LookAndFeel::GetFont (3, 0));
    Rack_LookAndFeel::DrawFramedText (g, GetShownName(), selected, 0.0f, 0.0f, (float) getWidth(), (float) getHeight());
}
