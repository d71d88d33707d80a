/*
 * Switches the window between its views through a chooser popup that sits beside two overview
 * navigators. One table of items feeds the popup's menu and the chooser's text and icon.
 * CurrentItemId turns the document's selection into an item, and GoToView goes the other way, from
 * an item to commands and selection changes. The chooser is not updated by a choice itself but by
 * the selection callbacks that follow, so it also keeps up with changes made elsewhere. The popup
 * calls back into this class to fill its menu and report a choice, and each of these methods first
 * checks that the popup is its own.
 */
#include "Rack_Navigation.h"

#include "rack/client/Rack_Preferences.h"
#include "rack/views/dialogs/Rack_Question.h"
#include "rack/views/framework/Rack_CommandID.h"
#include "rack/views/framework/Rack_ContentBase.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/framework/Rack_KeyboardFocus.h"
#include "rack/views/navigation/Rack_Overview_Navigator.h"
#include "rack/views/settings/Rack_Settings.h"
#include "rack/views/widgets/Rack_HoverPopup.h"
#include "rack/views/widgets/Rack_Images.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

namespace
{
// One entry of the chooser: its menu id, the text shown and the image to draw. The icon may be
// null, and FillPopupMenu checks for that.
struct ItemInfo
{
    int id;
    const char* text;
    Rack_Image icon;
};

// The order here is the order in the menu. Every id that CurrentItemId can return needs an entry
// with an icon, because UpdateViewChooser uses the entry without a check.
const ItemInfo items[] = { { Rack_Navigation::kItemInserts, "INSERTS", Rack_Image_NavInserts },
                           { Rack_Navigation::kItemGains, "GAINS", Rack_Image_NavGains },
                           { Rack_Navigation::kItemDelayGroups, "DELAY GROUPS", Rack_Image_NavDelayGroups },
                           { Rack_Navigation::kItemChannel, "CHANNEL", Rack_Image_NavChannel },
                           { Rack_Navigation::kItemSnapshots, "SNAPSHOTS", Rack_Image_NavSnapshots },
                           { Rack_Navigation::kItemSettings, "SETTINGS", Rack_Image_NavSettings },
                           { Rack_Navigation::kItemDebug, "DEBUG", Rack_Image_NavSettings },
                           { Rack_Navigation::kItemLog, "LOG", Rack_Image_NavSettings },
                           { Rack_Navigation::kItemTest, "TEST", Rack_Image_NavSettings },
                           { Rack_Navigation::kItemQuit, "QUIT", nullptr } };

// Null for an id that is not in the table, which GetItemText answers with an empty text.
const ItemInfo* findItem (int id)
{
    for (const auto& item : items)
        if (item.id == id)
            return &item;

    return nullptr;
}
} // namespace

Rack_Navigation::Rack_Navigation (Rack_Document& document)
    : Rack_Section (document)
{
    // The two navigators differ in this flag alone; they share the document, and resized stacks
    // them with the group one on top.
    groupNavigator = std::make_unique<Rack_Overview_Navigator> (document, true);
    channelNavigator = std::make_unique<Rack_Overview_Navigator> (document, false);
    groupNavigator->setWantsKeyboardFocus (true);
    channelNavigator->setWantsKeyboardFocus (true);
    viewChooser = std::make_unique<Rack_HoverPopup> (this);
    addAndMakeVisible (*groupNavigator);
    addAndMakeVisible (*channelNavigator);
    addAndMakeVisible (*viewChooser);
    // Has to come after the chooser is created, since it writes to it. It gives the first text and
    // icon before any selection callback arrives.
    UpdateViewChooser();
    // Registers plain pointers; the navigators stay owned by this class.
    Rack_KeyboardFocus::Register (0, groupNavigator.get());
    Rack_KeyboardFocus::Register (1, channelNavigator.get());
    viewChooser->setComponentID ("View Navigation");
}

Rack_Navigation::~Rack_Navigation() = default;

void Rack_Navigation::selectionChanged()
{
    UpdateViewChooser();
}

void Rack_Navigation::overviewViewChanged()
{
    UpdateViewChooser();
}

int Rack_Navigation::CurrentItemId() const
{
    const auto& selection = GetDocument().selection;

    // Settings has four items for one page, so its tab decides: debug, log and test have their own
    // item and any other tab counts as settings. On the overview, view 1 is gains, view 2 delay
    // groups and any other number inserts. A page not listed here counts as the channel.
    switch (selection.GetPage())
    {
        case Rack_Selection::kPageSettings:
            switch (selection.GetSettingsTab())
            {
                case Rack_Settings::kTabDebug: return kItemDebug;
                case Rack_Settings::kTabLog: return kItemLog;
                case Rack_Settings::kTabTest: return kItemTest;
                default: return kItemSettings;
            }
        case Rack_Selection::kPageSnapshots: return kItemSnapshots;
        case Rack_Selection::kPageOverview:
            return selection.GetOverviewView() == 1   ? kItemGains
                   : selection.GetOverviewView() == 2 ? kItemDelayGroups
                                                      : kItemInserts;
        default: return kItemChannel;
    }
}

void Rack_Navigation::UpdateViewChooser()
{
    // Not checked for null: each id CurrentItemId returns is in the table. A new return value
    // there needs a new entry in the table.
    const auto* item = findItem (CurrentItemId());
    viewChooser->SetText (item->text);
    viewChooser->SetIcon (Rack_Images::GetDrawable (item->icon));
}

void Rack_Navigation::FillPopupMenu (Rack_HoverPopup& popup, juce::PopupMenu& menu)
{
    if (&popup != viewChooser.get())
        return;

    const int current = CurrentItemId();

    for (const auto& item : items)
    {
        // The separators split the menu into four groups: the three overview views, the channel,
        // snapshots together with the settings items, and quit.
        if (item.id == kItemChannel || item.id == kItemSnapshots || item.id == kItemQuit)
            menu.addSeparator();

        // The quit item has no image, so the lookup is skipped for it.
        const auto* icon = item.icon != nullptr ? Rack_Images::GetDrawable (item.icon) : nullptr;
        const bool ticked = item.id != kItemQuit && item.id == current;
        menu.addCustomItem (item.id, std::make_unique<Rack_HoverPopup::Item> (item.text, icon, ticked), nullptr,
                            item.text);
    }
}

int Rack_Navigation::GetCurrentItemId (Rack_HoverPopup& popup)
{
    // For another popup the answer is 0, the number JUCE menus use for no choice.
    return &popup == viewChooser.get() ? CurrentItemId() : 0;
}

juce::String Rack_Navigation::GetItemText (Rack_HoverPopup& popup, int itemId)
{
    const auto* item = &popup == viewChooser.get() ? findItem (itemId) : nullptr;
    return item != nullptr ? item->text : juce::String();
}

void Rack_Navigation::PopupItemChosen (Rack_HoverPopup& popup, int itemId)
{
    if (&popup != viewChooser.get())
        return;

    auto& document = GetDocument();

    if (itemId == kItemQuit)
    {
        // The question opens over the content if there is one, else over the outermost component.
        auto* owner = document.content != nullptr ? static_cast<juce::Component*> (document.content)
                                                  : static_cast<juce::Component*> (getTopLevelComponent());

        // The window goes to the view of the item either way, once the question is answered.
        const juce::Component::SafePointer<Rack_Navigation> self (this);
        Rack_Question::Ask (*owner, "QUIT", "Are you sure you want to quit?", {},
                            [self, itemId] (int answer)
                            {
                                // The navigation may be deleted before the answer comes; then
                                // neither the command nor the change of view is carried out.
                                if (self == nullptr)
                                    return;

                                // Any answer other than 0 confirms.
                                if (answer != 0)
                                    Rack_CommandManager::InvokeCommand (self->GetDocument().commandManager, quitCommand,
                                                                        true);

                                // Quit has no case of its own in GoToView, so it ends up in the
                                // part for the overview, which opens that page if another one is
                                // showing.
                                self->GoToView (itemId);
                            });
        return;
    }

    GoToView (itemId);
}

void Rack_Navigation::GoToView (int itemId)
{
    auto& document = GetDocument();
    auto& selection = document.selection;

    // The channel, snapshots and settings items return from inside the switch. What gets past it
    // is handled as an overview item.
    switch (itemId)
    {
        case kItemChannel:
            Rack_CommandManager::InvokeCommand (document.commandManager, kRackCommandChannelStripEdit, true);
            return;
        case kItemSnapshots:
            Rack_CommandManager::InvokeCommand (document.commandManager, kRackCommandShowSnapshots, true);
            Rack_CommandManager::InvokeCommand (document.commandManager, kRackCommandSnapshotFilesFocus, true);
            return;
        case kItemSettings:
        case kItemDebug:
        case kItemLog:
        case kItemTest:
        {
            // Debug, log and test choose their own tab. The settings item keeps the current tab,
            // unless that is one from kTabDebug upwards: coming from the log it goes to hardware,
            // as it would otherwise stay on the log and the chooser would still say "LOG". This
            // needs the tabs with their own items to be numbered from kTabDebug on.
            const int tab = itemId == kItemDebug                                     ? Rack_Settings::kTabDebug
                            : itemId == kItemLog                                     ? Rack_Settings::kTabLog
                            : itemId == kItemTest                                    ? Rack_Settings::kTabTest
                            : selection.GetSettingsTab() >= Rack_Settings::kTabDebug ? Rack_Settings::kTabHardware
                                                                                     : selection.GetSettingsTab();
            // Set before the page command, so the selection already holds the right tab when the
            // page is asked for.
            selection.SetSettingsTab (tab);
            Rack_CommandManager::InvokeCommand (document.commandManager, kRackCommandShowSettings, true);
            return;
        }
        default: break;
    }

    // Skipped when the overview is already showing; then only the view inside it changes.
    if (selection.GetPage() != Rack_Selection::kPageOverview)
        Rack_CommandManager::InvokeCommand (document.commandManager, kRackCommandOverview, true);

    // The view is the id's distance from kItemInserts, so the three ids must be consecutive and in
    // the order CurrentItemId reads back: inserts 0, gains 1, delay groups 2. Other ids leave the
    // view as it was.
    if (itemId >= kItemInserts && itemId <= kItemDelayGroups)
        selection.SetOverviewView (itemId - kItemInserts);
}

//==============================================================================
void Rack_Navigation::resized()
{
    const int width = getWidth(), height = getHeight();
    const auto* preferences = GetDocument().preferences;
    const bool chooserRight =
        preferences != nullptr && preferences->GetColumnLocation() == Rack_Preferences::kColumnRight;
    // The navigators give up chooserColumnWidth on the chooser's side: they start after it when
    // the chooser is on the left, and at 0 when it is on the right. Without preferences the
    // chooser is on the left.
    const int navigatorX = chooserRight ? 0 : chooserColumnWidth;

    viewChooser->setBounds (chooserRight ? width - chooserWidth : 0, 0, chooserWidth, height);
    // The integer division leaves one row free under the lower navigator when the height is odd:
    // 101 gives two navigators of 50.
    groupNavigator->setBounds (navigatorX, 0, width - chooserColumnWidth, height / 2);
    channelNavigator->setBounds (navigatorX, height / 2, width - chooserColumnWidth, height / 2);
}

void Rack_Navigation::paint (juce::Graphics& g)
{
    // The divider's place is taken from the group navigator's bounds, so it follows whatever
    // resized has set.
    const int width = getWidth(), height = getHeight();
    g.fillAll (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::stripBackground));
    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::divider));

    const auto* preferences = GetDocument().preferences;
    const auto bottom = (float) (height - 1);

    if (preferences == nullptr || preferences->GetColumnLocation() == Rack_Preferences::kColumnLeft)
    {
        const auto x = (float) (groupNavigator->getX() - 1);
        g.drawLine (x, 0.0f, x, (float) height, 2.0f);
        g.drawLine (0.0f, bottom, x, bottom, 2.0f);
    }
    else
    {
        // The mirror image for a chooser on the right: the divider starts at the navigators' right
        // border, and the bottom line runs from there to the right end.
        const auto x = (float) (groupNavigator->getRight() + 1);
        g.drawLine (x, 0.0f, x, (float) height, 2.0f);
        g.drawLine (x, bottom, (float) width, bottom, 2.0f);
    }
}
