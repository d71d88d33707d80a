#pragma once

#include "rack/views/framework/Rack_ContentBase.h"
#include "rack/views/framework/Rack_KeyboardFocus.h"
#include "rack/views/framework/Rack_Section.h"
#include "rack/views/widgets/Rack_TextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <set>

class Rack_Document;

/** The content of a rack window: every section of the rack inside "Main", the emulated screen, laid out for the
    window's page and the layout preferences ("Monitor Emulation", "Column Location", "Info Location"), with only
    the current page's sections visible. It also holds the "Rotate" button of the portrait and landscape
    emulations and the keyboard-focus overlay. Message thread only.
*/
class Rack_Content : public Rack_ContentBase, private juce::Button::Listener
{
public:
    static constexpr int navigationHeight = 120; ///< height of the navigation bar
    static constexpr int infoHeight = 50;        ///< height of the info strip
    static constexpr int columnWidth = 252;      ///< width of the channel column
    static constexpr int operationsWidth = 192;  ///< width of the overview operations bar
    static constexpr int rotateWidth = 80;       ///< width of "Rotate", in the content's top right corner
    static constexpr int rotateHeight = 60;      ///< height of "Rotate"

    /** Creates every section with the document, in their stacking order. */
    Rack_Content (Rack_Document& document, juce::LookAndFeel& lookAndFeel);
    ~Rack_Content() override;

    /** The second construction stage, once every section exists. */
    void CreateComponents();

    /** Sets the selection's page for a page request (0..8) and lays the content out again. Requests for the
        plug-in pages fall back to the assignment page on an empty slot, the channel-strip editor to the
        channel-strip presets on a channel without plug-ins. */
    void ShowPage (int pageRequest);

    /** The emulated screen's size for a "Monitor Emulation" value; empty for the content's own size. */
    static juce::Rectangle<int> GetEmulatedSize (int monitorEmulation);

    Rack_Section* FindSection (const juce::String& componentID) const override;

    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    void buttonClicked (juce::Button* button) override;
    void Show (juce::Component& component, juce::Rectangle<int> area);

    Rack_Document& document;
    std::unique_ptr<juce::Component> main;
    Rack_TextButton rotateButton { "Rotate" };
    Rack_KeyboardFocus keyboardFocus;

    std::unique_ptr<Rack_Section> navigation, channelHeader, channel, overview, overviewOperations, plugIns,
        plugInAssign, snapshots, settings, info, channelSettings;
    std::set<juce::Component*> shown;

    JUCE_DECLARE_NON_COPYABLE (Rack_Content)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    juce::Component& GetMain() const noexcept { return *main; }
    Rack_KeyboardFocus& GetKeyboardFocus() noexcept { return keyboardFocus; }
    Rack_TextButton& GetRotateButton() noexcept { return rotateButton; }
};
