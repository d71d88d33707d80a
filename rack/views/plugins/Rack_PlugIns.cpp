/*
 * Shows the plug-ins of a channel page in one of two viewports: real editors when the server runs
 * in this process, icon views otherwise. The method resized picks the viewport, UpdateEditors
 * exchanges the editors when the collected slots differ from shownEditors, and MixerTreeChanged
 * subscribes to the slot values whose changes arrive in PathChanged. shownEditors records what the
 * editor viewport was last given, so it is cleared where the editors are removed. Until
 * CreateComponents has run, layout and editor updates return early.
 */
#include "Rack_PlugIns.h"

#include "mixer/plugins/MixerPluginManager.h"
#include "rack/client/Rack_Client.h"
#include "rack/client/Rack_MixerPaths.h"
#include "rack/client/Rack_Preferences.h"
#include "rack/client/Rack_Session.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/plugins/Rack_PlugInContent.h"
#include "rack/views/plugins/Rack_PlugInsViewport.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

Rack_PlugIns::Rack_PlugIns (Rack_Document& document)
    : Rack_Section (document)
{
    if (document.session != nullptr)
        document.session->AddListener (static_cast<Rack_Session_Listener*> (this));
}

Rack_PlugIns::~Rack_PlugIns()
{
    editorViewport = nullptr;
    // The icon viewport shows content without owning it, so it has to go before content does.
    iconViewport = nullptr;
    content = nullptr;
    shownEditors.clear();
    Rack_Session_Listener::SetBroadcaster (nullptr);
}

bool Rack_PlugIns::ServerInProcess() const
{
    return GetClient().IsServerInProcess();
}

// Makes both viewports hidden and leaves it to the closing resized call to show the right one. A
// second call does nothing. The document's client must be set by now, as it is dereferenced.
void Rack_PlugIns::CreateComponents()
{
    if (editorViewport != nullptr)
        return;

    auto& document = GetDocument();
    editorViewport = std::make_unique<Rack_PlugInsViewport> (*document.client, document.session);
    editorViewport->setComponentID ("PlugIns Viewport");
    editorViewport->SetLocked (document.preferences != nullptr && document.preferences->GetSafeMode());
    addChildComponent (*editorViewport);
    editorViewport->createScrollArea();

    content = std::make_unique<Rack_PlugInContent> (document);
    iconViewport = std::make_unique<juce::Viewport>();
    iconViewport->setWantsKeyboardFocus (false);
    // Passing false keeps the viewport from deleting the content, which is owned by this class.
    iconViewport->setViewedComponent (content.get(), false);
    iconViewport->setComponentID ("PlugIn Icons");
    addChildComponent (*iconViewport);
    resized();
}

void Rack_PlugIns::SetScaleSlider (juce::Slider* slider)
{
    if (editorViewport != nullptr)
        editorViewport->setScaleSlider (slider);
}

//==============================================================================
std::vector<Rack_PlugIns::EditorKey> Rack_PlugIns::CollectShownSlots() const
{
    // Stays empty while the section is hidden or has no session, which makes UpdateEditors take
    // down the editors it last showed.
    std::vector<EditorKey> slots;
    const auto& selection = GetDocument().selection;
    const auto* session = GetDocument().session;

    if (! isVisible() || session == nullptr)
        return slots;

    const int channel = selection.GetChannel();

    for (int slot = 0; slot < session->GetNumInsertSlots(); ++slot)
    {
        if (! selection.IsChannelStripPage() && slot != selection.GetInsert())
            continue;

        if (session->GetEffectName (channel, slot).isEmpty())
            continue;

        // A named slot without an instance is left out. On a channel-strip page with plug-ins at
        // hand in slots 0 and 2, the result is two keys in slot order.
        if (auto* instance = session->GetEffectPlugIn (channel, slot))
            slots.push_back ({ channel, slot, instance });
    }

    return slots;
}

void Rack_PlugIns::UpdateEditors()
{
    if (editorViewport == nullptr)
        return;

    auto slots = CollectShownSlots();

    // Repeated notifications leave open editors alone. Since the instance pointer is part of the
    // key, a plug-in that was loaded anew under the same name still counts as a change.
    if (slots == shownEditors)
        return;

    // Stored before the editors are touched, so a nested call that collects the same slots returns
    // at the test above.
    shownEditors = std::move (slots);
    const MixerPluginManager::ScopedPluginBarSetting pluginBar;
    editorViewport->removeAllEditors();

    for (const auto& key : shownEditors)
        editorViewport->addEditor (key.channel, key.slot, key.instance);

    editorViewport->resized();
}

void Rack_PlugIns::UpdateScrollBars()
{
    if (editorViewport == nullptr)
        return;

    const int page = GetDocument().selection.GetPage();
    editorViewport->setScrollBarsVisible (page == Rack_Selection::kPagePlugInEdit
                                          || page == Rack_Selection::kPageChannelStripEdit);
}

//==============================================================================
void Rack_PlugIns::selectionChanged()
{
    // Comes first because it chooses the viewport and, where no editors belong, removes them. The
    // subscriptions are then moved to the new channel.
    resized();
    MixerTreeChanged();

    if (editorViewport != nullptr)
    {
        if (GetDocument().selection.IsChannelPage())
        {
            UpdateEditors();
        }
        else
        {
            editorViewport->removeAllEditors();
            shownEditors.clear();
        }
    }

    UpdateScrollBars();
}

void Rack_PlugIns::MixerTreeChanged()
{
    // Dropping the old subscriptions first keeps the former channel from reporting here and
    // repeated calls from piling up.
    UnsubscribeAll();
    const auto& selection = GetDocument().selection;
    const auto* session = GetDocument().session;

    if (! selection.IsChannelPage() || session == nullptr)
        return;

    const bool inProcess = ServerInProcess();

    for (int slot = 0; slot < session->GetNumInsertSlots(); ++slot)
    {
        Subscribe (GetMixerPaths().GetEffectValuePath (selection.GetChannel(), slot, kPropEffectName));

        // The instance matters only for real editors; the icon views are renewed when a name
        // changes.
        if (inProcess)
            Subscribe (GetMixerPaths().GetEffectValuePath (selection.GetChannel(), slot, kPropEffectInstance));
    }
}

// Does not look at which path changed: the subscribed paths belong to the selected channel's
// slots, so the shown state is simply worked out again.
void Rack_PlugIns::PathChanged (const juce::String&, const juce::var&)
{
    const bool channelPage = GetDocument().selection.IsChannelPage();

    if (channelPage && ServerInProcess())
    {
        UpdateEditors();
        UpdateScrollBars();
        return;
    }

    if (channelPage)
    {
        // With the server elsewhere, this rebuilds the icon views through SetViewSize, so a
        // changed plug-in name shows up.
        resized();
        repaint();
    }

    shownEditors.clear();
    UpdateScrollBars();
}

void Rack_PlugIns::effectInstanceChanged (int channel, int)
{
    // The slot is not tested, because UpdateEditors finds out by comparison whether a shown one is
    // affected.
    if (channel != GetDocument().selection.GetChannel())
        return;

    UpdateEditors();
    UpdateScrollBars();
}

void Rack_PlugIns::preferenceChanged (int key)
{
    if (key == Rack_Preferences::kSafeMode && editorViewport != nullptr)
        editorViewport->SetLocked (GetDocument().preferences != nullptr && GetDocument().preferences->GetSafeMode());
}

void Rack_PlugIns::visibilityChanged()
{
    // Catches up when the section appears, since no slots are collected while it is hidden.
    if (isVisible())
        selectionChanged();
}

//==============================================================================
void Rack_PlugIns::resized()
{
    if (editorViewport == nullptr)
        return;

    const int width = getWidth(), height = getHeight();

    if (! GetDocument().selection.IsChannelPage())
    {
        editorViewport->setVisible (false);
        iconViewport->setVisible (false);
        // Cleared together with the editors; otherwise UpdateEditors could take the same slots as
        // still shown and add nothing.
        shownEditors.clear();
        editorViewport->removeAllEditors();
        return;
    }

    if (ServerInProcess())
    {
        const auto* preferences = GetDocument().preferences;
        const bool columnRight =
            preferences != nullptr && preferences->GetColumnLocation() == Rack_Preferences::kColumnRight;
        // Leaves two pixels free for the edge line drawn in paint. At width 800 the viewport is
        // 798 wide and starts at 2, or at 0 when the column is on the right.
        const int x = columnRight ? 0 : 2;
        editorViewport->setBounds (x, 0, width - 2, height);
        editorViewport->setVisible (true);
        // Called directly, because setBounds does not report a resize when the size stays the
        // same.
        editorViewport->resized();
        iconViewport->setVisible (false);
        return;
    }

    editorViewport->setVisible (false);
    shownEditors.clear();
    // The editors must go before the content is updated, as a view shows only the icon while its
    // instance has an active editor.
    editorViewport->removeAllEditors();
    iconViewport->setBounds (10, 10, width - 20, height - 20);
    iconViewport->setVisible (true);
    // Room for both scroll bars is taken off, so content of the smallest size fits even with them
    // showing.
    content->SetViewSize (iconViewport->getWidth() - iconViewport->getScrollBarThickness(),
                          iconViewport->getHeight() - iconViewport->getScrollBarThickness());
}

void Rack_PlugIns::paint (juce::Graphics& g)
{
    g.fillAll (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::sideBackground));
    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::edgeLine));
    const auto* preferences = GetDocument().preferences;
    const auto x = preferences != nullptr && preferences->GetColumnLocation() == Rack_Preferences::kColumnRight
                       ? (float) (int) ((float) getWidth() - 0.875f)
                       : 1.0f;
    g.drawLine (x, 0.0f, x, (float) getHeight(), 1.75f);
}
