/*
 * Builds the overview page from stacked layers and decides which of them are visible and where
 * they lie. Changes of view, groups, gains view, stereo pairing and safe mode all lead to
 * selectionChanged, which sets the visibility, prepares the bridges and then calls resized, so
 * that the layout follows the same view, gain side and safe mode. The page itself paints only the
 * background and the lines between columns, beneath its layers.
 */
#include "Rack_Overview.h"

#include "rack/client/Rack_Preferences.h"
#include "rack/client/Rack_Session.h"
#include "rack/views/bridges/Rack_FaderBridge.h"
#include "rack/views/bridges/Rack_MeterBridge_OpenGL.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/overview/Rack_Overview_Groups.h"
#include "rack/views/overview/Rack_Overview_Inserts.h"
#include "rack/views/overview/Rack_Overview_Labels.h"
#include "rack/views/overview/Rack_Overview_Links.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

Rack_Overview::Rack_Overview (Rack_Document& documentToUse)
    : Rack_Section (documentToUse)
{
    if (documentToUse.session != nullptr)
        documentToUse.session->AddListener (static_cast<Rack_Session_Listener*> (this));

    // The section owns its layers (first is lowest); every layer stays hidden until the first selection change.
    const auto add = [this] (auto layer, const char* componentID)
    {
        addChildComponent (*layer);

        if (componentID != nullptr)
            layer->setComponentID (componentID);

        return layer;
    };

    labels = add (std::make_unique<Rack_Overview_Labels> (documentToUse), nullptr);
    inserts = add (std::make_unique<Rack_Overview_Inserts> (documentToUse), "Overview Inserts");
    inputGains = add (std::make_unique<Rack_FaderBridge> (documentToUse, "IN"), "Overview Input Gains");
    outputGains = add (std::make_unique<Rack_FaderBridge> (documentToUse, "OUT"), "Overview Output Gains");
    links = add (std::make_unique<Rack_Overview_Links> (documentToUse), "Overview Links");
    groups = add (std::make_unique<Rack_Overview_Groups> (documentToUse), "Overview Groups");
    outputMeters = add (std::make_unique<Rack_MeterBridge_OpenGL> (documentToUse, false), "Overview Output Meters");
}

Rack_Overview::~Rack_Overview()
{
    Rack_Session_Listener::SetBroadcaster (nullptr);
}

bool Rack_Overview::IsSafeMode() const
{
    const auto* preferences = GetDocument().preferences;
    return preferences != nullptr && preferences->GetSafeMode();
}

void Rack_Overview::selectionChanged()
{
    auto& selection = GetDocument().selection;
    const bool shown = selection.GetPage() == Rack_Selection::kPageOverview;
    const int view = selection.GetOverviewView(), side = selection.GetGainSide();
    const bool safe = IsSafeMode();

    labels->setVisible (shown);
    inserts->setVisible (shown && view == 0);
    // Side 0 shows the input gains alone and side 1 the output gains alone; with side 2 both are
    // visible, and resized gives each half of the height.
    inputGains->setVisible (shown && view == 1 && side != 1);
    outputGains->setVisible (shown && view == 1 && side != 0);
    // resized makes the same test of view and safe mode, since it gives the row of the hidden
    // links to the gains; the two must stay in step.
    links->setVisible (shown && view == 1 && ! safe);
    groups->setVisible (shown && view == 2);
    outputMeters->setVisible (shown && view != 1);

    if (shown)
    {
        if (view == 1)
        {
            inputGains->SetIsGain (true);
            outputGains->SetIsGain (false);
        }

        outputMeters->CreateMeters (false);
    }

    // A change of view or safe mode leaves the page's own size as it is, so JUCE would not call
    // resized by itself and the layers would keep the bounds of the former view.
    resized();
    repaint();
}

void Rack_Overview::preferenceChanged (int key)
{
    if (key == Rack_Preferences::kSafeMode)
        selectionChanged();
}

void Rack_Overview::stereoChanged (int)
{
    // A pair takes one column for two channels, so a change of pairing can alter every column
    // after it; the whole page is brought up to date.
    selectionChanged();
}

void Rack_Overview::paint (juce::Graphics& g)
{
    g.fillAll (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::overviewBackground));
    const auto* session = GetDocument().session;
    const int n = session != nullptr ? session->GetNumStripsInBank() : 0;

    if (n <= 0)
        return;

    // The width stays fractional, so rounding does not add up across the page: 1000 pixels and 16
    // strips give 62.5, and the first two lines start at 62 and 124.
    const float w = (float) getWidth() / (float) n;
    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::overviewLines));
    float x = 0.0f;

    for (int i = 1; i < n; ++i)
    {
        x += w;
        g.fillRect ((int) (x + 0.5f - (float) dividerWidth / 2.0f), 0, dividerWidth, getHeight());
    }
}

void Rack_Overview::resized()
{
    const auto& selection = GetDocument().selection;
    const int view = selection.GetOverviewView();
    const int width = getWidth(), height = getHeight();
    const bool safe = IsSafeMode();

    // At a height of 600 the content gets 512. In views 0 and 2 the meters follow at 516 and the
    // labels at 576; in view 1 the labels lie at 516 and the links at 540. In safe mode view 1 has
    // no bottom row, so its content reaches 576, where the labels begin.
    int content = height - labelsHeight - bottomRowHeight - meterGap, labelsY = height - labelsHeight;

    if (view == 1 && safe)
        content = height - labelsHeight;
    else if (view == 1)
        labelsY = height - bottomRowHeight - labelsHeight;
    else
        outputMeters->setBounds (0, content + meterGap, width, bottomRowHeight);

    labels->setBounds (0, labelsY, width, labelsHeight);
    inserts->setBounds (0, 0, width, content);
    groups->setBounds (0, 0, width, content);
    links->setBounds (0, height - bottomRowHeight, width, bottomRowHeight);

    if (selection.GetGainSide() == 2)
    {
        inputGains->setBounds (0, 0, width, content / 2);
        outputGains->setBounds (0, content / 2, width, content / 2);
    }
    else
    {
        // Both bridges may share the same bounds here, because selectionChanged shows only one of
        // them for sides 0 and 1.
        inputGains->setBounds (0, 0, width, content);
        outputGains->setBounds (0, 0, width, content);
    }
}
