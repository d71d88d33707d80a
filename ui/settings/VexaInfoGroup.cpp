/*
 * Shows context help through one mouse listener per registered component. Entering the component
 * puts its text into the group, leaving clears it, and painting falls back to the program's name
 * and version while the text is empty.
 */
#include "ui/settings/VexaInfoGroup.h"

#include "ui/look/VexaLookAndFeel.h"
#include "platform/desktop/ProgramIdentity.h"

VexaInfoGroup::MouseListenerProxy::MouseListenerProxy (VexaInfoGroup& owner, juce::Component& target,
                                                       const juce::String& helpText)
    : group (owner)
    , component (&target)
    , text (helpText)
{
    // With true, the events of nested children arrive too. Moving from a control to its child
    // sends an exit and then an enter, so the text returns.
    target.addMouseListener (this, true);
}

VexaInfoGroup::MouseListenerProxy::~MouseListenerProxy()
{
    // The safe pointer turns null when the component is deleted first, and there is then nothing
    // to stop listening to.
    if (component != nullptr)
        component->removeMouseListener (this);
}

void VexaInfoGroup::MouseListenerProxy::mouseEnter (const juce::MouseEvent&)
{
    group.setHelpText (text);
}

void VexaInfoGroup::MouseListenerProxy::mouseExit (const juce::MouseEvent&)
{
    group.setHelpText ({});
}

//==============================================================================
VexaInfoGroup::VexaInfoGroup()
    : juce::GroupComponent ("INFO", "INFO")
{
}

VexaInfoGroup::~VexaInfoGroup() = default;

void VexaInfoGroup::addHelpText (juce::Component& component, const juce::String& text)
{
    proxies.add (new MouseListenerProxy (*this, component, text));
}

void VexaInfoGroup::setHelpText (const juce::String& text)
{
    helpText = text;
    repaint();
}

void VexaInfoGroup::paint (juce::Graphics& g)
{
    juce::GroupComponent::paint (g);

    if (auto* look = dynamic_cast<VexaLookAndFeel*> (&getLookAndFeel()))
        g.setFont (look->getTextFont());

    g.setColour (findColour (VexaLookAndFeel::textColourId));

    // The text starts at x = 13, and the width less 26 leaves the same margin on the right: 374
    // pixels in a group 400 wide.
    g.drawMultiLineText (getShownText(), 13, 32, getWidth() - 26);
}

juce::String VexaInfoGroup::getShownText() const
{
    return helpText.isNotEmpty() ? helpText : ProgramIdentity::getNameAndVersion();
}
