/*
 * Ties the plug-in editors to the rack's lock and to the slot each one belongs to, and draws the
 * lines beside the scroll bars. The channel and slot wait in two members while the base class adds
 * an editor, where createStatusBar picks them up. Adding or releasing an editor ends by applying
 * the lock again, so enabled state and dimming follow the stored flag.
 */
#include "Rack_PlugInsViewport.h"

#include "rack/views/plugins/Rack_PlugInStatusBar.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

Rack_PlugInsViewport::Rack_PlugInsViewport (Rack_Client& clientToUse, Rack_Session* sessionToUse)
    : client (clientToUse)
    , session (sessionToUse)
{
}

void Rack_PlugInsViewport::addEditor (int channel, int slot, juce::AudioPluginInstance* instance)
{
    // createStatusBar receives the instance alone, so the channel and slot reach it through these
    // members; outside this call both are -1.
    pendingChannel = channel;
    pendingSlot = slot;
    PlugInsViewport::addEditor (instance);
    pendingChannel = pendingSlot = -1;
    ApplyLock();
}

void Rack_PlugInsViewport::SetLocked (bool shouldBeLocked)
{
    locked = shouldBeLocked;
    ApplyLock();
}

void Rack_PlugInsViewport::releaseEditor (juce::AudioProcessor* instance)
{
    PlugInsViewport::releaseEditor (instance);
    ApplyLock();
}

void Rack_PlugInsViewport::ApplyLock()
{
    for (int i = 0; i < getNumEditors(); ++i)
    {
        if (auto* editor = getEditor (i))
        {
            editor->setEnabled (! locked);
            editor->setAlpha (locked ? 0.5f : 1.0f);
        }
    }
}

std::unique_ptr<juce::Component> Rack_PlugInsViewport::createStatusBar (juce::AudioPluginInstance*)
{
    return std::make_unique<Rack_PlugInStatusBar> (client, session, pendingChannel, pendingSlot);
}

void Rack_PlugInsViewport::paint (juce::Graphics& g)
{
    auto& vertical = GetVerticalScrollBar();
    auto& horizontal = GetHorizontalScrollBar();

    if (! vertical.isVisible() && ! horizontal.isVisible())
        return;

    const int width = getWidth(), height = getHeight();
    const int barWidth = vertical.getWidth(), barHeight = horizontal.getHeight();
    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::overviewBackground));
    g.fillRect (width - barWidth, height - barHeight, barWidth, barHeight);
    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::edgeLine));

    if (vertical.isVisible())
    {
        // Adds half the 1.75 line width, so the line's outer edge meets the bar's edge: at width
        // 800 with a bar 16 wide, the centre 784.875 covers 784 to 785.75.
        const auto x = (float) (width - barWidth) + 0.875f;
        g.drawLine (x, 0.0f, x, (float) height, 1.75f);
    }

    if (horizontal.isVisible())
    {
        const auto y = (float) (height - barHeight) + 0.875f;
        g.drawLine (0.0f, y, (float) width, y, 1.75f);
    }
}
