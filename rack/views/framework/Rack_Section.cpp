/*
 * Connects a window section to its document's selection, the preferences and the client for as
 * long as it lives, and paints header tabs. A header is drawn from left to right: DrawTab moves x
 * on to the next tab, and DrawTabBaseLine then closes the line from there to the right edge.
 */
#include "Rack_Section.h"

#include "rack/client/Rack_Client.h"
#include "rack/client/Rack_Preferences.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

// The document must have a client, since it is dereferenced here; its preferences may be null.
Rack_Section::Rack_Section (Rack_Document& documentToUse)
    : Rack_Path_Listener (*documentToUse.client)
    , document (documentToUse)
{
    document.selection.AddListener (static_cast<Rack_Selection_Listener*> (this));

    if (document.preferences != nullptr)
        document.preferences->AddListener (static_cast<Rack_Preferences_Listener*> (this));
}

Rack_Section::~Rack_Section()
{
    // By now the derived section's members are gone, so the sources are detached before the
    // listener bases go too.
    UnsubscribeAll();
    Rack_Preferences_Listener::SetBroadcaster (nullptr);
    Rack_Selection_Listener::SetBroadcaster (nullptr);
}

void Rack_Section::DrawTab (juce::Graphics& g, int& x, const juce::String& text, bool selected) const
{
    const int height = getHeight();
    const auto area = juce::Rectangle<int> (x, 10, tabWidth, height - 10);

    g.setColour (Rack_LookAndFeel::GetColour (selected ? selectedTabColour : Rack_LookAndFeel::Palette::tab));
    g.fillRect (area);

    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text));
    g.setFont (Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::body, selected
                                                                                ? Rack_LookAndFeel::TextStyle::bold
                                                                                : Rack_LookAndFeel::TextStyle::light));
    Rack_LookAndFeel::DrawFittedText (g, text, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                      juce::Justification::centred, 1);

    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::edgeLine));
    const auto fx = (float) x, right = (float) (x + tabWidth), bottom = (float) height;
    // Cut to a whole pixel: a height of 60 gives 59.125, so the line lies at 59.
    const auto baseY = (float) (int) (bottom - 0.875f);
    g.drawLine (fx, 10.0f, right, 10.0f, 1.75f);
    g.drawLine (fx, 9.0f, fx, bottom, 1.75f);
    g.drawLine (right, 9.0f, right, bottom, 1.75f);
    // Runs on to the next tab's left edge, across the 5 pixels between tabs. For a selected tab it
    // starts at the right edge, which leaves the tab open to the page below.
    g.drawLine (selected ? right : fx, baseY, (float) (x + tabStep), baseY, 1.75f);

    x += tabStep;
}

void Rack_Section::DrawTabBaseLine (juce::Graphics& g, int x) const
{
    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::edgeLine));
    const auto baseY = (float) (int) ((float) getHeight() - 0.875f);
    g.drawLine ((float) x, baseY, (float) getWidth(), baseY, 1.75f);
}
