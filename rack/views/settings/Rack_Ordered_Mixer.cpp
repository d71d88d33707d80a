/*
 * Answers the row's questions about one hardware unit from the session and the mixer paths, and
 * turns the user's gestures into commands, values or a rename. Nothing about the unit is cached:
 * name and online state are looked up by index on each call, so the Can... answers follow the
 * session. An empty device name marks the free place, which offers only adding a unit.
 */
#include "Rack_Ordered_Mixer.h"

#include "rack/client/Rack_Client.h"
#include "rack/client/Rack_MixerPaths.h"
#include "rack/client/Rack_Preferences.h"
#include "rack/client/Rack_Session.h"
#include "rack/views/dialogs/Rack_GetStringDialog.h"
#include "rack/views/dialogs/Rack_Question.h"
#include "rack/views/framework/Rack_ContentBase.h"
#include "rack/views/framework/Rack_Document.h"

// The listener base takes the client by reference, so the document must have one before a row is
// made.
Rack_Ordered_Mixer::Rack_Ordered_Mixer (Rack_Document& windowDocument, int unitIndex)
    : Rack_Ordered_View (unitIndex)
    , Rack_Path_Listener (*windowDocument.client)
    , document (windowDocument)
{
}

bool Rack_Ordered_Mixer::IsNamed() const
{
    return document.session->GetDeviceName (GetIndex()).isNotEmpty();
}

bool Rack_Ordered_Mixer::IsOnline() const
{
    return document.session->IsDeviceOnline (GetIndex());
}

juce::String Rack_Ordered_Mixer::GetText()
{
    const auto name = document.session->GetDeviceName (GetIndex());
    return name.isNotEmpty() ? name : "+";
}

bool Rack_Ordered_Mixer::CanRemove()
{
    // The count must be two or more, so the last unit cannot be removed.
    return IsNamed() && ! IsOnline() && document.GetMixerPaths().GetNumMixers() >= 2;
}

bool Rack_Ordered_Mixer::CanReorder()
{
    // Only offline MADI units are kept in place; an offline unit of another type can still be
    // dragged. Safe mode stops reordering for all of them.
    const bool offlineMadi =
        ! IsOnline() && document.GetMixerPaths().GetMixerTypeId (GetIndex()) == Rack_MixerPaths::mixerTypeMADI;
    return IsNamed() && ! offlineMadi && ! document.preferences->GetSafeMode();
}

bool Rack_Ordered_Mixer::IsRemoveButtonOnLeft()
{
    return document.preferences->GetColumnLocation() == Rack_Preferences::kColumnRight;
}

void Rack_Ordered_Mixer::Remove()
{
    // A unit that came online since its remove button was uncovered stays.
    if (IsOnline())
        return;

    auto& paths = document.GetMixerPaths();
    Post (paths.GetRootPath(), MakeCommand ("removeMixer", { { "path", paths.GetMixerPath (GetIndex()) } }));
}

void Rack_Ordered_Mixer::MoveTo (int newIndex)
{
    // Writes only this unit's order value; the rows are not rearranged here.
    Set (document.GetMixerPaths().GetMixerValuePath (GetIndex(), kPropMultiUnitOrder), newIndex, true);
}

void Rack_Ordered_Mixer::Clicked()
{
    if (! IsNamed())
        Post (document.GetMixerPaths().GetRootPath(),
              MakeCommand ("addMixer", { { "type", Rack_MixerPaths::mixerTypeMADI } }));
}

juce::Component& Rack_Ordered_Mixer::DialogOwner()
{
    // The window's content is preferred; the top-level component, then the row itself, stand in
    // when there is none.
    if (document.content != nullptr)
        return *document.content;

    auto* top = getTopLevelComponent();
    return top != nullptr ? *top : *this;
}

void Rack_Ordered_Mixer::DoubleClicked()
{
    if (! IsOnline())
    {
        Rack_Question::Ask (DialogOwner(), "RENAME DEVICE",
                            "The device needs to be online for you to be able to rename it.", { "OK" }, nullptr);
        return;
    }

    const auto current = document.session->GetDeviceName (GetIndex());
    // The answer arrives later, when the row may have been deleted, so the callback holds it
    // weakly and checks it first. No value in the answer means there is no name to set.
    const juce::Component::SafePointer<Rack_Ordered_Mixer> self (this);
    Rack_GetStringDialog::AskForString (
        DialogOwner(), "RENAME DEVICE", "Renaming device \"" + current + "\".", current,
        [self, current] (std::optional<juce::String> name)
        {
            if (self == nullptr || ! name || self->document.session == nullptr)
                return;

            // An empty name would turn the unit into the free place that adds one;
            // it is not sent.
            if (name->trim().isEmpty())
            {
                Rack_Question::Ask (self->DialogOwner(), "RENAME DEVICE",
                                    "The device name cannot be empty. \"" + current + "\" is kept.", { "OK" }, nullptr);
                return;
            }

            self->document.session->SetDeviceName (self->GetIndex(), *name);
            self->repaint();
        });
}

bool Rack_Ordered_Mixer::IsInactive()
{
    return IsNamed() && ! IsOnline();
}
