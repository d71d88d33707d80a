#pragma once

#include "rack/client/Rack_Session_Listener.h"
#include "rack/views/framework/Rack_Section.h"
#include "rack/views/widgets/Rack_Blink_Listener.h"
#include "rack/views/widgets/Rack_ComboBox.h"
#include "rack/views/widgets/Rack_TextButton.h"

#include <memory>
#include <vector>

/** The column of buttons beside the overview. It sets the window's pending overview operation (power, remove,
    move, copy that turns into paste, isolate, default), which decides what the mouse does on the overview, and
    ends it when its button is pressed again, another is chosen, the selection changes or the overview is left
    idle for the time-out. In the gains view it chooses the gains shown; in the delay-groups view the page of
    groups and the maximum delay compensation. Message thread only.
*/
class Rack_Overview_Operations : public Rack_Section,
                                 public Rack_Session_Listener,
                                 public Rack_Blink_Listener,
                                 private juce::Button::Listener,
                                 private juce::ComboBox::Listener
{
public:
    explicit Rack_Overview_Operations (Rack_Document& document);
    ~Rack_Overview_Operations() override;

    /** Fills the maximum delay compensation choices from the server's list, or the offline ones. */
    void UpdateDelayCompChoices();

    /** Counts an idle tick of the pending operation and ends it after the time-out. */
    void blinkTick() override;
    void selectionChanged() override;
    void overviewViewChanged() override { selectionChanged(); }
    void operationChanged() override;
    void gainsViewChanged() override;
    void groupsChanged() override;
    void maxDelayCompChanged() override { UpdateDelayCompChoices(); }
    void connectionChanged() override { UpdateDelayCompChoices(); }
    void preferenceChanged (int key) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void UpdateGroupButtons();
    void SetUp (Rack_TextButton& button, const char* componentID, bool blinks);
    bool IsSafeMode() const;

    Rack_TextButton power { "POWER" }, remove { "REMOVE" }, move { "MOVE" }, copy { "COPY" }, isolate { "ISOLATE" },
        inputs { "INPUTS" }, outputs { "OUTPUTS" }, both { "BOTH" }, defaults { "DEFAULT" };
    std::vector<std::unique_ptr<Rack_TextButton>> pageButtons;
    juce::Label compensation { {}, "COMPENSATION" };
    Rack_ComboBox delayComp;

public:
    /** Lets tests reach the parts they check; only tests define it. */
    struct TestAccess;
};
