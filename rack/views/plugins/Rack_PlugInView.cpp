/*
 * Shows a plug-in by its own editor, or else by its icon or name. An editor is tried for only in
 * the constructor, and the view follows its size from then on. The view owns the editor but not
 * the instance, which must outlive a view that has an editor.
 */
#include "Rack_PlugInView.h"

#include "mixer/plugins/AudioPluginInstanceRegistry.h"
#include "mixer/plugins/MixerPluginManager.h"
#include "rack/views/overview/Rack_Overview_Inserts.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

// An instance that is not registered is stored as null, so it is never called and no editor is
// made for it.
Rack_PlugInView::Rack_PlugInView (int channelIndex, const juce::String& name, juce::AudioPluginInstance* instanceToShow,
                                  const juce::Image* iconToShow)
    : channel (channelIndex)
    , plugInName (name)
    , instance (AudioPluginInstanceRegistry::isRegistered (instanceToShow) ? instanceToShow : nullptr)
    , icon (iconToShow)
{
    if (icon != nullptr && icon->isValid())
        setSize (icon->getWidth(), icon->getHeight());
    else
        setSize (nameOnlyWidth, nameOnlyHeight);

    // An editor open elsewhere belongs to its window; this view then shows the icon.
    if (instance != nullptr && instance->getActiveEditor() == nullptr)
    {
        const MixerPluginManager::ScopedPluginBarSetting pluginBar;
        // The result may be null for a plug-in without an editor; the size set above then stays.
        editor.reset (instance->createEditorIfNeeded());
    }

    if (editor != nullptr)
    {
        addAndMakeVisible (*editor);
        editor->setTopLeftPosition (4000, 4000); // out of sight until it reports its size
        // Takes on the size the editor already has, without waiting for it to change.
        childBoundsChanged (editor.get());
    }
}

Rack_PlugInView::~Rack_PlugInView()
{
    if (editor != nullptr)
    {
        // The instance has to forget its active editor before that editor is deleted; another view
        // can then open a new one.
        instance->editorBeingDeleted (editor.get());
        editor.reset();
    }
}

void Rack_PlugInView::childBoundsChanged (juce::Component* child)
{
    if (child != nullptr && child == editor.get())
    {
        setSize (editor->getWidth(), editor->getHeight());
        // This move calls the method again, which ends there because the bounds no longer change.
        editor->setTopLeftPosition (0, 0);
    }
}

void Rack_PlugInView::paint (juce::Graphics& g)
{
    if (editor != nullptr)
        return;

    if (icon != nullptr && icon->isValid())
    {
        g.drawImageAt (*icon, 0, 0);
        g.setColour (juce::Colours::black.withAlpha (0.65f));
        g.fillAll();
        return;
    }

    // Without an icon the plug-in is named in a frame, so the page never stays blank.
    Rack_LookAndFeel::DrawFrameImage (g, 0, 0, 0, getWidth(), getHeight());
    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text));
    g.setFont (Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::title, Rack_LookAndFeel::TextStyle::bold));
    Rack_LookAndFeel::DrawFittedText (g, Rack_Overview_Inserts::GetCaption (plugInName), 10, 0, getWidth() - 20,
                                      getHeight(), juce::Justification::centred, 2);
}
