#pragma once

#include "rack/client/Rack_Session_Listener.h"
#include "rack/views/framework/Rack_Section.h"

class Rack_TextButton;

/** The 60-pixel bar above the plug-in area on the channel pages: tabs that switch between the pages of the
    selected slot ("PLUG-IN", "PRESETS", "ASSIGN") or of the channel strip ("PLUG-INS", "CHANNEL PRESETS"), the
    power button of the selected slot, and the "ZOOM" slider of the plug-in editors, shown only while the mixer
    server runs in this process. On the channel settings page it keeps the tabs of the last channel page.
    Message thread only.
*/
class Rack_ChannelHeader : public Rack_Section, public Rack_Session_Listener, private juce::Button::Listener
{
public:
    explicit Rack_ChannelHeader (Rack_Document& document);
    ~Rack_ChannelHeader() override;

    void selectionChanged() override;
    void MixerTreeChanged() override;
    void PathChanged (const juce::String& path, const juce::var& value) override;
    void preferenceChanged (int key) override;
    void effectPowerChanged (int channel, int slot) override;

    /** The power button follows the selected slot's power. */
    void UpdatePowerButton();
    /** Acts on a click at x in the tab row. */
    void TabClicked (int x);

    /** Which tabs exist now, as painting and clicking decide. */
    bool HasPlugInTab() const;
    bool HasPresetsTab() const;
    bool HasAssignTab() const;

    juce::Slider& GetZoomSlider() const noexcept { return *zoomSlider; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;

private:
    void buttonClicked (juce::Button* button) override;
    bool IsStripKind() const { return tabKindPage == 3 || tabKindPage == 4; }
    bool IsSafeMode() const;
    juce::String SelectedEffectName() const;

    int tabKindPage = 3;
    int tabStartX = -1;
    std::unique_ptr<Rack_TextButton> powerButton;
    std::unique_ptr<juce::Label> zoomLabel;
    std::unique_ptr<juce::Slider> zoomSlider;

    JUCE_DECLARE_NON_COPYABLE (Rack_ChannelHeader)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The tab texts as painted, left to right. */
    juce::StringArray GetTabTexts() const;
    Rack_TextButton& GetPowerButton() const noexcept { return *powerButton; }
    juce::Label& GetZoomLabel() const noexcept { return *zoomLabel; }
};
