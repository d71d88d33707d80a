#pragma once

#include "ui/binding/MixerBlockComponent.h"
#include "ui/widgets/SizedArtCache.h"
#include "ui/window/InputStripViewportLookAndFeel.h"

#include <memory>

class InputSectionComponent;
class InputStripViewport;
class MainBackgroundComponent;
class MasterSection;

/** The content of the mixer window, bound to one mixer: the input strips (scrolling sideways in whole strips)
    and the master section framed by edge pictures, all scrolling vertically in the main viewport. It reports
    the widths from which the window snaps its size to whole strips, fills and applies a tab's view (view
    filters and send selections), and shows "Loading..." while a session is cleared and loaded again. */
class MainKorvalaComponent : public MixerBlockComponent
{
public:
    explicit MainKorvalaComponent (DMixer::CMxObject* mixer);
    ~MainKorvalaComponent() override;

    //==============================================================================
    /** Master section plus the edge pictures, at least 300; 500 without a master section. */
    int getFixedWidth() const;
    /** The fixed width plus every input strip the view filters show. */
    int getFullWidth() const;
    /** The bottom edge plus, while bound, the strips' height. */
    int getContentHeight() const;
    /** The input section's present width. */
    int getInputWidth() const;

    /** The vertical position of the main viewport and the horizontal position of the strips. */
    juce::Point<double> getScrollPosition() const;
    void setScrollPosition (double vertical, double horizontal);

    //==============================================================================
    int getNumViewFilters() const;
    juce::String getViewFilterName (int index) const;
    juce::String getViewFilterDescription (int index) const;
    bool isViewFilterEnabled (int index) const;
    /** Switches a filter (at least one stays on) and lays the strips out again. */
    void toggleViewFilter (int index);

    /** Adds the "view_filter" and "send_views" elements of the present view to a "tab_view" element. */
    void fillTabView (juce::XmlElement& tabView) const;
    /** Applies the "view_filter" and "send_views" children of a "tab_view" element. */
    void applyTabView (const juce::XmlElement& tabView);

    /** Lays the strips out again and places the parts. */
    void updateContentLayout();

    //==============================================================================
    void showLoadingOverlay();
    void removeLoadingOverlay();

    void attachToMixerObject (DMixer::CMxObject* mixer) override;
    void detachFromMixerObject() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    InputSectionComponent& getInputSection() const noexcept { return *inputSection; }

private:
    /** The stretched background and edges, kept at the component's size by the art cache. */
    void paintArt (juce::Graphics& g) const;

    juce::Image background, emptySlot, leftEdge, rightEdge, bottomEdge;
    SizedArtCache art;
    InputStripViewportLookAndFeel scrollLook;
    juce::Viewport mainViewport { "Main Viewport" };
    MainBackgroundComponent* mainBackground = nullptr; // owned by the main viewport
    std::unique_ptr<InputSectionComponent> inputSection;
    std::unique_ptr<InputStripViewport> inputViewport;
    std::unique_ptr<MasterSection> masterSection;
    std::unique_ptr<juce::Label> loadingOverlay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainKorvalaComponent)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    bool isShowingLoadingOverlay() const noexcept { return loadingOverlay != nullptr; }
    InputStripViewport& getInputViewport() const noexcept { return *inputViewport; }
    MasterSection& getMasterSection() const noexcept { return *masterSection; }
};
