/*
 * Shows a single toggle at the top control place of the settings grid; the page listens to it from
 * construction and unregisters before the toggle is destroyed.
 */
#include "Rack_Settings_Test.h"

#include "rack/views/settings/Rack_SettingsGrid.h"

Rack_Settings_Test::Rack_Settings_Test (Rack_Document& documentToUse)
    : Rack_Section (documentToUse)
{
    toggle = std::make_unique<juce::ToggleButton> ("Test Snapshots");
    toggle->setWantsKeyboardFocus (false);
    toggle->addListener (this);
    addAndMakeVisible (*toggle);
}

Rack_Settings_Test::~Rack_Settings_Test()
{
    toggle->removeListener (this);
}

void Rack_Settings_Test::resized()
{
    toggle->setBounds (Rack_SettingsGrid::ControlAt (Rack_SettingsGrid::top));
}
