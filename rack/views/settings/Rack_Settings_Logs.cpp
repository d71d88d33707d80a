#include "Rack_Settings_Logs.h"

#include "ui/Ntwk_LogText.h"

Rack_Settings_Logs::Rack_Settings_Logs()
    : lookAndFeel (std::make_unique<juce::LookAndFeel_V4>())
    , firstShowing (*this,
                    [this] (bool showing)
                    {
                        if (showing && logView == nullptr)
                            (void) GetLogView();
                    })
{
}

Rack_Settings_Logs::~Rack_Settings_Logs()
{
    logView.reset();
    lookAndFeel.reset();
}

Ntwk_LogText& Rack_Settings_Logs::GetLogView()
{
    if (logView == nullptr)
    {
        logView = std::make_unique<Ntwk_LogText>();
        logView->setLookAndFeel (lookAndFeel.get());
        addAndMakeVisible (*logView);
        resized();
    }

    return *logView;
}

void Rack_Settings_Logs::resized()
{
    if (logView != nullptr)
        logView->setBounds (20, 20, getWidth() - 40, getHeight() - 40);
}
