#pragma once

#include "rack/views/plugins/Rack_PlugInView.h"

#include <map>
#include <memory>
#include <utility>

class Rack_Document;

/** The plug-ins of the selected channel as views (Rack_PlugInView) one below the other, 30 pixels apart and
    centred, for a scrolling viewport; dragging moves the content. Used when the plug-ins' editors cannot be
    shown (the mixer server runs elsewhere), which a line above the views says. */
class Rack_PlugInContent : public juce::Component
{
public:
    explicit Rack_PlugInContent (Rack_Document& document);
    ~Rack_PlugInContent() override;

    /** The smallest size of the content (the viewport's visible area), then rebuilds and lays out the views. */
    void SetViewSize (int width, int height);
    /** Rebuilds the views for the window's page, channel and slot. */
    void UpdateViews();
    void LayoutViews();

    void childBoundsChanged (juce::Component* child) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;

private:
    void SetView (int channel, int slot, const juce::String& name, juce::AudioPluginInstance* instance,
                  const juce::Image* icon);

    Rack_Document& document;
    juce::Label notice; ///< why the page shows no editor, above the views
    std::map<std::pair<int, int>, std::unique_ptr<Rack_PlugInView>> views;
    int viewWidth = 40, viewHeight = 40;
    juce::Point<int> mouseAtPress, positionAtPress;
    bool updating = false;

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The view of a slot, or null. */
    Rack_PlugInView* GetView (int channel, int slot) const;
    const juce::Label& GetNotice() const noexcept { return notice; }
};
