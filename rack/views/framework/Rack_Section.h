#pragma once

#include "rack/client/Rack_Path_Listener.h"
#include "rack/client/Rack_Preferences_Listener.h"
#include "rack/views/framework/Rack_Selection_Listener.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Rack_Document;

/** The base of every section of a rack window.

    A section belongs to one window: it is built with that window's document and from then on hears the
    window's selection, the rack preferences and the mixer paths it subscribes through the client. The base
    shows nothing; a derived section keeps its children as members. It also draws the tabs of section headers.
    Message thread only.
*/
class Rack_Section : public juce::Component,
                     public Rack_Selection_Listener,
                     public Rack_Preferences_Listener,
                     public Rack_Path_Listener
{
public:
    /** Joins the document's selection and the preferences, and registers its path listener with the client. */
    explicit Rack_Section (Rack_Document& document);
    /** Unsubscribes every path, then leaves the preferences and selection. */
    ~Rack_Section() override;

    void selectionChanged() override {}
    void MixerTreeChanged() override {}
    void PathChanged (const juce::String& path, const juce::var& value) override { juce::ignoreUnused (path, value); }

    /** Draws one header tab 187 wide from y = 10 to the bottom, and advances x by 192. A selected tab leaves its
        base line open between its edges. */
    void DrawTab (juce::Graphics& g, int& x, const juce::String& text, bool selected) const;
    /** Draws the header's base line from x to the right edge. */
    void DrawTabBaseLine (juce::Graphics& g, int x) const;

    Rack_Document& GetDocument() const noexcept { return document; }

    /** The palette colour of a selected tab (54 by default). */
    Rack_LookAndFeel::Palette selectedTabColour = Rack_LookAndFeel::Palette::sideBackground;

    static constexpr int headerHeight = 60; ///< height of a section header, the row of tabs above a page
    static constexpr int tabWidth = 187;    ///< width of a header tab
    static constexpr int tabStep = 192;     ///< distance from one tab to the next

private:
    Rack_Document& document;

    JUCE_DECLARE_NON_COPYABLE (Rack_Section)
};
