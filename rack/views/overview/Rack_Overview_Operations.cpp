/*
 * Runs the overview's column of buttons, whose set depends on the current view: insert operations,
 * gain sides with defaults, or group pages with the delay compensation choice. The document's
 * selection holds the pending operation, gain side and page; a click writes there, and the buttons
 * are then set from what it holds. Blink ticks count towards a timeout that cancels a pending
 * operation. Layout also creates the page buttons, so it has to run before their toggle states are
 * set.
 */
#include "Rack_Overview_Operations.h"

#include "rack/client/Rack_Preferences.h"
#include "rack/client/Rack_Session.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/widgets/Rack_BlinkManager.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

// Children are added hidden, and the layout run through groupsChanged() decides which of them
// show. The calls at the end bring the buttons and the choice box in line with the present state,
// since listeners hear only of later changes.
Rack_Overview_Operations::Rack_Overview_Operations (Rack_Document& documentToUse)
    : Rack_Section (documentToUse)
{
    SetUp (power, "Overview Power", true);
    SetUp (remove, "Overview Remove", true);
    SetUp (move, "Overview Move", true);
    SetUp (copy, "Overview Copy/Paste", true);
    SetUp (isolate, "Overview Isolate", true);
    SetUp (inputs, "Overview Inputs", false);
    SetUp (outputs, "Overview Outputs", false);
    SetUp (both, "Overview Both", false);
    SetUp (defaults, "Overview Default", true);

    compensation.setFont (
        Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::name, Rack_LookAndFeel::TextStyle::bold));
    compensation.setJustificationType (juce::Justification::centredBottom);
    compensation.setColour (juce::Label::textColourId, Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text));
    addChildComponent (compensation);

    delayComp.setJustificationType (juce::Justification::centred);
    delayComp.setWantsKeyboardFocus (false);
    delayComp.setComponentID ("Overview Delay Comp");
    delayComp.addListener (this);
    addChildComponent (delayComp);

    if (documentToUse.session != nullptr)
        documentToUse.session->AddListener (static_cast<Rack_Session_Listener*> (this));

    if (documentToUse.blinkManager != nullptr)
        documentToUse.blinkManager->AddListener (static_cast<Rack_Blink_Listener*> (this));

    gainsViewChanged();
    groupsChanged();
    UpdateDelayCompChoices();
    operationChanged();
}

Rack_Overview_Operations::~Rack_Overview_Operations()
{
    for (auto* button : { &power, &remove, &move, &copy, &isolate, &inputs, &outputs, &both, &defaults })
        button->removeListener (this);

    pageButtons.clear();
    delayComp.removeListener (this);
    Rack_Blink_Listener::SetBroadcaster (nullptr);
    Rack_Session_Listener::SetBroadcaster (nullptr);
}

// Buttons set up without blinking get a null clock. The listener added here is taken off again in
// the destructor, so a button added to the class belongs in that list too.
void Rack_Overview_Operations::SetUp (Rack_TextButton& button, const char* componentID, bool blinks)
{
    button.inset = 6;
    button.SetBlinkClock (blinks ? GetDocument().blinkManager : nullptr);
    button.setWantsKeyboardFocus (false);
    button.setComponentID (componentID);
    button.addListener (this);
    addChildComponent (button);
}

// Without preferences, safe mode counts as off.
bool Rack_Overview_Operations::IsSafeMode() const
{
    const auto* preferences = GetDocument().preferences;
    return preferences != nullptr && preferences->GetSafeMode();
}

void Rack_Overview_Operations::buttonClicked (juce::Button* button)
{
    auto& selection = GetDocument().selection;
    const int pending = selection.GetOverviewOperation();
    // A click on any of these buttons, even a gain side or a page, restarts the timeout of a
    // pending operation.
    selection.ResetOperationTicks();

    // Clicking the button of the pending operation cancels it; clicking another one replaces it.
    const auto toggle = [&] (int operation, bool isPending)
    { selection.SetOverviewOperation (isPending ? (int) Rack_Selection::kOperationNone : operation); };

    // Copy and paste are two stages of one button, so a click in either stage cancels. For
    // example, a click while paste is pending leaves no operation, rather than starting a new
    // copy.
    if (button == &power)
        toggle (Rack_Selection::kOperationPower, pending == Rack_Selection::kOperationPower);
    else if (button == &remove)
        toggle (Rack_Selection::kOperationRemove, pending == Rack_Selection::kOperationRemove);
    else if (button == &move)
        toggle (Rack_Selection::kOperationMove, pending == Rack_Selection::kOperationMove);
    else if (button == &copy)
        toggle (Rack_Selection::kOperationCopy,
                pending == Rack_Selection::kOperationCopy || pending == Rack_Selection::kOperationPaste);
    else if (button == &isolate)
        toggle (Rack_Selection::kOperationIsolate, pending == Rack_Selection::kOperationIsolate);
    else if (button == &defaults)
        toggle (Rack_Selection::kOperationDefault, pending == Rack_Selection::kOperationDefault);
    else if (button == &inputs)
        selection.SetGainSide (0);
    else if (button == &outputs)
        selection.SetGainSide (1);
    else if (button == &both)
        selection.SetGainSide (2);
    else
        for (size_t i = 0; i < pageButtons.size(); ++i)
            if (button == pageButtons[i].get())
                selection.SetGroupPage ((int) i);

    // The framework toggles nothing here, but the buttons show the state the selection now holds.
    operationChanged();
    gainsViewChanged();
}

void Rack_Overview_Operations::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &delayComp || GetDocument().session == nullptr)
        return;

    // Item ids are the session's values plus one, so the value 0 arrives here as id 1.
    GetDocument().session->SetMaxDelayComp (delayComp.getSelectedId() - 1);

    if (auto* parent = getParentComponent())
        parent->repaint();
}

void Rack_Overview_Operations::blinkTick()
{
    auto& selection = GetDocument().selection;

    if (selection.GetOverviewOperation() == Rack_Selection::kOperationNone)
        return;

    selection.TickOperation();
    const auto* preferences = GetDocument().preferences;
    // The limit is at least 1 even if the preference is 0, and 6 applies without preferences.
    const int timeout = juce::jmax (1, preferences != nullptr ? preferences->GetTimeoutSeconds() : 6);

    // Two ticks are allowed per unit of the timeout: with 6, the operation is dropped once the
    // count passes 12. Clicks set the count back, so only an idle stretch ends it.
    if (selection.GetOperationTicks() > 2 * timeout)
        selection.SetOverviewOperation (Rack_Selection::kOperationNone);
}

// A pending operation does not outlive a change of selection. The layout follows because the view,
// which decides the visible buttons, is part of the selection. The delay choices are refilled only
// for view 2, the one that shows them.
void Rack_Overview_Operations::selectionChanged()
{
    auto& selection = GetDocument().selection;

    if (selection.GetOverviewView() == 2)
        UpdateDelayCompChoices();

    selection.SetOverviewOperation (Rack_Selection::kOperationNone);
    resized();
}

// Mirrors the pending operation on the buttons. No notification is sent, as it would come back
// through buttonClicked() as if the user had clicked. The copy button stays lit through both
// stages, and its text names the one that is pending.
void Rack_Overview_Operations::operationChanged()
{
    const int operation = GetDocument().selection.GetOverviewOperation();
    power.setToggleState (operation == Rack_Selection::kOperationPower, juce::dontSendNotification);
    remove.setToggleState (operation == Rack_Selection::kOperationRemove, juce::dontSendNotification);
    move.setToggleState (operation == Rack_Selection::kOperationMove, juce::dontSendNotification);
    copy.setToggleState (operation == Rack_Selection::kOperationCopy || operation == Rack_Selection::kOperationPaste,
                         juce::dontSendNotification);
    isolate.setToggleState (operation == Rack_Selection::kOperationIsolate, juce::dontSendNotification);
    defaults.setToggleState (operation == Rack_Selection::kOperationDefault, juce::dontSendNotification);
    copy.setButtonText (operation == Rack_Selection::kOperationPaste ? "PASTE" : "COPY");
}

void Rack_Overview_Operations::gainsViewChanged()
{
    const int side = GetDocument().selection.GetGainSide();
    inputs.setToggleState (side == 0, juce::dontSendNotification);
    outputs.setToggleState (side == 1, juce::dontSendNotification);
    both.setToggleState (side == 2, juce::dontSendNotification);
}

void Rack_Overview_Operations::groupsChanged()
{
    // Layout comes first because it may replace the page buttons when the page count has changed;
    // the loop below then marks the current page on the new ones.
    resized();
    const int page = GetDocument().selection.GetGroupPage();

    for (size_t i = 0; i < pageButtons.size(); ++i)
        pageButtons[i]->setToggleState ((int) i == page, juce::dontSendNotification);
}

void Rack_Overview_Operations::preferenceChanged (int key)
{
    if (key == Rack_Preferences::kSafeMode)
    {
        // Safe mode hides remove, move and copy, shifts isolate and disables the delay choice, so
        // the column is laid out again.
        resized();
        repaint();
    }
}

// Refills the box from the connected session, or with four fixed texts and the first one selected.
// Clearing and selecting send no notification; otherwise comboBoxChanged() would write a value to
// the session merely because the list was rebuilt.
void Rack_Overview_Operations::UpdateDelayCompChoices()
{
    const auto* session = GetDocument().session;
    delayComp.clear (juce::dontSendNotification);

    if (session != nullptr && session->IsConnected())
    {
        // A combo box reserves id 0 for "nothing selected", so each value is shifted up by one.
        for (const auto& [value, text] : session->maxDelayComp.GetChoices())
            delayComp.addItem (text.toUpperCase(), value + 1);

        delayComp.setSelectedId (session->maxDelayComp.Get() + 1, juce::dontSendNotification);
    }
    else
    {
        int id = 1;

        for (const auto* text : { "OFF", "SMALL", "MEDIUM", "LARGE" })
            delayComp.addItem (text, id++);

        delayComp.setSelectedId (1, juce::dontSendNotification);
    }
}

void Rack_Overview_Operations::UpdateGroupButtons()
{
    // At least one page is assumed, which also keeps the division below from dividing by zero.
    const int count = juce::jmax (1, GetDocument().selection.GetGroupPageCount());

    // Since resized() calls this on every layout, existing buttons are kept while the count is
    // unchanged.
    if ((int) pageButtons.size() == count)
        return;

    for (auto& button : pageButtons)
        removeChildComponent (button.get());

    pageButtons.clear();
    // The 16 entries are split evenly: two pages give 8 each, captioned "1-8" and "9-16"; four
    // give "1-4" to "13-16".
    const int perPage = 16 / count;
    const int page = GetDocument().selection.GetGroupPage();

    for (int i = 0; i < count; ++i)
    {
        auto button = std::make_unique<Rack_TextButton> (juce::String (perPage * i + 1) + "-"
                                                         + juce::String (perPage * i + perPage));
        button->inset = 6;
        button->setWantsKeyboardFocus (false);
        button->setComponentID ("Overview Delay Comp Group " + juce::String (i));
        button->setToggleState (i == page, juce::dontSendNotification);
        button->addListener (this);
        addAndMakeVisible (*button);
        pageButtons.push_back (std::move (button));
    }
}

void Rack_Overview_Operations::resized()
{
    UpdateGroupButtons();

    const auto* preferences = GetDocument().preferences;
    const int view = GetDocument().selection.GetOverviewView();
    const bool safe = IsSafeMode();
    // The divider is 2 wide. With the column on the right it takes the left edge, so the buttons
    // start at 2; with the column on the left they start at 0 and leave the right edge free.
    const int x0 = preferences != nullptr && preferences->GetColumnLocation() == Rack_Preferences::kColumnRight ? 2 : 0;
    const int bw = (int) ((double) getWidth() - 2.0);

    const auto place = [&] (juce::Component& component, int y, bool visible)
    {
        component.setBounds (x0, y, bw, 60);
        component.setVisible (visible);
    };

    place (power, 0, view == 0);
    place (remove, 60, view == 0 && ! safe);
    place (move, 120, view == 0 && ! safe);
    place (copy, 180, view == 0 && ! safe);

    if (view == 1)
    {
        place (inputs, 0, true);
        place (outputs, 60, true);
        place (both, 120, true);
        place (defaults, 210, true);
        place (isolate, 270, true);
    }
    else
    {
        // Isolate is missing from this list because views 0 and 1 share it; the call below places
        // it and hides it in view 2.
        for (auto* button : { &inputs, &outputs, &both, &defaults })
            button->setVisible (false);

        // In safe mode it moves up directly below power, into the place of the hidden remove
        // button.
        place (isolate, safe ? 60 : 240, view == 0);
    }

    const int k = (int) pageButtons.size();

    for (int i = 0; i < k; ++i)
        place (*pageButtons[(size_t) i], 60 * i, view == 2);

    // The label and the box follow the last page button: with two pages the label starts at 120
    // and the box at 186.
    place (compensation, 60 * k, view == 2);
    delayComp.setBounds (x0 + 6, 60 * k + 66, bw - 12, 50);
    delayComp.setVisible (view == 2);
    delayComp.setEnabled (! safe);
}

void Rack_Overview_Operations::paint (juce::Graphics& g)
{
    g.fillAll (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::sectionBackground));
    const auto* preferences = GetDocument().preferences;
    const bool barOnLeft = preferences != nullptr && preferences->GetColumnLocation() == Rack_Preferences::kColumnLeft;
    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::divider));
    // The divider lies on the side facing away from the window edge where the column sits.
    g.fillRect (barOnLeft ? getWidth() - 2 : 0, 0, 2, getHeight());
}
