/*
 * Keeps its own set of paths beside the client's subscriptions, so that an object gives back just
 * what it asked for. Values enter through DeliverValue: unthrottled ones go straight to
 * PathChanged, while throttled ones wait in queued until the timer or a direct call runs
 * FlushQueued, which hands the batch to PathsChanged.
 */
#include "Rack_Path_Listener.h"

#include "rack/client/Rack_Client.h"
#include "rack/client/Rack_PathStore.h"

Rack_Path_Listener::Rack_Path_Listener (Rack_Client& owningClient)
    : client (owningClient)
{
    client.AddPathListener (this);
}

Rack_Path_Listener::~Rack_Path_Listener()
{
    // Waiting values are dropped here, not delivered: the derived object that would take them is
    // already destroyed.
    UnsubscribeAll();
    client.RemovePathListener (this);
    timer.stopTimer();
}

void Rack_Path_Listener::PathsChanged (const std::map<juce::String, juce::var>& values)
{
    for (const auto& [path, value] : values)
        PathChanged (path, value);
}

//==============================================================================
void Rack_Path_Listener::Subscribe (const juce::String& path)
{
    if (path.isEmpty())
        return;

    paths.insert (path);
    client.Subscribe (path, this);
}

void Rack_Path_Listener::Listen (const juce::String& path)
{
    if (path.isEmpty())
        return;

    paths.insert (path);
    client.Listen (path, this);
}

void Rack_Path_Listener::Unsubscribe (const juce::String& path)
{
    if (paths.erase (path) != 0)
        client.Unsubscribe (path, this);
}

void Rack_Path_Listener::UnsubscribeAll()
{
    // Moved out first, so the loop stays valid even if a call to the client leads back here and
    // changes paths.
    const auto all = std::move (paths);
    paths.clear();

    for (const auto& path : all)
        client.Unsubscribe (path, this);

    queued.clear();
    timer.stopTimer();
}

void Rack_Path_Listener::Resubscribe (const juce::String& path)
{
    UnsubscribeAll();
    Subscribe (path);
}

void Rack_Path_Listener::Get (const juce::String& path)
{
    client.Get (path);
}

void Rack_Path_Listener::Set (const juce::String& path, const juce::var& value, bool applyLocally)
{
    client.Set (path, value, applyLocally);
}

void Rack_Path_Listener::SetForOthers (const juce::String& path, const juce::var& value)
{
    client.Set (path, value, true, this);
}

void Rack_Path_Listener::Post (const juce::String& path, const juce::var& value)
{
    client.Post (path, value);
}

juce::var Rack_Path_Listener::MakeCommand (const char* name,
                                           std::initializer_list<std::pair<juce::Identifier, juce::var>> parameters)
{
    auto* object = new juce::DynamicObject();
    // Holds the reference-counted object from here on, so it is freed on every way out.
    const juce::var command (object);
    object->setProperty ("command", name);

    for (const auto& [parameter, value] : parameters)
        object->setProperty (parameter, value);

    return command;
}

//==============================================================================
void Rack_Path_Listener::SetThrottle (bool enabled, int intervalMs)
{
    throttled = enabled;
    throttleIntervalMs = intervalMs;
    // Takers handed out earlier may no longer match how values are delivered; the new count tells
    // their holders so.
    Rack_PathStore::NoteRouteChange();
}

void Rack_Path_Listener::DeliverValue (const juce::String& path, const juce::var& value)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! IsThrottled())
    {
        PathChanged (path, value);
        return;
    }

    queued.emplace (path, value); // a path already waiting keeps its first value

    // A running timer is not restarted, so steady traffic cannot postpone a batch: at 50 ms,
    // values arriving at 0, 20 and 40 ms leave together.
    if (! timer.isTimerRunning())
        timer.startTimer (throttleIntervalMs);
}

void Rack_Path_Listener::FlushQueued()
{
    // Emptied before delivery, so values that arrive during PathsChanged form the next batch.
    const auto values = std::move (queued);
    queued.clear();
    PathsChanged (values);
}

Rack_MixerPaths& Rack_Path_Listener::GetMixerPaths() const
{
    return client.mixerPaths;
}

void Rack_Path_Listener::Rack_Path_Listener_Timer::timerCallback()
{
    // Stopped before the flush, because stopping afterwards would also cancel a timer started for
    // values queued during it.
    stopTimer();
    owner.FlushQueued();
}
