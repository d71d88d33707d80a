#pragma once

#include "rack/views/plugins/PlugInScrollArea.h"
#include "rack/views/plugins/PlugInsViewportBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>
#include <vector>

/** Shows the editors of registered plug-in instances in one column, each centred when it fits, 24 pixels below
    the top, with an optional status component under each, two scroll bars and a zoom ("scale") from 1.0 to 4.0
    that applies to the first editor and is remembered per plug-in name (stored with the rack preferences).

    Only instances in the process-wide registry are shown. An instance has one real editor at a time: a
    viewport asked for an instance whose editor is open elsewhere shows a BlankAudioProcessorEditor instead.
    Every live viewport can be told to drop its editors of an instance (or all) before the instance goes.
    Here an editor is scaled by a transform of a component holding it. Message thread only.
*/
class PlugInsViewport : public juce::Component,
                        public PlugInsViewportBase,
                        public juce::ScrollBar::Listener,
                        public juce::Slider::Listener
{
public:
    static constexpr int topMargin = 24; ///< space above the first editor and below the last

    PlugInsViewport();
    ~PlugInsViewport() override;

    /** Makes the area the editors are placed in (once). */
    void createScrollArea();
    /** Attaches the zoom slider (null detaches it): range 1.0 to 4.0, value 1.0, double-click 1.0. */
    void setScaleSlider (juce::Slider* slider);
    void setScrollBarsVisible (bool visible);

    /** Adds the editor of a registered instance (or a placeholder when it is open elsewhere). */
    void addEditor (juce::AudioPluginInstance* instance);
    void removeEditor (juce::AudioProcessor* instance) override;
    void removeAllEditors() override;
    /** Deletes the real editor of the instance, if this viewport shows it, and shows a placeholder in its place:
        the editor is then open elsewhere. */
    void releaseEditor (juce::AudioProcessor* instance) override;

    /** A component to show under the instance's editor; none here. */
    virtual std::unique_ptr<juce::Component> createStatusBar (juce::AudioPluginInstance* instance);

    /** Changes the first editor's scale and remembers it under its plug-in's name. */
    void setScale (double scale);

    /** The size of the column of editors and status components. */
    juce::Point<int> getContentSize() const;
    /** Places the editors for the current scroll offsets. */
    void layoutEditors (int extraYOffset);
    void updateScrollBars();

    /** Writes the remembered scales into the properties file (and saves it). */
    static void saveSessionData (juce::PropertiesFile& file);
    /** Reads the remembered scales when the file holds them; scales outside 1.0 to 4.0 read as 1.0. */
    static void loadSessionData (juce::PropertySet& properties);
    /** The scale remembered for a plug-in name; 1.0 for none. */
    static double getStoredScale (const juce::String& plugInName);

    //==============================================================================
    int getNumEditors() const noexcept { return (int) entries.size(); }
    juce::AudioProcessorEditor* getEditor (int index) const;
    juce::ScrollBar& GetVerticalScrollBar() noexcept { return verticalBar; }
    juce::ScrollBar& GetHorizontalScrollBar() noexcept { return horizontalBar; }

    void sliderValueChanged (juce::Slider* slider) override;
    void scrollBarMoved (juce::ScrollBar* bar, double newRangeStart) override;
    void visibilityChanged() override;
    void resized() override;

private:
    struct EditorEntry
    {
        std::unique_ptr<juce::Component> holder; // carries the editor and its scale (editors take no transform)
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        juce::AudioProcessor* instance = nullptr;
        double scale = 1.0;
        std::unique_ptr<juce::Component> status;
    };

    double getEditorScale (const EditorEntry& entry) const;
    void applyEditorScale (EditorEntry& entry, double factor);
    void deleteEntry (EditorEntry& entry);
    int scrollBarThickness() const;

    std::unique_ptr<PlugInScrollArea> scrollArea;
    juce::Slider* scaleSlider = nullptr;
    std::vector<EditorEntry> entries;
    int horizontalOffset = 0, verticalOffset = 0;
    juce::ScrollBar verticalBar { true }, horizontalBar { false };

    JUCE_DECLARE_NON_COPYABLE (PlugInsViewport)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** Forgets every remembered scale. */
    static void clearStoredScales();
    juce::Component* getStatusComponent (int index) const;
    /** The editor's size as shown (its own size times its scale). */
    juce::Rectangle<int> getShownBounds (int index) const;
};
