#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class Ntwk_LogText;

/** The log page of the rack's settings: the network log view, drawn with the framework's own look. */
class Rack_Settings_Logs : public juce::Component
{
public:
    Rack_Settings_Logs();
    /** Deletes the log view before the look it is drawn with. */
    ~Rack_Settings_Logs() override;

    Ntwk_LogText& GetLogView() const noexcept { return *logView; }

    /** The log view takes the page inset by 20 pixels on every side. */
    void resized() override;

private:
    std::unique_ptr<juce::LookAndFeel_V4> lookAndFeel;
    std::unique_ptr<Ntwk_LogText> logView;

    JUCE_DECLARE_NON_COPYABLE (Rack_Settings_Logs)
};
