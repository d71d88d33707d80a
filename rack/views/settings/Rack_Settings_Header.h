#pragma once

#include "rack/views/framework/Rack_Section.h"

#include <vector>

/** The tab row above the settings page: "HARDWARE", "DISPLAY", "MIDI" and "PLUG-INS". A click or drag picks the
    tab under the pointer as the window's settings tab. Message thread only. */
class Rack_Settings_Header : public Rack_Section
{
public:
    struct Tab
    {
        int index;
        juce::String text;
    };

    explicit Rack_Settings_Header (Rack_Document& document);

    /** The settings tab under an x position, or -1 right of the last tab. */
    int TabAt (int x) const;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void selectionChanged() override { repaint(); }

private:
    void Choose (int x);

    std::vector<Tab> tabs;
};
