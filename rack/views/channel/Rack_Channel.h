#pragma once

#include "rack/client/Rack_Session_Listener.h"
#include "rack/views/framework/Rack_Section.h"
#include "rack/views/widgets/Rack_TextButton.h"

#include <memory>
#include <vector>

class Rack_ChannelFaders;
class Rack_ChannelKeyboardFocus;
class Rack_FaderBridge;
class Rack_Ordered_PlugIn;

/** The channel strip: the column beside the plug-in area that stands for the selected channel. A button with the
    channel's label opens and leaves the channel settings; one row per insert slot; a "CHANNEL STRIP" row; and
    two vertical fader bridges, "IN" for the input gain and "OUT" for the fader level. It follows the window's
    channel and slot, subscribes the plug-in names of the channel's slots, and sends the window to the assignment
    or presets page when a shown slot or the whole channel becomes empty. Message thread only.
*/
class Rack_Channel : public Rack_Section, public Rack_Session_Listener, private juce::Button::Listener
{
public:
    explicit Rack_Channel (Rack_Document& document);
    ~Rack_Channel() override;

    /** Rebuilds the rows when the slot count changed, points the bridges at the selected channel and shows its
        label. */
    void UpdateInserts();

    void selectionChanged() override;
    void MixerTreeChanged() override;
    void PathChanged (const juce::String& path, const juce::var& value) override;

    /** Lays the column out again when its side of the window changes. */
    void preferenceChanged (int key) override;

    void channelNameChanged (int channel) override;
    void stereoChanged (int channel) override;
    void effectPowerChanged (int channel, int slot) override;
    void effectStatusChanged (int channel, int slot) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Component& GetRow (int slot) const;

    static constexpr int fadersWidth = 60;    ///< width of the fader column
    static constexpr int rowHeight = 60;      ///< height of the name button, an insert row and the "CHANNEL STRIP" row
    static constexpr int keyboardTop = 72;    ///< y of the keyboard part, below the name button
    static constexpr int insertListTop = 6;   ///< y of the insert list in the keyboard part
    static constexpr int stripRowGap = 14;    ///< space between the last insert row and the "CHANNEL STRIP" row
    static constexpr int bridgesTop = 60;     ///< y of the input bridge in the fader column
    static constexpr int bridgesBottom = 5;   ///< space below the output bridge
    static constexpr int dividerOffset = 191; ///< the line between rows and faders, from the column's outer edge

private:
    void buttonClicked (juce::Button* button) override;
    void Invoke (int commandID);

    int returnPage = 3;
    // Children go in reverse order: rows and bridges before the components that hold them.
    std::unique_ptr<Rack_ChannelKeyboardFocus> keyboardFocus;
    std::unique_ptr<juce::Component> insertList;
    std::unique_ptr<Rack_ChannelFaders> faders;
    std::unique_ptr<Rack_FaderBridge> inputBridge;
    std::unique_ptr<Rack_FaderBridge> outputBridge;
    std::vector<std::unique_ptr<Rack_Ordered_PlugIn>> rows;
    Rack_TextButton nameButton { "" };

    JUCE_DECLARE_NON_COPYABLE (Rack_Channel)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    Rack_TextButton& GetNameButton() noexcept { return nameButton; }
    Rack_ChannelKeyboardFocus& GetKeyboardFocusComponent() noexcept { return *keyboardFocus; }
    Rack_FaderBridge& GetInputBridge() noexcept { return *inputBridge; }
    Rack_FaderBridge& GetOutputBridge() noexcept { return *outputBridge; }
    int GetNumRows() const noexcept { return (int) rows.size(); }
};
