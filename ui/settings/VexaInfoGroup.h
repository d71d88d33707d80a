#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The "INFO" help pane of a settings page: it shows the help text of the control under the mouse, and the
    program's name and version while the mouse is over none. */
class VexaInfoGroup : public juce::GroupComponent
{
public:
    /** Puts one control's help text into the group while the mouse is over the control or its children. It
        stops listening when it is deleted, so it may go before or after its control. */
    class MouseListenerProxy : public juce::MouseListener
    {
    public:
        MouseListenerProxy (VexaInfoGroup& group, juce::Component& component, const juce::String& helpText);
        ~MouseListenerProxy() override;

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;

    private:
        VexaInfoGroup& group;
        juce::Component::SafePointer<juce::Component> component;
        juce::String text;
    };

    VexaInfoGroup();
    ~VexaInfoGroup() override;

    /** Shows the help text while the mouse is over the component or any of its children. */
    void addHelpText (juce::Component& component, const juce::String& helpText);

    /** What the pane shows: the help text, or the program's name and version while there is none. */
    juce::String getShownText() const;

    /** Shows a text and repaints. */
    void setHelpText (const juce::String& text);

    void paint (juce::Graphics& g) override;

private:
    juce::OwnedArray<MouseListenerProxy> proxies;
    juce::String helpText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexaInfoGroup)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The text shown now (empty while the mouse is over no control with help). */
    const juce::String& getHelpText() const noexcept { return helpText; }
};
