#include "Rack_Settings.h"

#include "rack/client/Rack_Client.h"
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
    : Rack_Section (documentToUse)
{
    header = std::make_unique<Rack_Settings_Header> (documentToUse);
    addAndMakeVisible (*header);

    pages[kTabHardware] = std::make_unique<Rack_Settings_Hardware> (documentToUse);
    pages[kTabDisplay] = std::make_unique<Rack_Settings_Display> (documentToUse);
    pages[kTabMIDI] = std::make_unique<Rack_Settings_NetworkMIDI> (documentToUse);
    pages[kTabPlugIns] = std::make_unique<Rack_Settings_PlugIns> (documentToUse);
    pages[kTabDebug] = std::make_unique<Rack_Settings_Debug> (documentToUse);
    pages[kTabLog] = std::make_unique<Rack_Settings_Logs> (
        documentToUse.client != nullptr ? &documentToUse.client->GetMixerLog() : nullptr);
    pages[kTabTest] = std::make_unique<Rack_Settings_Test> (documentToUse);

    for (const int index : stackingOrder)
        addAndMakeVisible (*pages[(size_t) index]);

    header->setComponentID ("Settings Header");
    pages[kTabHardware]->setComponentID ("Settings Hardware");
    pages[kTabPlugIns]->setComponentID ("Settings PlugIns");
    pages[kTabDisplay]->setComponentID ("Settings Display");
    pages[kTabMIDI]->setComponentID ("Settings Network/MIDI");
    pages[kTabDebug]->setComponentID ("Settings Debug");
    pages[kTabLog]->setComponentID ("Settings Log");
    pages[kTabTest]->setComponentID ("Settings Test");
}

Rack_Settings::~Rack_Settings() = default;

void Rack_Settings::resized()
{
    const int w = getWidth(), h = getHeight();
    header->setBounds (0, 0, w, headerHeight);
    const int tab = GetDocument().selection.GetSettingsTab();

    for (const int index : stackingOrder)
    {
        auto* page = pages[(size_t) index].get();
        page->setVisible (index == tab);
        page->setBounds (0, headerHeight, w, juce::jmax (0, h - headerHeight));
    }
}

void Rack_Settings::paint (juce::Graphics& g)
{
    g.fillAll (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::panelBackground));
}
