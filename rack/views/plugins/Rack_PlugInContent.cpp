/*
 * Keeps a map of plug-in views, keyed by channel and slot, and stacks them in a centred column.
 * SetViewSize stores the visible area, lets UpdateViews add, replace or drop views, and then has
 * LayoutViews place them and size the content. A view that changes size later causes a new layout
 * through childBoundsChanged, unless an update is under way.
 */
#include "Rack_PlugInContent.h"

#include "rack/client/Rack_PlugInImages.h"
#include "rack/client/Rack_Session.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

Rack_PlugInContent::Rack_PlugInContent (Rack_Document& documentToUse)
    : document (documentToUse)
{
    // A box stands where an editor would: the page says why.
    notice.setText ("The editors show where the mixer runs, in its own windows.", juce::dontSendNotification);
    notice.setFont (Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::small, Rack_LookAndFeel::TextStyle::light));
    notice.setJustificationType (juce::Justification::centred);
    notice.setColour (juce::Label::textColourId, Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text));
    notice.setInterceptsMouseClicks (false, false);
    addChildComponent (notice);
}

Rack_PlugInContent::~Rack_PlugInContent()
{
    views.clear();
}

void Rack_PlugInContent::SetViewSize (int width, int height)
{
    viewWidth = width;
    viewHeight = height;
    UpdateViews();
    LayoutViews();
}

Rack_PlugInView* Rack_PlugInContent::GetView (int channel, int slot) const
{
    const auto found = views.find ({ channel, slot });
    return found != views.end() ? found->second.get() : nullptr;
}

void Rack_PlugInContent::UpdateViews()
{
    // Holds off layouts while the map is only partly updated. UpdateViews does not lay out by
    // itself, so its caller has to run LayoutViews afterwards.
    const juce::ScopedValueSetter<bool> updatingNow (updating, true);
    const auto& selection = document.selection;
    const auto* session = document.session;

    if (! selection.IsChannelPage() || session == nullptr)
    {
        views.clear();
        return;
    }

    const int channel = selection.GetChannel();

    for (auto it = views.begin(); it != views.end();)
        it = it->first.first != channel ? views.erase (it) : std::next (it);

    for (int slot = 0; slot < session->GetNumInsertSlots(); ++slot)
    {
        const bool shown = selection.IsChannelStripPage() || slot == selection.GetInsert();
        const auto name = session->GetEffectName (channel, slot);

        if (shown && name.isNotEmpty())
            SetView (channel, slot, name, session->GetEffectPlugIn (channel, slot),
                     Rack_PlugInImages::GetInstance().GetImage (name, 1.0f));
        else
            views.erase ({ channel, slot });
    }
}

void Rack_PlugInContent::SetView (int channel, int slot, const juce::String& name, juce::AudioPluginInstance* instance,
                                  const juce::Image* icon)
{
    auto& view = views[{ channel, slot }];

    // An unchanged view is kept, so its editor stays open across updates. Instance and icon are
    // compared by address.
    if (view != nullptr && view->GetPlugInName() == name && view->GetInstance() == instance && view->GetIcon() == icon)
        return;

    // The old view must go first: while its editor is active on the same instance, the new view
    // would not open one.
    view.reset();
    view = std::make_unique<Rack_PlugInView> (channel, name, instance, icon);
    view->setTopLeftPosition (20000, 20000);
    addAndMakeVisible (*view);
}

void Rack_PlugInContent::LayoutViews()
{
    if (updating)
        return;

    // The first 30 pixels belong to the notice. Views 100 and 200 high land at y 30 and 160, and
    // the content ends at 390.
    int y = 30, width = viewWidth;

    for (auto& [key, view] : views)
        width = juce::jmax (width, view->getWidth());

    for (auto& [key, view] : views)
    {
        view->setTopLeftPosition ((width - view->getWidth()) / 2, y);
        y += view->getHeight() + 30;
    }

    notice.setVisible (! views.empty());

    setSize (width, juce::jmax (viewHeight, y));
}

void Rack_PlugInContent::childBoundsChanged (juce::Component* child)
{
    // The notice is placed by resized and needs no layout. Moving a view during a layout leads
    // back here too, which ends once the views are in place.
    if (child != &notice)
        LayoutViews();
}

void Rack_PlugInContent::resized()
{
    notice.setBounds (0, 0, getWidth(), 30);
}

void Rack_PlugInContent::mouseDown (const juce::MouseEvent& event)
{
    // Screen coordinates are used because the component moves under the mouse, which would shift
    // local ones.
    mouseAtPress = event.getScreenPosition();
    positionAtPress = getPosition();
}

void Rack_PlugInContent::mouseDrag (const juce::MouseEvent& event)
{
    setTopLeftPosition (positionAtPress + (event.getScreenPosition() - mouseAtPress));
}
