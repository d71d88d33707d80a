#include "Rack_Settings_Display.h"

#include "platform/text/NumberText.h"
#include "rack/client/Rack_Preferences.h"
#include "rack/client/Rack_Session.h"
#include "rack/views/framework/Rack_CommandID.h"
#include "rack/views/framework/Rack_CommandManager.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/settings/Rack_SettingsGrid.h"
#include "rack/views/widgets/Rack_ComboBox.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

#include <limits>

Rack_Settings_Display::Rack_Settings_Display (Rack_Document& documentToUse)
    : Rack_Section (documentToUse)
    , numDisplays ([] { return juce::Desktop::getInstance().getDisplays().displays.size(); })
{
    const auto* preferences = documentToUse.preferences;
    const auto* session = documentToUse.session;

    const auto makeChooser = [this] (std::initializer_list<std::pair<const char*, int>> items)
    {
        auto chooser = Rack_SettingsGrid::MakeChooser();

        for (const auto& [text, id] : items)
            chooser->addItem (text, id);

        chooser->addListener (this);
        addAndMakeVisible (*chooser);
        return chooser;
    };

    bankSizeCaption = Rack_SettingsGrid::MakeCaption ("BANK SIZE");
    addAndMakeVisible (*bankSizeCaption);
    bankSizeChooser =
        makeChooser ({ { "4", 4 }, { "8", 8 }, { "12", 12 }, { "16", 16 }, { "24", 24 }, { "32", 32 }, { "64", 64 } });
    bankSizeChooser->setSelectedId (session != nullptr ? session->GetNumStripsInBank() : 0, juce::dontSendNotification);

    timeoutCaption = Rack_SettingsGrid::MakeCaption ("TIMEOUT LENGTH");
    addAndMakeVisible (*timeoutCaption);
    timeoutField = Rack_SettingsGrid::MakeField();
    timeoutField->addListener (this);
    addAndMakeVisible (*timeoutField);

    columnCaption = Rack_SettingsGrid::MakeCaption ("COLUMN LOCATION");
    addAndMakeVisible (*columnCaption);
    columnChooser =
        makeChooser ({ { "LEFT", Rack_Preferences::kColumnLeft }, { "RIGHT", Rack_Preferences::kColumnRight } });
    columnChooser->setSelectedId (preferences != nullptr ? preferences->GetColumnLocation()
                                                         : Rack_Preferences::kColumnLeft,
                                  juce::dontSendNotification);

    infoCaption = Rack_SettingsGrid::MakeCaption ("INFO LOCATION");
    addAndMakeVisible (*infoCaption);
    infoChooser = makeChooser ({ { "TOP", Rack_Preferences::kInfoTop }, { "BOTTOM", Rack_Preferences::kInfoBottom } });
    infoChooser->setSelectedId (preferences != nullptr ? preferences->GetInfoLocation() : Rack_Preferences::kInfoBottom,
                                juce::dontSendNotification);

    monitorsCaption = Rack_SettingsGrid::MakeCaption ("MONITORS");
    addAndMakeVisible (*monitorsCaption);
    monitorsChooser = makeChooser ({ { "MAIN", 1 }, { "ALL", 2 } });

    ShowMonitors();
    ShowTimeout();

    bankSizeChooser->setComponentID ("Settings Display Bank Size");
    timeoutField->setComponentID ("Settings Display Timeout");
    columnChooser->setComponentID ("Settings Display Column Location");
    infoChooser->setComponentID ("Settings Display Info Location");
    monitorsChooser->setComponentID ("Settings Display Multi Monitor");
}

Rack_Settings_Display::~Rack_Settings_Display()
{
    timeoutField->removeListener (this);

    for (auto* chooser : { bankSizeChooser.get(), columnChooser.get(), infoChooser.get(), monitorsChooser.get() })
        chooser->removeListener (this);
}

void Rack_Settings_Display::ShowMonitors()
{
    const auto* preferences = GetDocument().preferences;
    monitorsChooser->setSelectedId (preferences != nullptr && preferences->GetShowOnAllMonitors() ? 2 : 1,
                                    juce::dontSendNotification);
}

void Rack_Settings_Display::ShowTimeout()
{
    const auto* preferences = GetDocument().preferences;
    timeoutField->setText (juce::String (preferences != nullptr ? preferences->GetTimeoutSeconds() : 1),
                           juce::dontSendNotification);
}

void Rack_Settings_Display::Invoke (int commandID)
{
    Rack_CommandManager::InvokeCommand (GetDocument().commandManager, commandID, true);
}

void Rack_Settings_Display::comboBoxChanged (juce::ComboBox* comboBox)
{
    auto* preferences = GetDocument().preferences;
    const int id = comboBox->getSelectedId();

    if (preferences == nullptr || id == 0)
        return;

    if (comboBox == bankSizeChooser.get())
    {
        preferences->SetChannelsPerGroup (id);

        if (auto* top = getTopLevelComponent())
            top->repaint();
    }
    else if (comboBox == columnChooser.get())
    {
        preferences->SetColumnLocation (id);
        Invoke (kRackCommandRefreshDisplay);
    }
    else if (comboBox == infoChooser.get())
    {
        preferences->SetInfoLocation (id);
        Invoke (kRackCommandRefreshDisplay);
    }
    else if (comboBox == monitorsChooser.get())
    {
        preferences->SetShowOnAllMonitors (id == 2);
    }
}

void Rack_Settings_Display::labelTextChanged (juce::Label* label)
{
    auto* preferences = GetDocument().preferences;

    if (label != timeoutField.get() || preferences == nullptr)
        return;

    // A whole number of seconds from 1 is taken, one beyond the int range as its largest; any other text is
    // refused and the setting stays.
    const auto text = label->getText().trim();
    const auto seconds = NumberText::parseInteger (text);
    const bool taken = seconds && *seconds >= 1;

    if (taken)
        preferences->SetTimeoutSeconds ((int) juce::jmin ((juce::int64) std::numeric_limits<int>::max(), *seconds));

    ShowTimeout();

    if (! seconds)
        Rack_SettingsGrid::RefuseTyped (*this, *label, "Timeout Length",
                                        "\"" + text + "\" is not a number of seconds. Please enter a whole number.");
    else if (! taken)
        Rack_SettingsGrid::RefuseTyped (*this, *label, "Timeout Length",
                                        "The timeout cannot be " + text
                                            + " seconds. Please enter a whole number of seconds from 1.");
}

void Rack_Settings_Display::selectionChanged()
{
    ShowMonitors();
    ShowTimeout();
    resized();
}

void Rack_Settings_Display::parentHierarchyChanged()
{
    Rack_LookAndFeel::ColourTextEditor (this, timeoutField.get());
}

void Rack_Settings_Display::resized()
{
    using Grid = Rack_SettingsGrid;
    int y = Grid::top;
    Grid::PlaceRow (*bankSizeCaption, *bankSizeChooser, y);
    Grid::PlaceRow (*columnCaption, *columnChooser, y);
    Grid::PlaceRow (*infoCaption, *infoChooser, y);

    const bool monitors = numDisplays != nullptr && numDisplays() > 1;
    monitorsCaption->setVisible (monitors);
    monitorsChooser->setVisible (monitors);

    if (monitors)
        Grid::PlaceRow (*monitorsCaption, *monitorsChooser, y);

    timeoutCaption->setBounds (Grid::CaptionAt (y));
    timeoutField->setBounds (Grid::FieldAt (y));
}
