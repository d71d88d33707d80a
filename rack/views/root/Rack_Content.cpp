/*
 * Builds the rack's sections once and arranges them for the current page. A page request goes
 * through ShowPage, which settles the page, stores it in the document's selection and calls
 * resized; that reads the page back together with the layout preferences, places sections through
 * Show and hides the page sections it did not place. Sections are hidden rather than deleted, so
 * they live as long as the content. Construction has two stages: the constructor creates the
 * sections, and CreateComponents then links those that need each other.
 */
#include "Rack_Content.h"

#include "rack/client/Rack_Preferences.h"
#include "rack/client/Rack_Session.h"
#include "rack/views/channel/Rack_Channel.h"
#include "rack/views/channel/Rack_ChannelHeader.h"
#include "rack/views/channel/Rack_ChannelSettings.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/info/Rack_InfoSection.h"
#include "rack/views/navigation/Rack_Navigation.h"
#include "rack/views/overview/Rack_Overview.h"
#include "rack/views/overview/Rack_Overview_Operations.h"
#include "rack/views/plugins/Rack_PlugInAssign.h"
#include "rack/views/plugins/Rack_PlugIns.h"
#include "rack/views/settings/Rack_Settings.h"
#include "rack/views/snapshots/Rack_SnapshotsSection.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

Rack_Content::Rack_Content (Rack_Document& documentToUse, juce::LookAndFeel& lookAndFeel)
    : document (documentToUse)
{
    setLookAndFeel (&lookAndFeel);
    main = std::make_unique<juce::Component>();
    addAndMakeVisible (*main);
    // Both start hidden; resized shows the overlay at each layout and the button for the two
    // rotating emulations.
    addChildComponent (rotateButton);
    addChildComponent (keyboardFocus);
    rotateButton.addListener (this);

    // Gives a section its ID, which FindSection compares, and its place in main, then hands
    // ownership back to the member.
    const auto add = [this] (std::unique_ptr<Rack_Section> section, const char* componentID)
    {
        section->setComponentID (componentID);
        main->addAndMakeVisible (*section);
        return section;
    };

    // Children added later lie above earlier ones, so the assignment section covers the plug-ins
    // section it shares an area with.
    navigation = add (std::make_unique<Rack_Navigation> (document), "Navigation");
    channelHeader = add (std::make_unique<Rack_ChannelHeader> (document), "Channel Header");
    channel = std::make_unique<Rack_Channel> (document);
    channel->setComponentID ("Channel");
    main->addAndMakeVisible (*channel);
    overview = add (std::make_unique<Rack_Overview> (document), "Overview");
    overviewOperations = add (std::make_unique<Rack_Overview_Operations> (document), "Overview Operations");
    plugIns = add (std::make_unique<Rack_PlugIns> (document), "Channel PlugIns");
    plugInAssign = add (std::make_unique<Rack_PlugInAssign> (document), "Channel PlugIn Assign");
    snapshots = add (std::make_unique<Rack_SnapshotsSection> (document), "Snapshots");
    settings = add (std::make_unique<Rack_Settings> (document), "Settings");
    info = add (std::make_unique<Rack_InfoSection> (document), "Info Section");
    channelSettings = add (std::make_unique<Rack_ChannelSettings> (document), "Channel Settings");

    main->setComponentID ("Main");
    sendLookAndFeelChange();
    setComponentID ("Content");
}

Rack_Content::~Rack_Content()
{
    rotateButton.removeListener (this);
    setLookAndFeel (nullptr);
}

void Rack_Content::CreateComponents()
{
    // The casts hold because the constructor put exactly these types into the members. The
    // plug-ins section receives the header's zoom slider by pointer; members are destroyed in
    // reverse order of declaration, so that section goes before the header the slider came from.
    auto& plugInsSection = static_cast<Rack_PlugIns&> (*plugIns);
    plugInsSection.CreateComponents();
    plugInsSection.SetScaleSlider (&static_cast<Rack_ChannelHeader&> (*channelHeader).GetZoomSlider());
    static_cast<Rack_PlugInAssign&> (*plugInAssign).CreateComponents();
}

Rack_Section* Rack_Content::FindSection (const juce::String& componentID) const
{
    // The comparison is exact and case-sensitive, and an unknown ID gives null. A new section has
    // to join this list to be found.
    for (auto* section :
         { navigation.get(), channelHeader.get(), channel.get(), overview.get(), overviewOperations.get(),
           plugIns.get(), plugInAssign.get(), snapshots.get(), settings.get(), info.get(), channelSettings.get() })
        if (section->getComponentID() == componentID)
            return section;

    return nullptr;
}

void Rack_Content::ShowPage (int pageRequest)
{
    auto& selection = document.selection;
    const auto* session = document.session;
    const int channelIndex = selection.GetChannel(), slot = selection.GetInsert();
    const bool slotUsed = session != nullptr && session->HasEffect (channelIndex, slot);
    int page = pageRequest;

    switch (pageRequest)
    {
        case Rack_Selection::kPagePlugInEdit:
        case Rack_Selection::kPagePlugInPresets:
            page = slotUsed ? pageRequest : (int) Rack_Selection::kPageAssignPlugIn;
            break;
        case Rack_Selection::kPageChannelStripEdit:
            page = session != nullptr && session->GetNumUsedInserts (channelIndex) > 0
                       ? (int) Rack_Selection::kPageChannelStripEdit
                       : (int) Rack_Selection::kPageChannelStripPresets;
            break;
        default: break;
    }

    // Stored before the layout, because resized takes the page from the selection and not from an
    // argument.
    selection.SetPage (page);
    resized();
    repaint();
}

juce::Rectangle<int> Rack_Content::GetEmulatedSize (int monitorEmulation)
{
    // Landscape and 1024x768 give the same size but are separate values: of the two, resized
    // offers the rotate button for landscape alone.
    switch (monitorEmulation)
    {
        case Rack_Preferences::kEmulationPortrait: return { 768, 1024 };
        case Rack_Preferences::kEmulationLandscape: return { 1024, 768 };
        case Rack_Preferences::kEmulation1366x768: return { 1366, 768 };
        case Rack_Preferences::kEmulation1440x900: return { 1440, 900 };
        case Rack_Preferences::kEmulation1024x768: return { 1024, 768 };
        default: return {};
    }
}

void Rack_Content::Show (juce::Component& component, juce::Rectangle<int> area)
{
    // An emulated screen larger than the window leaves no negative sizes behind.
    component.setBounds (area.withSize (juce::jmax (0, area.getWidth()), juce::jmax (0, area.getHeight())));
    // Marks the component for the visibility pass at the end of resized; Show itself does not make
    // it visible.
    shown.insert (&component);
}

void Rack_Content::resized()
{
    if (main == nullptr)
        return;

    const auto* preferences = document.preferences;
    const int emulation = preferences != nullptr ? preferences->GetMonitorEmulation() : Rack_Preferences::kEmulationOff;
    const bool columnLeft = preferences == nullptr || preferences->GetColumnLocation() == Rack_Preferences::kColumnLeft;
    const bool infoAtTop = preferences != nullptr && preferences->GetInfoLocation() == Rack_Preferences::kInfoTop;
    const int headerHeight = Rack_Section::headerHeight;

    const int wc = getWidth(), hc = getHeight();
    auto emulated = GetEmulatedSize (emulation);

    if (emulated.isEmpty())
        emulated = { wc, hc };

    // Centres the emulated screen; one wider than the window gets a negative offset and is cut
    // equally on both sides: 1024 in a window of 800 starts at -112.
    main->setBounds ((wc - emulated.getWidth()) / 2, (hc - emulated.getHeight()) / 2, emulated.getWidth(),
                     emulated.getHeight());
    const int w = main->getWidth(), h = main->getHeight();

    if (! infoAtTop)
    {
        navigation->setBounds (0, 0, w, navigationHeight);
        info->setBounds (0, h - infoHeight, w, infoHeight);
    }
    else
    {
        info->setBounds (0, 0, w, infoHeight);
        navigation->setBounds (0, infoHeight, w, navigationHeight);
    }

    // JUCE calls resized from setBounds only when the size changes, so these calls lay the two out
    // again when just a preference did.
    navigation->resized();
    info->resized();
    keyboardFocus.setVisible (true);
    // The overlay is a sibling of main, so main's bounds fit it directly; toFront (false) raises
    // it without taking the keyboard focus.
    keyboardFocus.setBounds (main->getBounds());
    keyboardFocus.toFront (false);

    // The page area keeps its height in both arrangements: with h = 768 it runs from 120 to 718,
    // or from 170 to 768 with the info strip on top, 598 either way.
    const int top = infoAtTop ? infoHeight + navigationHeight : navigationHeight;
    const int bottom = infoAtTop ? h : h - infoHeight;
    // The column and the area split the width: with w = 1024 the column is at 0 and the area at
    // 252, or the column at 772 and the area at 0.
    const int columnX = columnLeft ? 0 : w - columnWidth;
    const int areaX = columnLeft ? columnWidth : 0;

    shown.clear();

    switch (document.selection.GetPage())
    {
        case Rack_Selection::kPagePlugInEdit:
        case Rack_Selection::kPageChannelStripEdit:
        case Rack_Selection::kPageAssignPlugIn:
        case Rack_Selection::kPagePlugInPresets:
        case Rack_Selection::kPageChannelStripPresets:
        {
            const juce::Rectangle<int> plugInArea (areaX, top + headerHeight, w - columnWidth,
                                                   bottom - top - headerHeight);
            Show (*channelHeader, { areaX, top, w - columnWidth, headerHeight });
            Show (*channel, { columnX, top, columnWidth, bottom - top });
            Show (*plugIns, plugInArea);
            plugIns->resized();

            const int page = document.selection.GetPage();

            // The plug-ins section stays shown underneath, in the same area, so the assignment
            // section has to be raised above it.
            if (page == Rack_Selection::kPageAssignPlugIn || page == Rack_Selection::kPagePlugInPresets
                || page == Rack_Selection::kPageChannelStripPresets)
            {
                Show (*plugInAssign, plugInArea);
                plugInAssign->toFront (false);
            }

            break;
        }
        case Rack_Selection::kPageChannelSettings:
            Show (*channelHeader, { areaX, top, w - columnWidth, headerHeight });
            Show (*channel, { columnX, top, columnWidth, bottom - top });
            Show (*channelSettings, { areaX, top + headerHeight, w - columnWidth, bottom - top - headerHeight });
            break;
        case Rack_Selection::kPageOverview:
            Show (*overview, { columnLeft ? operationsWidth : 0, top, w - operationsWidth, bottom - top });
            Show (*overviewOperations, { columnLeft ? 0 : w - operationsWidth, top, operationsWidth, bottom - top });
            break;
        case Rack_Selection::kPageSettings:
            Show (*settings, { 0, top, w, bottom - top });
            settings->resized();
            break;
        case Rack_Selection::kPageSnapshots: Show (*snapshots, { 0, top, w, bottom - top }); break;
        default: break;
    }

    // Navigation and info are absent here because they show on every page. A section that belongs
    // to certain pages must be listed, or it would stay visible after its page is left.
    for (auto* section : { channel.get(), channelHeader.get(), channelSettings.get(), plugIns.get(), plugInAssign.get(),
                           overview.get(), overviewOperations.get(), settings.get(), snapshots.get() })
        section->setVisible (shown.count (section) != 0);

    rotateButton.setVisible (false);

    if (emulation == Rack_Preferences::kEmulationPortrait || emulation == Rack_Preferences::kEmulationLandscape)
    {
        // Raised after the keyboard overlay, so the button lies above it; the position is in the
        // content's own corner, not the emulated screen's.
        rotateButton.setBounds (wc - rotateWidth, 0, rotateWidth, rotateHeight);
        rotateButton.setVisible (true);
        rotateButton.toFront (false);
    }
}

void Rack_Content::paint (juce::Graphics& g)
{
    g.fillAll (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::windowBackground));
}

void Rack_Content::buttonClicked (juce::Button* button)
{
    if (button != &rotateButton || document.preferences == nullptr)
        return;

    const int emulation = document.preferences->GetMonitorEmulation();

    if (emulation == Rack_Preferences::kEmulationPortrait || emulation == Rack_Preferences::kEmulationLandscape)
    {
        document.preferences->SetMonitorEmulation (emulation == Rack_Preferences::kEmulationPortrait
                                                       ? Rack_Preferences::kEmulationLandscape
                                                       : Rack_Preferences::kEmulationPortrait);
        // Swapping 768x1024 for 1024x768 leaves the content's own size unchanged, so JUCE would
        // not call this by itself.
        resized();
    }
}
