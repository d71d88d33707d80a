#include "Rack_Settings_Logs.h"

#include "ui/Ntwk_LogText.h"

Rack_Settings_Logs::Rack_Settings_Logs()
    : lookAndFeel (std::make_unique<juce::LookAndFeel_V4>())
    , logView (std::make_unique<Ntwk_LogText>())
{
    logView->setLookAndFeel (lookAndFeel.get());
    addAndMakeVisible (*logView);
}

Rack_Settings_Logs::~Rack_Settings_Logs()
{
    logView.reset();
    lookAndFeel.reset();
}

void Rack_Settings_Logs::resized()
{
    logView->setBounds (20, 20, getWidth() - 40, getHeight() - 40);
}
