/*
 * Turns keys and clicks in the insert list into selection changes and commands. Slots and the
 * "CHANNEL STRIP" row form one vertical walk, and left and right change the channel. Where a key
 * selects another slot or channel, the selection is set first and the command invoked after it, so
 * the command meets the new selection. Painting and clicking both take the strip row to be the
 * bottom Rack_Channel::rowHeight pixels.
 */
#include "Rack_ChannelKeyboardFocus.h"

#include "rack/client/Rack_Session.h"
#include "rack/views/channel/Rack_Channel.h"
#include "rack/views/framework/Rack_CommandID.h"
#include "rack/views/framework/Rack_CommandManager.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/framework/Rack_KeyboardFocus.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

Rack_ChannelKeyboardFocus::Rack_ChannelKeyboardFocus (Rack_Document& documentToUse)
    : document (documentToUse)
{
    setWantsKeyboardFocus (true);
    Rack_KeyboardFocus::Register (2, this);
}

void Rack_ChannelKeyboardFocus::Invoke (int commandID)
{
    Rack_CommandManager::InvokeCommand (document.commandManager, commandID, true);
}

void Rack_ChannelKeyboardFocus::paint (juce::Graphics& g)
{
    const int rowHeight = Rack_Channel::rowHeight;
    g.setFont (Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::name, Rack_LookAndFeel::TextStyle::bold));
    Rack_LookAndFeel::DrawFramedText (g, "CHANNEL STRIP", document.selection.IsChannelStripPage(), 0.0f,
                                      (float) (getHeight() - rowHeight), (float) getWidth(), (float) rowHeight);
}

void Rack_ChannelKeyboardFocus::mouseDown (const juce::MouseEvent& event)
{
    // Tests the band that paint() draws, without its top line: in a component 400 high, y from 341
    // to 399 counts.
    if (event.y > getHeight() - Rack_Channel::rowHeight && event.y < getHeight())
        Invoke (document.selection.IsChannelStripPage() ? kRackCommandPlugInEdit : kRackCommandChannelStripEdit);
}

// Chooses by what is selected: presets for the strip or a filled slot, the assignment for an empty
// slot or when there is no session. The page command goes before the focus command, whose target
// belongs to that page.
void Rack_ChannelKeyboardFocus::Activate()
{
    auto& selection = document.selection;

    if (selection.IsChannelStripPage())
    {
        Invoke (kRackCommandChannelStripPresets);
        Invoke (kRackCommandPresetsFocus);
    }
    else if (document.session != nullptr && document.session->HasEffect (selection.GetChannel(), selection.GetInsert()))
    {
        Invoke (kRackCommandPlugInPresets);
        Invoke (kRackCommandPresetsFocus);
    }
    else
    {
        Invoke (kRackCommandAssignPlugIn);
        Invoke (kRackCommandAssignCategoryFocus);
    }
}

bool Rack_ChannelKeyboardFocus::keyPressed (const juce::KeyPress& key)
{
    // Keys with a modifier are reported as unused, so that other handlers can still get them.
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    auto& selection = document.selection;
    const int code = key.getKeyCode();
    const int n = document.session != nullptr ? document.session->GetNumInsertSlots() : 0;
    const int slot = selection.GetInsert();
    const bool stripPage = selection.IsChannelStripPage();
    // A channel change on the settings page only refreshes the display and keeps that page; from
    // other pages it leads to the strip editor.
    const int afterChannelChange = selection.GetPage() == Rack_Selection::kPageChannelSettings
                                       ? kRackCommandRefreshDisplay
                                       : kRackCommandChannelStripEdit;

    if (code == juce::KeyPress::returnKey)
    {
        Activate();
    }
    else if (code == juce::KeyPress::leftKey)
    {
        selection.PreviousChannel();
        Invoke (afterChannelChange);
    }
    else if (code == juce::KeyPress::rightKey)
    {
        selection.NextChannel();
        Invoke (afterChannelChange);
    }
    else if (code == juce::KeyPress::upKey)
    {
        // Up from the strip row enters the last slot, and up from slot 0 hands the focus to the
        // channel selection.
        if (stripPage)
        {
            selection.SetInsert (n - 1);
            Invoke (kRackCommandPlugInEdit);
        }
        else if (slot > 0)
        {
            selection.SetInsert (slot - 1);
            Invoke (kRackCommandPlugInEdit);
        }
        else
        {
            Invoke (kRackCommandChannelSelectFocus);
        }
    }
    else if (code == juce::KeyPress::downKey)
    {
        // Down wraps round through the strip row: with 8 slots, slot 7 leads to the strip row and
        // the strip row to slot 0.
        if (stripPage)
        {
            selection.SetInsert (0);
            Invoke (kRackCommandPlugInEdit);
        }
        else if (slot + 1 >= n)
        {
            Invoke (kRackCommandChannelStripEdit);
        }
        else
        {
            selection.SetInsert (slot + 1);
            Invoke (kRackCommandPlugInEdit);
        }
    }
    else
    {
        return false;
    }

    return true;
}
