#pragma once

#include "rack/client/Rack_Session_Listener.h"
#include "rack/views/framework/Rack_Section.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

class Rack_PlugInContent;
class Rack_PlugInsViewport;

/** The plug-in area of the channel pages. While the mixer server runs in this process it shows the real editors
    of the selected slot's plug-in (or of every plug-in of the channel on the channel-strip pages), each with a
    status bar, zoomed by the channel header's "ZOOM" slider, and locked in safe mode; otherwise it shows the plug-ins' icons, dimmed.
    Plug-in instances are only taken from the process's registry of live instances. Message thread only.
*/
class Rack_PlugIns : public Rack_Section, public Rack_Session_Listener
{
public:
    /** One editor shown. */
    struct EditorKey
    {
        int channel, slot;
        juce::AudioPluginInstance* instance;

        bool operator== (const EditorKey& other) const
        {
            return channel == other.channel && slot == other.slot && instance == other.instance;
        }
    };

    explicit Rack_PlugIns (Rack_Document& document);
    ~Rack_PlugIns() override;

    /** Makes the viewports once the window exists. */
    void CreateComponents();
    /** Hands the zoom slider to the editor viewport. */
    void SetScaleSlider (juce::Slider* slider);

    /** Shows the editors of the shown slots when they changed. */
    void UpdateEditors();
    /** The editor viewport's scroll bars show on pages 0 and 3 only. */
    void UpdateScrollBars();
    /** The slots whose editors are to be shown. */
    std::vector<EditorKey> CollectShownSlots() const;

    void selectionChanged() override;
    void MixerTreeChanged() override;
    void PathChanged (const juce::String& path, const juce::var& value) override;
    void effectInstanceChanged (int channel, int slot) override;
    /** Safe mode locks the editors. */
    void preferenceChanged (int key) override;

    void visibilityChanged() override;
    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    bool ServerInProcess() const;

    std::unique_ptr<Rack_PlugInContent> content; // shown in the icon viewport, which goes first
    std::unique_ptr<Rack_PlugInsViewport> editorViewport;
    std::unique_ptr<juce::Viewport> iconViewport;
    std::vector<EditorKey> shownEditors;

    JUCE_DECLARE_NON_COPYABLE (Rack_PlugIns)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    Rack_PlugInsViewport* GetEditorViewport() const noexcept { return editorViewport.get(); }
    juce::Viewport* GetIconViewport() const noexcept { return iconViewport.get(); }
    Rack_PlugInContent* GetContent() const noexcept { return content.get(); }
};
