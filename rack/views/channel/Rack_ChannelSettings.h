#pragma once

#include "rack/views/framework/Rack_Section.h"

class Rack_TextButton;

/** The channel settings page beside the channel column: the selected channel's rack name ("NAME", kept only in
    the rack) and its stereo link with the next channel ("LINK", the mixer's "Stereo", hidden in safe mode).
    Message thread only. */
class Rack_ChannelSettings : public Rack_Section, public juce::Button::Listener, public juce::Label::Listener
{
public:
    explicit Rack_ChannelSettings (Rack_Document& document);
    ~Rack_ChannelSettings() override;

    /** Shows the selected channel's name and link state and lays the page out. */
    void Refresh();

    void selectionChanged() override;
    void MixerTreeChanged() override;
    void PathChanged (const juce::String& path, const juce::var& value) override;
    void buttonClicked (juce::Button* button) override;
    void labelTextChanged (juce::Label* label) override;
    void preferenceChanged (int key) override;
    void parentHierarchyChanged() override;
    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    // The rows of the settings grid, with narrower captions.
    static constexpr int captionWidth = 100; ///< width of "NAME" and "LINK"
    static constexpr int controlX = 124;     ///< x of the name field and the link button
    static constexpr int linkHeight = 60;    ///< height of the link row

    juce::String StereoPath() const;
    bool IsSafeMode() const;

    std::unique_ptr<juce::Label> nameCaption;
    std::unique_ptr<juce::Label> nameEditor;
    std::unique_ptr<juce::Label> linkCaption;
    std::unique_ptr<Rack_TextButton> linkButton;

    JUCE_DECLARE_NON_COPYABLE (Rack_ChannelSettings)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    juce::Label& GetNameEditor() const noexcept { return *nameEditor; }
    Rack_TextButton& GetLinkButton() const noexcept { return *linkButton; }
    juce::Label& GetLinkCaption() const noexcept { return *linkCaption; }
};
