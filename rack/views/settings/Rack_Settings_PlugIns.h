#pragma once

#include "rack/client/Rack_Session_Listener.h"
#include "rack/views/framework/Rack_Section.h"

class Rack_ComboBox;
class Rack_PlugInsListBox;

/** The "PLUG-INS" settings page: the list of the server's plug-ins, each of which can be hidden from the rack's
    plug-in lists, and the system's controls mode (how plug-in knobs follow the mouse). Message thread only. */
class Rack_Settings_PlugIns : public Rack_Section, public Rack_Session_Listener, public juce::ComboBox::Listener
{
public:
    explicit Rack_Settings_PlugIns (Rack_Document& document);
    ~Rack_Settings_PlugIns() override;

    void FillControlsModes();

    void selectionChanged() override;
    void controlsModeChanged() override { FillControlsModes(); }
    void connectionChanged() override { FillControlsModes(); }
    void comboBoxChanged (juce::ComboBox* comboBox) override;
    void resized() override;

private:
    static constexpr int listMargin = 10;      ///< space around the plug-in list and below the controls mode row
    static constexpr int listBottomSpace = 80; ///< space below the list, for the controls mode row

    std::unique_ptr<Rack_PlugInsListBox> list;
    std::unique_ptr<juce::Label> caption;
    std::unique_ptr<Rack_ComboBox> chooser;

    JUCE_DECLARE_NON_COPYABLE (Rack_Settings_PlugIns)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    Rack_PlugInsListBox& GetList() const noexcept { return *list; }
    Rack_ComboBox& GetControlsModeChooser() const noexcept { return *chooser; }
};
