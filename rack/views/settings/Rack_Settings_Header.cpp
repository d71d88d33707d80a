/*
 * Draws a row of tabs and turns pointer positions into a choice of settings tab. The chosen tab is
 * not stored here: Choose writes it to the document's selection, and paint reads it back from
 * there.
 */
#include "Rack_Settings_Header.h"

#include "rack/views/framework/Rack_Document.h"
#include "rack/views/settings/Rack_Settings.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

Rack_Settings_Header::Rack_Settings_Header (Rack_Document& documentToUse)
    : Rack_Section (documentToUse)
    , tabs { { Rack_Settings::kTabHardware, "HARDWARE" },
             { Rack_Settings::kTabDisplay, "DISPLAY" },
             { Rack_Settings::kTabMIDI, "MIDI" },
             { Rack_Settings::kTabPlugIns, "PLUG-INS" } }
{
    selectedTabColour = Rack_LookAndFeel::Palette::panelBackground;
}

// Tab k, counted from 0, reaches from k * tabStep up to but not including (k + 1) * tabStep. An x
// below 0, as in a drag past the left edge, finds the first tab.
int Rack_Settings_Header::TabAt (int x) const
{
    int right = 0;

    for (const auto& tab : tabs)
    {
        right += tabStep;

        if (right > x)
            return tab.index;
    }

    return -1;
}

void Rack_Settings_Header::Choose (int x)
{
    const int index = TabAt (x);

    if (index >= 0)
        GetDocument().selection.SetSettingsTab (index);
}

void Rack_Settings_Header::mouseDown (const juce::MouseEvent& event)
{
    Choose (event.x);
}

void Rack_Settings_Header::mouseDrag (const juce::MouseEvent& event)
{
    Choose (event.x);
}

void Rack_Settings_Header::paint (juce::Graphics& g)
{
    g.fillAll (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::panelBackground));
    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::edgeLine));
    // Cut down to a whole pixel: a height of 30 gives 29.125 and so 29.
    const auto baseY = (float) (int) ((float) getHeight() - 0.875f);
    g.drawLine (0.0f, baseY, 5.0f, baseY, 1.75f);

    int x = 5;
    const int selected = GetDocument().selection.GetSettingsTab();

    for (const auto& tab : tabs)
        DrawTab (g, x, tab.text, tab.index == selected);

    DrawTabBaseLine (g, x);
}
