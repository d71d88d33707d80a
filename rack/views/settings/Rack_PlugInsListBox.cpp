/*
 * Lists the session's plug-ins by display name, draws each row and switches plug-ins between shown
 * and hidden. Becoming visible rebuilds the rows from the catalogue and starts the timer that asks
 * the client for the plug-in list; becoming hidden stops it. The rows, the painting and the
 * toggling all index the same sorted items, so a row number is good only until the next rebuild.
 * The shown state stays in the session and is asked for each time.
 */
#include "Rack_PlugInsListBox.h"

#include "rack/client/Rack_Client.h"
#include "rack/client/Rack_PlugInImages.h"
#include "rack/client/Rack_Session.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/settings/Rack_PlugInListBoxRow.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

#include <set>

Rack_PlugInsListBox::Rack_PlugInsListBox (Rack_Document& documentToUse)
    : Rack_ListBox (*this, items)
    , document (documentToUse)
{
    if (document.session != nullptr)
        document.session->AddListener (static_cast<Rack_Session_Listener*> (this));
}

Rack_PlugInsListBox::~Rack_PlugInsListBox()
{
    stopTimer();
    Rack_Session_Listener::SetBroadcaster (nullptr);
}

juce::String Rack_PlugInsListBox::DisplayName (const juce::String& name)
{
    // "Vexa Comp" becomes "Comp"; a name without the prefix is returned unchanged.
    return name.startsWith ("Vexa ") ? name.replace ("Vexa ", {}) : name;
}

void Rack_PlugInsListBox::RebuildList()
{
    std::multimap<juce::String, juce::String> catalogue;

    if (document.session != nullptr)
        document.session->GetPlugInCatalogue (catalogue);

    // The set sorts the names and merges equal ones: "Vexa Comp" and "Comp" in the catalogue make
    // a single "Comp" row.
    std::set<juce::String> names;

    for (const auto& entry : catalogue)
        names.insert (DisplayName (entry.second));

    items.clear();

    for (const auto& name : names)
        items.add (name);

    updateContent();
    repaint();
}

bool Rack_PlugInsListBox::IsShown (int row) const
{
    if (! juce::isPositiveAndBelow (row, items.size()) || items[row].isEmpty() || document.session == nullptr)
        return false;

    return document.session->IsPlugInShown (items[row]);
}

void Rack_PlugInsListBox::ToggleShown (int row)
{
    if (! juce::isPositiveAndBelow (row, items.size()) || items[row].isEmpty() || document.session == nullptr)
        return;

    // The session is given the display name, so catalogue entries merged into one row are switched
    // together.
    document.session->SetPlugInShown (items[row], ! IsShown (row));
    repaintRow (row);

    if (auto* component = dynamic_cast<Rack_PlugInListBoxRow*> (getComponentForRowNumber (row)))
        component->UpdateButton();
}

void Rack_PlugInsListBox::visibilityChanged()
{
    // The running timer records whether the list was already visible, so a repeated notification
    // neither rebuilds the rows nor restarts the interval.
    if (isVisible() && ! isTimerRunning())
    {
        RebuildList();
        startTimer (requestIntervalMs);
    }
    else if (! isVisible() && isTimerRunning())
    {
        stopTimer();
    }
}

void Rack_PlugInsListBox::timerCallback()
{
    if (document.client != nullptr)
        document.client->RequestPlugInList();

    repaint();
}

bool Rack_PlugInsListBox::GetRowImage (Rack_ListBox&, int row, bool, const juce::Image*& image)
{
    // Icons are looked up by the prefixed name, so the prefix that DisplayName removed is put
    // back. The result is true even with a null image, which is why the painting checks the image
    // too.
    image = juce::isPositiveAndBelow (row, items.size())
                ? Rack_PlugInImages::GetInstance().GetImage ("Vexa " + items[row], 1.0f)
                : nullptr;
    return true;
}

void Rack_PlugInsListBox::paintListBoxItem (int row, juce::Graphics& g, int width, int h, bool rowIsSelected)
{
    if (! juce::isPositiveAndBelow (row, items.size()) || items[row].isEmpty()
        || getComponentForRowNumber (row) == nullptr)
        return;

    const juce::Image* image = nullptr;

    if (GetRowImage (*this, row, rowIsSelected, image) && image != nullptr && image->isValid())
        g.drawImageWithin (*image, 220, 2, h - 4, h - 4, juce::RectanglePlacement::centred);

    g.setFont (Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::title, Rack_LookAndFeel::TextStyle::light));
    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text));
    // With a row height of 60 the icon covers 220 to 276 and the text starts at 290, so the two do
    // not overlap.
    g.drawText (items[row], h + 230, 0, 450, h, juce::Justification::centredLeft, true);

    // Drawn last, so the shade lies over both icon and name of a hidden plug-in.
    if (! IsShown (row))
    {
        g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::shade));
        g.fillRect (0, 0, width, h);
    }
}

juce::Component* Rack_PlugInsListBox::refreshComponentForRow (int row, bool isRowSelected, juce::Component* existing)
{
    // The list box hands over the row it had and owns the one returned: a row that is not reused goes here.
    std::unique_ptr<juce::Component> unused (existing);

    if (! juce::isPositiveAndBelow (row, items.size()))
        return nullptr;

    auto* component = dynamic_cast<Rack_PlugInListBoxRow*> (unused.get());

    if (component != nullptr)
    {
        // Ownership goes back to the list box; without the release the reused row would be deleted
        // on return.
        unused.release();
        component->Update (row, isRowSelected);
    }
    else
    {
        component = std::make_unique<Rack_PlugInListBoxRow> (*this, row, isRowSelected).release();
    }

    // A reused row may now stand for another plug-in, so its button text is set again.
    component->UpdateButton();
    return component;
}
