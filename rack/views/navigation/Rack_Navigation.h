#pragma once

#include "rack/views/framework/Rack_Section.h"
#include "rack/views/widgets/Rack_HoverPopupOwner.h"

class Rack_HoverPopup;

/** The 120-pixel bar across every rack window: a view chooser that switches between the overview's three views,
    the channel pages, the snapshots, the settings and their debug, log and test pages, and offers "QUIT", and the two channel navigator strips
    (group and channel). Message thread only.
*/
class Rack_Navigation : public Rack_Section, public Rack_HoverPopupOwner
{
public:
    /** The chooser's item ids. */
    enum ItemId
    {
        kItemInserts = 1,
        kItemGains = 2,
        kItemDelayGroups = 3,
        kItemChannel = 4,
        kItemSnapshots = 5,
        kItemSettings = 6,
        kItemDebug = 7, ///< the settings page's debug, log and test tabs, which its header has no tab for
        kItemLog = 8,
        kItemTest = 9,
        kItemQuit = 2000
    };

    /** The application's quit command. */
    static constexpr int quitCommand = 0x1001;

    explicit Rack_Navigation (Rack_Document& document);
    ~Rack_Navigation() override;

    void selectionChanged() override;
    void overviewViewChanged() override;

    /** The chooser shows the current view's text and icon. */
    void UpdateViewChooser();
    /** Switches to the view of an item id. */
    void GoToView (int itemId);

    void FillPopupMenu (Rack_HoverPopup& popup, juce::PopupMenu& menu) override;
    void PopupItemChosen (Rack_HoverPopup& popup, int itemId) override;
    int GetCurrentItemId (Rack_HoverPopup& popup) override;
    juce::String GetItemText (Rack_HoverPopup& popup, int itemId) override;

    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    static constexpr int chooserWidth = 190;       ///< the view chooser, at the side the column is on
    static constexpr int chooserColumnWidth = 192; ///< the chooser and the rule between it and the navigators

    int CurrentItemId() const;

    std::unique_ptr<juce::Component> groupNavigator;
    std::unique_ptr<juce::Component> channelNavigator;
    std::unique_ptr<Rack_HoverPopup> viewChooser;

    JUCE_DECLARE_NON_COPYABLE (Rack_Navigation)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    Rack_HoverPopup& GetViewChooser() const noexcept { return *viewChooser; }
    juce::Component& GetGroupNavigator() const noexcept { return *groupNavigator; }
    juce::Component& GetChannelNavigator() const noexcept { return *channelNavigator; }
};
