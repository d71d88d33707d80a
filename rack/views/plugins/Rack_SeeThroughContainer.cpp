/*
 * Fills the panel with the shade colour and, on two pages, adds a safe-mode banner, asking the
 * document for page and preference at each paint; nothing is cached, so a change shows at the next
 * repaint.
 */
#include "Rack_SeeThroughContainer.h"

#include "rack/client/Rack_Preferences.h"
#include "rack/views/framework/Rack_Document.h"

Rack_SeeThroughContainer::Rack_SeeThroughContainer (Rack_Document& documentToUse)
    : document (documentToUse)
{
    Rack_LookAndFeel::SetColourScheme (lookAndFeel);
    setLookAndFeel (&lookAndFeel);
}

Rack_SeeThroughContainer::~Rack_SeeThroughContainer()
{
    // The member lookAndFeel is destroyed before the Component base, so the pointer to it has to
    // be dropped first.
    setLookAndFeel (nullptr);
}

bool Rack_SeeThroughContainer::ShowsSafeMode() const
{
    // A document without preferences counts as safe mode off.
    const int page = document.selection.GetPage();
    return (page == Rack_Selection::kPageAssignPlugIn || page == Rack_Selection::kPageChannelStripPresets)
           && document.preferences != nullptr && document.preferences->GetSafeMode();
}

void Rack_SeeThroughContainer::paint (juce::Graphics& g)
{
    g.fillAll (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::shade));

    if (ShowsSafeMode())
    {
        g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text));
        g.setFont (Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::banner, Rack_LookAndFeel::TextStyle::bold));
        Rack_LookAndFeel::DrawFittedText (g, "SAFE MODE", 0, 0, getWidth(), getHeight(), juce::Justification::centred,
                                          1);
    }
}
