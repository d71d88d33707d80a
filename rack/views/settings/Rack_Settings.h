#pragma once

#include "rack/views/framework/Rack_Section.h"

#include <array>
#include <memory>

class Rack_Settings_Header;

/** The settings page: the tab header above seven sub-pages, of which it shows the one the window's settings tab
    names (0 hardware, 1 plug-ins, 2 display, 3 MIDI, 4 debug, 5 log, 6 test; the last three have no tab).
    Message thread only. */
class Rack_Settings : public Rack_Section
{
public:
    /** The window's settings tabs, one sub-page each; the last three have no tab in the header. */
    enum Tab
    {
        kTabHardware = 0,
        kTabPlugIns = 1,
        kTabDisplay = 2,
        kTabMIDI = 3,
        kTabDebug = 4,
        kTabLog = 5,
        kTabTest = 6
    };

    static constexpr int numPages = 7;

    explicit Rack_Settings (Rack_Document& document);
    ~Rack_Settings() override;

    /** The sub-page of a settings tab. */
    juce::Component& GetPage (int index) const { return *pages.at ((size_t) index); }

    void resized() override;
    void paint (juce::Graphics& g) override;
    void selectionChanged() override { resized(); }

private:
    /** The order in which the sub-pages are stacked and laid out. */
    static constexpr std::array<int, numPages> stackingOrder { kTabHardware, kTabDisplay, kTabMIDI, kTabPlugIns,
                                                               kTabDebug,    kTabLog,     kTabTest };

    std::unique_ptr<Rack_Settings_Header> header;
    std::array<std::unique_ptr<juce::Component>, numPages> pages; ///< by settings tab index

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    Rack_Settings_Header& GetHeader() const noexcept { return *header; }
};
