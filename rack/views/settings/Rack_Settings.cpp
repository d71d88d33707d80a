#include "Rack_Settings.h"

#include "rack/views/framework/Rack_Document.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"
#include "rack/views/settings/Rack_Settings_Debug.h"
#include "rack/views/settings/Rack_Settings_Display.h"
#include "rack/views/settings/Rack_Settings_Hardware.h"
#include "rack/views/settings/Rack_Settings_Logs.h"
#include "rack/views/settings/Rack_Settings_Header.h"
#include "rack/views/settings/Rack_Settings_NetworkMIDI.h"
#include "rack/views/settings/Rack_Settings_PlugIns.h"
#include "rack/views/settings/Rack_Settings_Test.h"

Rack_Settings::Rack_Settings (Rack_Document& documentToUse)
    : Rack_Section (documentToUse, {})
{
    header = new Rack_Settings_Header (documentToUse);
    addAndMakeVisible (header);

    pages[0] = new Rack_Settings_Hardware (documentToUse);
    pages[2] = new Rack_Settings_Display (documentToUse);
    pages[3] = new Rack_Settings_NetworkMIDI (documentToUse);
    pages[1] = new Rack_Settings_PlugIns (documentToUse);
    pages[4] = new Rack_Settings_Debug (documentToUse);
    pages[5] = new Rack_Settings_Logs();
    pages[6] = new Rack_Settings_Test (documentToUse);

    for (const int index : { 0, 2, 3, 1, 4, 5, 6 })
        addAndMakeVisible (pages[(size_t) index]);

    header->setComponentID ("Settings Header");
    pages[0]->setComponentID ("Settings Hardware");
    pages[1]->setComponentID ("Settings PlugIns");
    pages[2]->setComponentID ("Settings Display");
    pages[3]->setComponentID ("Settings Network/MIDI");
    pages[4]->setComponentID ("Settings Debug");
    pages[5]->setComponentID ("Settings Log");
    pages[6]->setComponentID ("Settings Test");
}

void Rack_Settings::resized()
{
    const int w = getWidth(), h = getHeight();
    header->setBounds (0, 0, w, headerHeight);
    const int tab = GetDocument().selection.GetSettingsTab();

    for (const int index : { 0, 2, 3, 1, 4, 5, 6 })
    {
        auto* page = pages[(size_t) index];
        page->setVisible (index == tab);
        page->setBounds (0, headerHeight, w, juce::jmax (0, h - headerHeight));
    }
}

void Rack_Settings::paint (juce::Graphics& g)
{
    g.fillAll (Rack_LookAndFeel::GetColour (53));
}
