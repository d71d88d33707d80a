/*
 * Shows the mixer system's clocking choices and its unit rows, and hands what the user picks to
 * the session. Session callbacks refill the affected choosers and, where unit labels may differ,
 * rebuild the rows, reading the values afresh from the session and the mixer paths. Filling is
 * silent, so it does not come back through comboBoxChanged as if the user had chosen. Layout does
 * more than place things: resized also shows or hides the MADI row and enables or disables the
 * choosers, so some callbacks run it although no size has changed.
 */
#include "Rack_Settings_Hardware.h"

#include "rack/client/Rack_MixerPaths.h"
#include "rack/client/Rack_Preferences.h"
#include "rack/client/Rack_Session.h"
#include "rack/views/dialogs/Rack_Question.h"
#include "rack/views/framework/Rack_ContentBase.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/settings/Rack_Ordered_Mixer.h"
#include "rack/views/settings/Rack_SettingsGrid.h"
#include "rack/views/widgets/Rack_ComboBox.h"
#include "rack/views/widgets/Rack_TextButton.h"

// The order matters: BuildDeviceRows ends in resized, which dereferences the captions, the
// choosers and unitContainer, so it comes after all of them are made. Each Fill method likewise
// needs its chooser to exist.
Rack_Settings_Hardware::Rack_Settings_Hardware (Rack_Document& documentToUse)
    : Rack_Section (documentToUse)
{
    const auto makeChooser = [this]
    {
        auto chooser = Rack_SettingsGrid::MakeChooser();
        chooser->addListener (this);
        return chooser;
    };

    sampleRateCaption = Rack_SettingsGrid::MakeCaption ("SAMPLE RATE");
    addAndMakeVisible (*sampleRateCaption);
    sampleRateChooser = makeChooser();
    addAndMakeVisible (*sampleRateChooser);
    FillSampleRates();

    clockSourceCaption = Rack_SettingsGrid::MakeCaption ("CLOCK SOURCE");
    addAndMakeVisible (*clockSourceCaption);
    clockSourceChooser = makeChooser();
    addAndMakeVisible (*clockSourceChooser);
    FillClockSources();

    madiCaption = Rack_SettingsGrid::MakeCaption ("MADI CHANNELS");
    addAndMakeVisible (*madiCaption);
    madiChooser = makeChooser();
    addAndMakeVisible (*madiChooser);
    FillMADIChannels();

    unitContainer = std::make_unique<juce::Component>();
    addAndMakeVisible (*unitContainer);

    if (documentToUse.session != nullptr)
        documentToUse.session->AddListener (static_cast<Rack_Session_Listener*> (this));

    BuildDeviceRows();
}

Rack_Settings_Hardware::~Rack_Settings_Hardware()
{
    ClearDeviceRows();
    Rack_Session_Listener::SetBroadcaster (nullptr);

    for (auto* chooser : { sampleRateChooser.get(), clockSourceChooser.get(), madiChooser.get() })
        chooser->removeListener (this);
}

// Doubles as the null check for FillSampleRates and FillClockSources: once this returns true there
// is a session, so they use the pointer without testing it again.
bool Rack_Settings_Hardware::IsOnline() const
{
    return GetDocument().session != nullptr && GetDocument().session->IsAnyDeviceOnline();
}

//==============================================================================
void Rack_Settings_Hardware::FillSampleRates()
{
    // With a notification, clearing and selecting would reach comboBoxChanged and write the shown
    // value back to the session.
    sampleRateChooser->clear (juce::dontSendNotification);
    const auto* session = GetDocument().session;

    if (! IsOnline())
    {
        // Id 1 is just a non-zero id for the placeholder, not a rate.
        sampleRateChooser->addItem ("OFFLINE", 1);
        sampleRateChooser->setSelectedId (1, juce::dontSendNotification);
        return;
    }

    // Item ids must not be 0; a listed rate of 0 cannot be chosen.
    for (const auto& [value, name] : session->sampleRate.GetChoices())
        if (value != 0)
            sampleRateChooser->addItem (name, value);

    sampleRateChooser->setSelectedId (session->sampleRate.Get(), juce::dontSendNotification);
}

void Rack_Settings_Hardware::FillClockSources()
{
    clockSourceChooser->clear (juce::dontSendNotification);
    const auto* session = GetDocument().session;

    if (! IsOnline())
    {
        clockSourceChooser->addItem ("OFFLINE", 1);
        clockSourceChooser->setSelectedId (1, juce::dontSendNotification);
        return;
    }

    // Item ids are the source value plus one, because JUCE keeps id 0 for "nothing selected":
    // source 0 becomes item 1. A value of -1 would land on 0 and is left out. comboBoxChanged
    // takes the one off again.
    for (const auto& [value, name] : session->clockSource.GetChoices())
        if (value != -1)
            clockSourceChooser->addItem (name.toUpperCase(), value + 1);

    clockSourceChooser->setSelectedId (session->clockSource.Get() + 1, juce::dontSendNotification);
}

void Rack_Settings_Hardware::FillMADIChannels()
{
    madiChooser->clear (juce::dontSendNotification);
    const auto* session = GetDocument().session;

    if (session == nullptr)
        return;

    const int n = session->GetNumChannels();
    const int candidates = session->sampleRate.Get() < 48001 ? 4 : 2;

    // Block b starts at channel 16 * b + 1 and is offered if all n channels end by 64. With n = 32
    // at 48000, b = 0 to 2 give "1 - 32", "17 - 48" and "33 - 64", while b = 3 would end at 80 and
    // is dropped. Above 48000 just the first two blocks are tried.
    for (int b = 0; b < candidates; ++b)
        if (16 * b + n <= 64)
            madiChooser->addItem (juce::String (16 * b + 1) + " - " + juce::String (16 * b + n), b + 1);

    madiChooser->setSelectedId (session->firstMADIChannelBlockIndex.Get() + 1, juce::dontSendNotification);
}

// MADI units are named by their 16 channels, counted on from the first block: with block index 1,
// unit 1 gives 16 + 1 + 16 = 33 and so "MADI 33-48". Other mixers are numbered from one, so unit 0
// is "Mixer #1".
juce::String Rack_Settings_Hardware::IdentifyText (int unit) const
{
    if (GetMixerPaths().GetMixerTypeId (unit) != Rack_MixerPaths::mixerTypeMADI)
        return "Mixer #" + juce::String (unit + 1);

    const auto* session = GetDocument().session;
    const int first = session != nullptr ? session->firstMADIChannelBlockIndex.Get() : 0;
    return "MADI " + juce::String (16 * first + 1 + 16 * unit) + "-" + juce::String (16 * first + 16 + 16 * unit);
}

// Deleting a JUCE component also takes it out of its parent, so the buttons leave this page and
// the views leave unitContainer without a removal call.
void Rack_Settings_Hardware::ClearDeviceRows()
{
    identifyButtons.clear();
    unitViews.clear();
}

// Both vectors are indexed by unit number, which buttonClicked and resized rely on. unitViews can
// be one longer than identifyButtons, so neither size may stand in for the other.
void Rack_Settings_Hardware::BuildDeviceRows()
{
    ClearDeviceRows();
    auto& document = GetDocument();
    const auto& paths = GetMixerPaths();
    const int units = paths.GetNumMixers();

    for (int i = 0; i < units; ++i)
    {
        auto& button = *identifyButtons.emplace_back (std::make_unique<Rack_TextButton> (IdentifyText (i)));
        addAndMakeVisible (button);
        button.addListener (this);

        unitContainer->addAndMakeVisible (*unitViews.emplace_back (std::make_unique<Rack_Ordered_Mixer> (document, i)));
    }

    // Room to add one more MADI unit.
    if (units > 0 && units < 4 && paths.GetMixerTypeId (units - 1) == Rack_MixerPaths::mixerTypeMADI)
    {
        // Two MADI units, for example, give two identify buttons and three rows, the third made
        // for unit 2. That row gets no button, as it has no connected unit to identify.
        unitContainer->addAndMakeVisible (
            *unitViews.emplace_back (std::make_unique<Rack_Ordered_Mixer> (document, units)));
    }

    // The new buttons and views have no bounds yet, and the MADI row and the enabled state may
    // have to follow the new units.
    resized();
}

void Rack_Settings_Hardware::IdentifyDevice (int unit)
{
    const auto* session = GetDocument().session;

    if (session != nullptr && session->IsDeviceOnline (unit))
    {
        Post ("/", MakeCommand ("identify", { { "path", GetMixerPaths().GetMixerPath (unit) } }));
        return;
    }

    juce::Component* owner = GetDocument().content;

    // getTopLevelComponent returns this page itself when it has no parent, so owner is not null
    // below.
    if (owner == nullptr)
        owner = getTopLevelComponent();

    Rack_Question::Ask (*owner, "Identify Device", "The device needs to be online for you to be able to identify it.",
                        { "OK" }, nullptr);
}

//==============================================================================
void Rack_Settings_Hardware::sampleRateChanged()
{
    FillSampleRates();
    // The rate decides whether four or two MADI blocks are considered.
    FillMADIChannels();
    BuildDeviceRows();
}

void Rack_Settings_Hardware::firstMADIChannelBlockIndexChanged()
{
    FillMADIChannels();
    // The identify texts of MADI units contain channel numbers counted from the first block, so
    // the buttons are made again.
    BuildDeviceRows();
}

void Rack_Settings_Hardware::preferenceChanged (int key)
{
    // The enabled state of the choosers depends on safe mode and is worked out in resized.
    if (key == Rack_Preferences::kSafeMode)
        resized();
}

void Rack_Settings_Hardware::selectionChanged()
{
    FillSampleRates();
    FillClockSources();
    FillMADIChannels();
    BuildDeviceRows();
}

void Rack_Settings_Hardware::buttonClicked (juce::Button* button)
{
    for (size_t i = 0; i < identifyButtons.size(); ++i)
        if (identifyButtons[i].get() == button)
            IdentifyDevice ((int) i);
}

// Undoes the id mapping of the Fill methods: a rate is its own id, while clock source and MADI
// block are one below theirs. Picking "33 - 64", item 3, sets block index 2. Id 0 means nothing is
// selected and is ignored.
void Rack_Settings_Hardware::comboBoxChanged (juce::ComboBox* comboBox)
{
    auto* session = GetDocument().session;
    const int id = comboBox->getSelectedId();

    if (session == nullptr || id == 0)
        return;

    if (comboBox == sampleRateChooser.get())
        session->SetSampleRate (id);
    else if (comboBox == clockSourceChooser.get())
        session->SetClockSource (id - 1);
    else if (comboBox == madiChooser.get())
        session->SetFirstMADIChannelBlockIndex (id - 1);

    if (auto* top = getTopLevelComponent())
        top->repaint();
}

void Rack_Settings_Hardware::resized()
{
    using Grid = Rack_SettingsGrid;
    int y = Grid::top;
    Grid::PlaceRow (*sampleRateCaption, *sampleRateChooser, y);
    Grid::PlaceRow (*clockSourceCaption, *clockSourceChooser, y);

    const auto& paths = GetMixerPaths();
    // The type of the first unit alone decides whether the MADI row shows.
    const bool madi = paths.GetNumMixers() > 0 && paths.GetMixerTypeId (0) == Rack_MixerPaths::mixerTypeMADI;
    madiCaption->setVisible (madi);
    madiChooser->setVisible (madi);

    // A hidden row is not placed, so y stays where it is and the unit rows close the gap.
    if (madi)
        Grid::PlaceRow (*madiCaption, *madiChooser, y);

    // Without units there are no unit views either, so unitContainer can keep its old bounds.
    if (! identifyButtons.empty())
    {
        // One unit row per grid row, its identify button centred in the row in the caption's place.
        for (size_t k = 0; k < unitViews.size(); ++k)
            unitViews[k]->setBounds (0, Grid::rowStep * (int) k, Grid::controlWidth, Grid::rowStep);

        // The buttons are children of this page and need y added, whereas the unit views lie
        // inside unitContainer, which is itself placed at y.
        const int buttonY = y + (Grid::rowStep - Grid::rowHeight) / 2;

        for (size_t k = 0; k < identifyButtons.size(); ++k)
            identifyButtons[k]->setBounds (Grid::captionX, buttonY + Grid::rowStep * (int) k, identifyWidth,
                                           Grid::rowHeight);

        unitContainer->setBounds (Grid::controlX, y, Grid::controlWidth, Grid::rowStep * (int) unitViews.size());
    }

    // Null preferences count as safe mode being off; a null session counts as offline and disables
    // the choosers.
    const bool enabled =
        ! (GetDocument().preferences != nullptr && GetDocument().preferences->GetSafeMode()) && IsOnline();

    for (auto* chooser : { sampleRateChooser.get(), clockSourceChooser.get(), madiChooser.get() })
        chooser->setEnabled (enabled);
}
