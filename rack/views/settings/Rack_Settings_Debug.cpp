#include "Rack_Settings_Debug.h"

#include "rack/client/Rack_Client.h"
#include "rack/client/Rack_Preferences.h"
#include "rack/client/Rack_Session.h"
#include "rack/views/framework/Rack_ApplicationAccess.h"
#include "rack/views/framework/Rack_ContentBase.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/framework/Rack_Selection.h"
#include "rack/views/settings/Rack_Settings.h"
#include "rack/views/settings/Rack_SettingsGrid.h"
#include "rack/views/widgets/Rack_ComboBox.h"
#include "rack/views/widgets/Rack_TextButton.h"

#include "remote/network/Ntwk_NetworkID.h"
#include "remote/network/Ntwk_Socket.h"

namespace
{
constexpr int channelCounts[] = { 16, 32, 48, 64, 80, 96, 112, 128 };
} // namespace

Rack_Settings_Debug::Rack_Settings_Debug (Rack_Document& documentToUse)
    : Rack_Section (documentToUse)
{
    Rack_LookAndFeel::SetColourScheme (fontLookAndFeel);

    const auto makeChooser = [this] (bool takesFocus)
    {
        auto chooser = Rack_SettingsGrid::MakeChooser (takesFocus);
        chooser->addListener (this);
        return chooser;
    };

    serverCaption = Rack_SettingsGrid::MakeCaption ("NETWORKING");
    addAndMakeVisible (*serverCaption);
    serverChooser = makeChooser (false);
    addAndMakeVisible (*serverChooser);

    channelCaption = Rack_SettingsGrid::MakeCaption ("# CHANNELS");
    addAndMakeVisible (*channelCaption);
    channelChooser = makeChooser (false);
    addAndMakeVisible (*channelChooser);

    emulationCaption = Rack_SettingsGrid::MakeCaption ("MONITOR EMULATION");
    addAndMakeVisible (*emulationCaption);
    emulationChooser = makeChooser (false);
    addAndMakeVisible (*emulationChooser);

    typefaceCaption = Rack_SettingsGrid::MakeCaption ("FONT");
    addAndMakeVisible (*typefaceCaption);
    typefaceChooser = makeChooser (true);
    typefaceChooser->setLookAndFeel (&fontLookAndFeel);
    addAndMakeVisible (*typefaceChooser);

    testSizeCaption = Rack_SettingsGrid::MakeCaption ("TEST SIZE");
    addAndMakeVisible (*testSizeCaption);
    testSizeChooser = makeChooser (true);
    addAndMakeVisible (*testSizeChooser);

    fontOffsetCaption = Rack_SettingsGrid::MakeCaption ("FONT OFFSET: 0");
    addAndMakeVisible (*fontOffsetCaption);
    minusButton = std::make_unique<juce::TextButton> ("-");
    minusButton->setWantsKeyboardFocus (false);
    minusButton->addListener (this);
    addAndMakeVisible (*minusButton);
    plusButton = std::make_unique<juce::TextButton> ("+");
    plusButton->setWantsKeyboardFocus (false);
    plusButton->addListener (this);
    addAndMakeVisible (*plusButton);

    korvalaButton = std::make_unique<Rack_TextButton> ("KORVALA");
    korvalaButton->setWantsKeyboardFocus (false);
    korvalaButton->addListener (this);
    addAndMakeVisible (*korvalaButton);

    // The button opens this program's mixer window, which never shows the mixer of another program the rack
    // follows: the page says so then.
    korvalaNote = std::make_unique<juce::Label> (
        "KORVALA note", "Opens this program's own mixer window. The rack follows another program's mixer, whose "
                        "window shows where that program runs.");
    korvalaNote->setFont (
        Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::small, Rack_LookAndFeel::TextStyle::light));
    korvalaNote->setJustificationType (juce::Justification::centredLeft);
    korvalaNote->setColour (juce::Label::textColourId, Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text));
    korvalaNote->setMinimumHorizontalScale (1.0f);
    addChildComponent (*korvalaNote);

    FillChannelCounts();

    emulationChooser->addItem ("OFF", Rack_Preferences::kEmulationOff);
    emulationChooser->addItem ("iPad (Portrait)", Rack_Preferences::kEmulationPortrait);
    emulationChooser->addItem ("iPad (Landscape)", Rack_Preferences::kEmulationLandscape);
    emulationChooser->addItem ("MacBook Air 11\" (1366x768)", Rack_Preferences::kEmulation1366x768);
    emulationChooser->addItem ("MacBook Air 13\" (1440x900)", Rack_Preferences::kEmulation1440x900);
    emulationChooser->addItem ("1024 X 768", Rack_Preferences::kEmulation1024x768);
    emulationChooser->setSelectedId (documentToUse.preferences != nullptr
                                         ? documentToUse.preferences->GetMonitorEmulation()
                                         : Rack_Preferences::kEmulationOff,
                                     juce::dontSendNotification);

    FillTypefaces();
    FillTestSizes();
}

Rack_Settings_Debug::~Rack_Settings_Debug()
{
    typefaceChooser->setLookAndFeel (nullptr);

    for (auto* chooser : { serverChooser.get(), channelChooser.get(), emulationChooser.get(), typefaceChooser.get(),
                           testSizeChooser.get() })
        chooser->removeListener (this);

    for (auto* button : { static_cast<juce::Button*> (minusButton.get()), static_cast<juce::Button*> (plusButton.get()),
                          static_cast<juce::Button*> (korvalaButton.get()) })
        button->removeListener (this);
}

//==============================================================================
void Rack_Settings_Debug::FillServers()
{
    serverChooser->clear (juce::dontSendNotification);
    serverMap.clear();

    serverMap[1] = "Offline";
    serverChooser->addItem ("OFFLINE", 1);
    serverChooser->addSeparator();
    serverMap[2] = {};
    serverChooser->addItem ("LOCAL", 2);

    if (auto* client = GetDocument().client)
    {
        const auto own = Ntwk_GetNetworkID();

        for (auto* socket : client->getSockets())
        {
            const auto& peer = socket->getPeerNetworkID();

            if (peer.isEmpty() || peer == own)
                continue;

            auto text = socket->getServerInfo().name;
            const auto host = socket->getHostName();

            // Another program holding the fixed local port answers there under the fixed record's names, which
            // would read "LOCAL - LOCAL" beside this program's own "LOCAL".
            if (Rack_Client::IsFixedLocalServer (*socket))
                text = "OTHER PROGRAM ON PORT " + juce::String (client->GetLocalServerPort());
            else if (host.isNotEmpty())
                text << " - " << host;

            const int id = (int) serverMap.size() + 1;
            serverMap[id] = peer;
            serverChooser->addItem (text, id);
        }
    }

    const auto wanted =
        GetDocument().preferences != nullptr ? GetDocument().preferences->GetNetworkID() : juce::String();
    int selected = 1;

    for (const auto& [id, networkID] : serverMap)
    {
        if (networkID == wanted)
        {
            selected = id;
            break;
        }
    }

    serverChooser->setSelectedId (selected, juce::dontSendNotification);
}

void Rack_Settings_Debug::FillChannelCounts()
{
    channelChooser->clear (juce::dontSendNotification);
    const int current = GetDocument().session != nullptr ? GetDocument().session->GetNumChannels() : 0;
    bool listed = false;

    for (const int count : channelCounts)
    {
        channelChooser->addItem (juce::String (count), count);
        listed = listed || count == current;
    }

    // A count of 0 cannot be an item id.
    if (! listed && current > 0)
    {
        channelChooser->addSeparator();
        channelChooser->addItem (juce::String (current), current);
    }

    channelChooser->setSelectedId (current, juce::dontSendNotification);
}

void Rack_Settings_Debug::FillTypefaces()
{
    typefaceChooser->clear (juce::dontSendNotification);
    const auto names = juce::Font::findAllTypefaceNames();
    const auto current = Rack_LookAndFeel::GetTypefaceName();

    for (int i = 0; i < names.size(); ++i)
        typefaceChooser->addItem (names[i], i + 1);

    const int index = names.indexOf (current);

    if (index >= 0)
        typefaceChooser->setSelectedId (index + 1, juce::dontSendNotification);
}

void Rack_Settings_Debug::FillTestSizes()
{
    static const char* const names[] = { "Mini", "Small", "Medium", "Large", "Extra Large", "Extremely Large" };
    testSizeChooser->clear (juce::dontSendNotification);

    for (int i = 0; i <= 10; ++i)
    {
        const juce::String name = i < 6 ? names[i] : "";
        testSizeChooser->addItem (
            name + " ("
                + juce::String (Rack_LookAndFeel::GetFont (static_cast<Rack_LookAndFeel::TextSize> (i),
                                                           Rack_LookAndFeel::TextStyle::light)
                                    .getHeight(),
                                1)
                + ")",
            i + 1);
    }

    testSizeChooser->setSelectedId (testSize + 1, juce::dontSendNotification);
}

void Rack_Settings_Debug::ShowFontOffset()
{
    fontOffsetCaption->setText ("FONT OFFSET: " + juce::String (fontOffset), juce::dontSendNotification);
    repaint();
}

//==============================================================================
void Rack_Settings_Debug::selectionChanged()
{
    const auto& selection = GetDocument().selection;

    if (selection.GetPage() != Rack_Selection::kPageSettings || selection.GetSettingsTab() != Rack_Settings::kTabDebug)
        return;

    FillServers();
    FillChannelCounts();
    resized();
}

void Rack_Settings_Debug::UpdateKorvalaNote()
{
    const auto* client = GetDocument().client;
    korvalaNote->setVisible (client != nullptr && client->HasServer() && ! client->IsServerInProcess());
}

void Rack_Settings_Debug::comboBoxChanged (juce::ComboBox* comboBox)
{
    auto& document = GetDocument();
    const int id = comboBox->getSelectedId();
    const auto repaintTop = [this]
    {
        if (auto* top = getTopLevelComponent())
            top->repaint();
    };

    if (comboBox == serverChooser.get())
    {
        const auto found = serverMap.find (id);

        if (found == serverMap.end() || document.preferences == nullptr)
            return;

        document.preferences->SetNetworkID (found->second);

        if (document.client != nullptr)
            document.client->SelectServer();

        FillServers();
        repaintTop();
        resized();
    }
    else if (comboBox == channelChooser.get())
    {
        if (document.session == nullptr || id <= 0)
            return;

        document.session->SetNumChannels (id);
        repaintTop();
        FillChannelCounts();
    }
    else if (comboBox == emulationChooser.get())
    {
        if (document.preferences == nullptr || id == 0)
            return;

        document.preferences->SetMonitorEmulation (id);

        if (document.content != nullptr)
            document.content->resized();
    }
    else if (comboBox == typefaceChooser.get())
    {
        const auto text = typefaceChooser->getText();

        if (text.isNotEmpty())
        {
            Rack_LookAndFeel::SetTypefaceName (text);
            repaintTop();
        }
    }
    else if (comboBox == testSizeChooser.get())
    {
        if (id > 0)
            testSize = id - 1;

        repaint();
    }
}

void Rack_Settings_Debug::buttonClicked (juce::Button* button)
{
    if (button == minusButton.get() || button == plusButton.get())
    {
        fontOffset += button == plusButton.get() ? 1 : -1;
        ShowFontOffset();
    }
    else if (button == korvalaButton.get() && GetDocument().application != nullptr)
    {
        GetDocument().application->ShowMixerWindow();
    }
}

//==============================================================================
void Rack_Settings_Debug::resized()
{
    using Grid = Rack_SettingsGrid;
    korvalaButton->setBounds (Grid::ControlAt (Grid::RowY (0)));
    korvalaNote->setBounds (korvalaButton->getRight() + Grid::captionX, korvalaButton->getY(),
                            juce::jmax (0, getWidth() - korvalaButton->getRight() - 2 * Grid::captionX),
                            korvalaButton->getHeight());
    UpdateKorvalaNote();
    int y = Grid::RowY (1);
    Grid::PlaceRow (*serverCaption, *serverChooser, y);

    const bool offline = GetDocument().session == nullptr || ! GetDocument().session->IsConnected();
    channelCaption->setVisible (offline);
    channelChooser->setVisible (offline);

    if (offline)
        Grid::PlaceRow (*channelCaption, *channelChooser, y);

    Grid::PlaceRow (*emulationCaption, *emulationChooser, y);
    Grid::PlaceRow (*typefaceCaption, *typefaceChooser, y);
    Grid::PlaceRow (*testSizeCaption, *testSizeChooser, y);

    fontOffsetCaption->setBounds (Grid::captionX, y, offsetCaptionWidth, Grid::rowHeight);
    const int stepperX = Grid::captionX + offsetCaptionWidth;
    minusButton->setBounds (stepperX, y + stepperTop, stepperWidth, stepperHeight);
    plusButton->setBounds (stepperX, y + stepperTop + stepperHeight + stepperGap, stepperWidth, stepperHeight);
}

juce::Rectangle<int> Rack_Settings_Debug::GetTestBox() const
{
    return testSizeChooser->getBounds().translated (0, Rack_SettingsGrid::rowStep).withHeight (testBoxHeight);
}

juce::Rectangle<int> Rack_Settings_Debug::GetTestTextArea() const
{
    return GetTestBox().translated (0, fontOffset);
}

void Rack_Settings_Debug::paint (juce::Graphics& g)
{
    const auto box = GetTestBox();
    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text));
    g.drawRect (box, 1);
    g.fillRect (box.getX(), box.getCentreY(), box.getWidth(), 1);

    const auto area = GetTestTextArea();
    g.setFont (Rack_LookAndFeel::GetFont (static_cast<Rack_LookAndFeel::TextSize> (testSize),
                                          Rack_LookAndFeel::TextStyle::light));
    g.drawText ("Testing", area, juce::Justification::centred, false);
}
