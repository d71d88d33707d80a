#pragma once

#include "rack/client/Rack_Session_Listener.h"
#include "rack/views/framework/Rack_Section.h"

class Rack_FaderBridge;
class Rack_MeterBridge_OpenGL;
class Rack_Overview_Groups;
class Rack_Overview_Inserts;
class Rack_Overview_Labels;
class Rack_Overview_Links;

/** The overview page: the strips of the displayed bank side by side, in stacked transparent layers of which the
    current overview view shows some: the inserts (view 0), the input and output gain bridges with the stereo
    links (view 1) or the delay-compensation groups (view 2), with the channel labels and, outside the gains
    view, the output meters below them. It keeps no model state of its own. Message thread only.
*/
class Rack_Overview : public Rack_Section, public Rack_Session_Listener
{
public:
    explicit Rack_Overview (Rack_Document& document);
    ~Rack_Overview() override;

    /** Shows, hides and lays out the layers for the window's page, view, gain side and safe mode. */
    void selectionChanged() override;
    void overviewViewChanged() override { selectionChanged(); }
    void groupsChanged() override { selectionChanged(); }
    void gainsViewChanged() override { selectionChanged(); }
    void operationChanged() override { repaint(); }
    void preferenceChanged (int key) override;
    void stereoChanged (int channel) override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    /** Consumes wheel movements, so nothing around the overview scrolls. */
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}

private:
    // The pages fill the overview above the output meters and the channel labels; the links take the bottom row.
    static constexpr int labelsHeight = 24;    ///< the channel labels' row
    static constexpr int bottomRowHeight = 60; ///< the output meters or the links, along the bottom
    static constexpr int meterGap = 4;         ///< space above the output meters
    static constexpr int dividerWidth = 2;     ///< the line between two channel columns

    bool IsSafeMode() const;

    std::unique_ptr<Rack_Overview_Labels> labels;
    std::unique_ptr<Rack_Overview_Inserts> inserts;
    std::unique_ptr<Rack_FaderBridge> inputGains;
    std::unique_ptr<Rack_FaderBridge> outputGains;
    std::unique_ptr<Rack_Overview_Links> links;
    std::unique_ptr<Rack_Overview_Groups> groups;
    std::unique_ptr<Rack_MeterBridge_OpenGL> outputMeters;

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    Rack_Overview_Labels& GetLabels() const noexcept { return *labels; }
    Rack_Overview_Inserts& GetInserts() const noexcept { return *inserts; }
    Rack_FaderBridge& GetInputGains() const noexcept { return *inputGains; }
    Rack_FaderBridge& GetOutputGains() const noexcept { return *outputGains; }
    Rack_Overview_Links& GetLinks() const noexcept { return *links; }
    Rack_Overview_Groups& GetGroups() const noexcept { return *groups; }
    Rack_MeterBridge_OpenGL& GetOutputMeters() const noexcept { return *outputMeters; }
};
