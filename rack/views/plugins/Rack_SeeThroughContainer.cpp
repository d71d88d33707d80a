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
    setLookAndFeel (nullptr);
}

bool Rack_SeeThroughContainer::ShowsSafeMode() const
{
    const int page = document.selection.GetPage();
    return (page == Rack_Selection::kPageAssignPlugIn || page == Rack_Selection::kPageChannelStripPresets)
           && document.preferences != nullptr && document.preferences->GetSafeMode();
}

void Rack_SeeThroughContainer::paint (juce::Graphics& g)
{
    g.fillAll (Rack_LookAndFeel::GetColour (60));

    if (ShowsSafeMode())
    {
        g.setColour (Rack_LookAndFeel::GetColour (47));
        g.setFont (Rack_LookAndFeel::GetFont (10, 1));
        Rack_LookAndFeel::DrawFittedText (g, "SAFE MODE", 0, 0, getWidth(), getHeight(), juce::Justification::centred,
                                          1);
    }
}
