#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VexaLookAndFeel;

/** The base of every page of the settings dialog. A page paints nothing (the tab holder's texture shows behind
    it) and builds its controls when it is added as a tab. */
class VexaSettingsPanelBase : public juce::Component
{
public:
    VexaSettingsPanelBase() = default;

    /** Creates the page's controls; the base creates none. True when done. */
    virtual bool buildControls() { return true; }

    /** Tells the user that the unit or the model refused a setting, through the prompt service; the page has
        already put the control back on the value in force. Does nothing for a result of 0 (done); answers
        whether the result was a refusal. */
    static bool reportRefusal (int result, const juce::String& settingName);

protected:
    /** The measures the pages share: their groups stand one below the other from the top, this far apart; a
        group of one row of controls is this high, and the help pane under the groups too. */
    static constexpr int groupGap = 8, oneRowGroupHeight = 65, helpPaneHeight = 200;

    /** The look-and-feel of the page when it is the window's VexaLookAndFeel, else null. */
    VexaLookAndFeel* getVexaLookAndFeel();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexaSettingsPanelBase)
};
