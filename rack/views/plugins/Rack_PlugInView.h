#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** One plug-in of an insert slot: its editor when the instance is at hand and has no editor open elsewhere,
    otherwise its icon, dimmed, or without an icon its name in a frame. The view takes
    the editor's (or the icon's) size. */
class Rack_PlugInView : public juce::Component
{
public:
    /** A view of the slot's plug-in; the instance (registered, may be null) and the icon (may be null) are not
        owned. */
    Rack_PlugInView (int channel, const juce::String& plugInName, juce::AudioPluginInstance* instance,
                     const juce::Image* icon);
    ~Rack_PlugInView() override;

    int GetChannel() const noexcept { return channel; }
    const juce::String& GetPlugInName() const noexcept { return plugInName; }
    juce::AudioPluginInstance* GetInstance() const noexcept { return instance; }
    const juce::Image* GetIcon() const noexcept { return icon; }
    juce::AudioProcessorEditor* GetEditor() const noexcept { return editor.get(); }

    void childBoundsChanged (juce::Component* child) override;
    void paint (juce::Graphics& g) override;

    static constexpr int nameOnlyWidth = 400; ///< size of a view without editor and icon
    static constexpr int nameOnlyHeight = 120;

private:
    const int channel;
    const juce::String plugInName;
    juce::AudioPluginInstance* const instance;
    const juce::Image* const icon;
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    JUCE_DECLARE_NON_COPYABLE (Rack_PlugInView)
};
