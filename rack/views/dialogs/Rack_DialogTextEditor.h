#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Rack_DialogLabel;

/** The editor of a Rack_DialogLabel. It leaves the dialog's own keys to the dialog, so that they work while the
    user types: Return and Escape without modifiers, Command+Shift+N and Command+Up arrow. */
class Rack_DialogTextEditor : public juce::TextEditor
{
public:
    /** An editor named after the label it edits (not owned). */
    explicit Rack_DialogTextEditor (Rack_DialogLabel& label);
    ~Rack_DialogTextEditor() override = default;

    /** True for the keys the dialog handles, which travel on to it. */
    static bool IsDialogKey (const juce::KeyPress& key);

    bool keyPressed (const juce::KeyPress& key) override;

private:
    Rack_DialogLabel& label;

    JUCE_DECLARE_NON_COPYABLE (Rack_DialogTextEditor)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The label being edited. */
    Rack_DialogLabel& GetLabel() const noexcept { return label; }
};
