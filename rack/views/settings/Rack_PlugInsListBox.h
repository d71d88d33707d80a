#pragma once

#include "rack/client/Rack_Session_Listener.h"
#include "rack/views/widgets/Rack_ListBox.h"
#include "rack/views/widgets/Rack_ListOwner.h"

class Rack_Document;

namespace Rack_PlugInsListBoxDetail
{
/** Holds the list's texts in a base made before the list box, which reads them while it is built. */
struct Items
{
    juce::StringArray items;
};
} // namespace Rack_PlugInsListBoxDetail

/** The list of the plug-ins the server offers, one row per display name (sorted, without duplicates), each with
    its icon and a "HIDE"/"SHOW" button that takes the plug-in out of or back into the rack's plug-in lists. While
    visible it asks the server for the plug-in list every four seconds; it reads the list anew each time it
    becomes visible. Message thread only. */
class Rack_PlugInsListBox : private Rack_PlugInsListBoxDetail::Items,
                            public Rack_ListBox,
                            public Rack_ListOwner,
                            public Rack_Session_Listener,
                            private juce::Timer
{
public:
    static constexpr int requestIntervalMs = 4000;

    explicit Rack_PlugInsListBox (Rack_Document& document);
    ~Rack_PlugInsListBox() override;

    /** A catalogue name without its "Vexa " prefix. */
    static juce::String DisplayName (const juce::String& catalogueName);

    /** Reads the session's plug-in catalogue into the rows. */
    void RebuildList();
    bool IsShown (int row) const;
    void ToggleShown (int row);

    void visibilityChanged() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForRow (int row, bool isRowSelected, juce::Component* existing) override;
    bool GetRowImage (Rack_ListBox&, int row, bool selected, const juce::Image*& image) override;

private:
    void timerCallback() override;

    Rack_Document& document;

    JUCE_DECLARE_NON_COPYABLE (Rack_PlugInsListBox)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    const juce::StringArray& GetItems() const noexcept { return items; }
    bool IsRequesting() const { return isTimerRunning(); }
};
