/*
 * Shows a plug-in list above a chooser for the session's controls mode. FillControlsModes rebuilds
 * the chooser when the page selection, the connection or the mode changes, and does so without
 * notification, so a refill does not come back through comboBoxChanged as if the user had chosen.
 * A real choice goes from comboBoxChanged to the session.
 */
#include "Rack_Settings_PlugIns.h"

#include "rack/client/Rack_Session.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/framework/Rack_Selection.h"
#include "rack/views/settings/Rack_PlugInsListBox.h"
#include "rack/views/settings/Rack_Settings.h"
#include "rack/views/settings/Rack_SettingsGrid.h"
#include "rack/views/widgets/Rack_ComboBox.h"

Rack_Settings_PlugIns::Rack_Settings_PlugIns (Rack_Document& documentToUse)
    : Rack_Section (documentToUse)
{
    list = std::make_unique<Rack_PlugInsListBox> (documentToUse);
    list->setWantsKeyboardFocus (false);
    // Added hidden; selectionChanged shows the list while this tab of the settings page is open.
    addChildComponent (*list);

    caption = Rack_SettingsGrid::MakeCaption ("CONTROLS MODE");
    addAndMakeVisible (*caption);

    chooser = Rack_SettingsGrid::MakeChooser();
    chooser->addListener (this);
    addAndMakeVisible (*chooser);
    FillControlsModes();

    if (documentToUse.session != nullptr)
        documentToUse.session->AddListener (static_cast<Rack_Session_Listener*> (this));
}

Rack_Settings_PlugIns::~Rack_Settings_PlugIns()
{
    Rack_Session_Listener::SetBroadcaster (nullptr);
    chooser->removeListener (this);
}

void Rack_Settings_PlugIns::FillControlsModes()
{
    chooser->clear (juce::dontSendNotification);
    const auto* session = GetDocument().session;

    if (session == nullptr || ! session->IsConnected())
    {
        chooser->addItem ("<Undefined>", 1);
        chooser->setSelectedId (1, juce::dontSendNotification);
        return;
    }

    // Item ids are the mode value plus one, because a combo box keeps id 0 for "nothing selected":
    // mode 0 becomes id 1, and comboBoxChanged takes the one off again. Value -1 would land on id
    // 0, so it gets no item.
    for (const auto& [value, name] : session->controlsMode.GetChoices())
        if (value != -1)
            chooser->addItem (name.toUpperCase(), value + 1);

    chooser->setSelectedId (session->controlsMode.Get() + 1, juce::dontSendNotification);
}

void Rack_Settings_PlugIns::selectionChanged()
{
    const auto& selection = GetDocument().selection;
    list->setVisible (selection.GetPage() == Rack_Selection::kPageSettings
                      && selection.GetSettingsTab() == Rack_Settings::kTabPlugIns);
    FillControlsModes();
}

// The connection check also keeps id 1 of "<Undefined>" from being sent as mode 0.
void Rack_Settings_PlugIns::comboBoxChanged (juce::ComboBox* comboBox)
{
    auto* session = GetDocument().session;

    if (comboBox == chooser.get() && session != nullptr && session->IsConnected() && chooser->getSelectedId() != 0)
        session->SetControlsMode (chooser->getSelectedId() - 1);
}

void Rack_Settings_PlugIns::resized()
{
    using Grid = Rack_SettingsGrid;
    const int w = getWidth(), h = getHeight();
    // At 500 x 400 the list gets 480 x 310 at (10, 10), which leaves 80 below it. The sizes stop
    // at zero while the page is smaller than its margins.
    list->setBounds (listMargin, listMargin, juce::jmax (0, w - 2 * listMargin),
                     juce::jmax (0, h - listMargin - listBottomSpace));

    // The controls mode row along the bottom, in the grid's places moved to the left edge.
    const int y = h - listMargin - Grid::rowHeight;
    caption->setBounds (Grid::CaptionAt (y).withX (0));
    chooser->setBounds (Grid::ControlAt (y).withX (Grid::captionWidth));
}
