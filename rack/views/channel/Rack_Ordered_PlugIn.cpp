/*
 * Draws and runs one insert row by looking its slot up in the selected channel whenever asked, so
 * no plug-in name or state is stored here. Text, frame and permissions derive from the session,
 * the selection and the safe-mode preference. Commands carry no slot number, so a press records
 * the slot in the selection first. Edits go through the shared insert editor and are followed by a
 * display refresh.
 */
#include "Rack_Ordered_PlugIn.h"

#include "rack/client/Rack_Client.h"
#include "rack/client/Rack_Preferences.h"
#include "rack/client/Rack_Session.h"
#include "rack/views/dialogs/Rack_Question.h"
#include "rack/views/framework/Rack_CommandID.h"
#include "rack/views/framework/Rack_CommandManager.h"
#include "rack/views/framework/Rack_ContentBase.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/client/Rack_InsertEdits.h"

Rack_Ordered_PlugIn::Rack_Ordered_PlugIn (Rack_Document& windowDocument, int slot, Rack_InsertEdits& insertEdits)
    : Rack_Ordered_View (slot)
    , Rack_Path_Listener (*windowDocument.client)
    , document (windowDocument)
    , edits (insertEdits)
{
    document.preferences->AddListener (this);
}

Rack_Ordered_PlugIn::~Rack_Ordered_PlugIn()
{
    SetBroadcaster (nullptr);
}

juce::String Rack_Ordered_PlugIn::EffectName() const
{
    return document.session->GetEffectName (document.selection.GetChannel(), GetIndex());
}

bool Rack_Ordered_PlugIn::IsSafeMode() const
{
    return document.preferences->GetSafeMode();
}

void Rack_Ordered_PlugIn::Invoke (int command)
{
    Rack_CommandManager::InvokeCommand (document.commandManager, command, false);
}

juce::String Rack_Ordered_PlugIn::GetText()
{
    auto name = EffectName();

    // The prefix is matched in mixed case, so it goes before the capitals are made: "Vexa Gate"
    // shows as "GATE".
    if (name.startsWith ("Vexa "))
        name = name.replace ("Vexa ", "");

    if (name.isEmpty() && ! IsSafeMode())
        name = "+";

    return name.toUpperCase();
}

bool Rack_Ordered_PlugIn::IsHighlighted()
{
    const auto& selection = document.selection;
    // On the channel strip page the row lights up whichever insert is selected; on the settings
    // page it stays unlit.
    return selection.GetPage() != Rack_Selection::kPageChannelSettings
           && (selection.GetInsert() == GetIndex() || selection.IsChannelStripPage());
}

void Rack_Ordered_PlugIn::Pressed()
{
    // Selected before the command is invoked, since the command itself names no slot.
    document.selection.SetInsert (GetIndex());

    if (! document.selection.IsChannelStripPage())
        Invoke (kRackCommandPlugInEdit);
}

bool Rack_Ordered_PlugIn::CanRemove()
{
    return HasPlugIn() && ! IsSafeMode();
}

bool Rack_Ordered_PlugIn::CanReorder()
{
    return ! IsSafeMode();
}

bool Rack_Ordered_PlugIn::IsRemoveButtonOnLeft()
{
    return document.preferences->GetColumnLocation() == Rack_Preferences::kColumnRight;
}

void Rack_Ordered_PlugIn::Remove()
{
    edits.RemoveInsert (document.selection.GetChannel(), GetIndex());
    Invoke (kRackCommandRefreshDisplay);
}

void Rack_Ordered_PlugIn::MoveTo (int newIndex)
{
    const int channel = document.selection.GetChannel();

    // The mixer keeps an isolated channel's inserts as they are and refuses the reordering.
    if (document.session->IsIsolated (channel))
    {
        Invoke (kRackCommandRefreshDisplay);
        Rack_Question::RefuseForIsolation (document.content, *this, "Move Plug-In", "reorder its plug-ins");
        return;
    }

    // The selection goes to the destination, so it stays with the dragged plug-in: moving slot 1
    // to slot 3 selects 3, then shuffles from 1 to 3. A refused move has returned before this,
    // leaving the selection alone.
    document.selection.SetInsert (newIndex);
    edits.ShuffleInserts (channel, GetIndex(), newIndex);
    Invoke (kRackCommandRefreshDisplay);
}

void Rack_Ordered_PlugIn::Clicked()
{
    Invoke (HasPlugIn() ? kRackCommandPlugInEdit : kRackCommandAssignPlugIn);
}

bool Rack_Ordered_PlugIn::IsInactive()
{
    const int channel = document.selection.GetChannel();
    return HasPlugIn()
           && (! document.session->IsEffectPowered (channel, GetIndex())
               || document.session->GetEffectStatus (channel, GetIndex()).isNotEmpty());
}

int Rack_Ordered_PlugIn::GetBackgroundFrame()
{
    // The first match wins: the highlight hides the other states, and a plug-in that is switched
    // off and also has a status text gets frame 14, not 6.
    if (IsHighlighted())
        return 4;

    if (! HasPlugIn())
        return 0;

    const int channel = document.selection.GetChannel();

    if (! document.session->IsEffectPowered (channel, GetIndex()))
        return 14;

    return document.session->GetEffectStatus (channel, GetIndex()).isNotEmpty() ? 6 : 0;
}

void Rack_Ordered_PlugIn::preferenceChanged (int key)
{
    // Safe mode decides whether an empty slot shows "+", so the row is redrawn.
    if (key == Rack_Preferences::kSafeMode)
        repaint();
}
