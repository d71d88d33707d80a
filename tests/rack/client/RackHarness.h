#pragma once

#include "rack/client/Rack_Client.h"
#include "rack/client/Rack_Preferences.h"
#include "rack/client/Rack_Session.h"
#include "rack/client/Rack_Session_Listener.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <vector>

/** The rack's models as the application's start-up makes them, without windows: preferences and session read
    from the rack properties file "QX Rack", then the client started against a local server on the given port.
    Service discovery stays inside the process. Call inside a test with a temporary home. */
class RackHarness : private Rack_ClientPeers::Application
{
public:
    /** Builds and loads the models; the client starts only with start(). */
    RackHarness();
    ~RackHarness() override;

    /** Starts the client against the local server on the port. */
    void start (int localServerPort);
    /** Waits until the session is connected and a mixer tree was read. */
    bool waitUntilConnected (int timeoutMs = 5000);

    /** How many mixer trees were read since the start. */
    int getTreesRead() const noexcept { return treesRead; }

    std::unique_ptr<juce::PropertiesFile> properties;
    Rack_Preferences preferences;
    Rack_Client client { &session, &preferences };
    Rack_Session session { client, &preferences };

private:
    void MixerTreeRead() override { ++treesRead; }

    int treesRead = 0;
};

/** A path listener that records what it hears. */
class RecordingPathListener : public Rack_Path_Listener
{
public:
    explicit RecordingPathListener (Rack_Client& client, bool priority = false)
        : Rack_Path_Listener (client)
        , priority (priority)
    {
    }

    bool IsPriorityListener() const override { return priority; }
    void PathChanged (const juce::String& path, const juce::var& value) override { heard.push_back ({ path, value }); }
    void PathsChanged (const std::map<juce::String, juce::var>& values) override
    {
        batches.push_back (values);
        Rack_Path_Listener::PathsChanged (values);
    }
    void MixerTreeChanged() override
    {
        ++treeChanges;

        for (const auto& path : keep)
            Subscribe (path);
    }

    std::vector<std::pair<juce::String, juce::var>> heard;
    std::vector<std::map<juce::String, juce::var>> batches;
    int treeChanges = 0;
    std::vector<juce::String> keep; ///< paths subscribed again after every mixer tree
    const bool priority;
};

/** A session listener that records its callbacks as text ("level 3 fader"). */
class RecordingSessionListener : public Rack_Session_Listener
{
public:
    std::vector<juce::String> events;

    void dirtyChanged() override { events.push_back ("dirty"); }
    void sampleRateChanged() override { events.push_back ("sampleRate"); }
    void tempoChanged() override { events.push_back ("tempo"); }
    void connectionChanged() override { events.push_back ("connection"); }
    void stereoChanged (int channel) override { events.push_back ("stereo " + juce::String (channel)); }
    void channelNameChanged (int channel) override { events.push_back ("name " + juce::String (channel)); }
    void effectNameChanged (int channel, int slot) override
    {
        events.push_back ("effect " + juce::String (channel) + " " + juce::String (slot));
    }
    void effectInstanceChanged (int channel, int slot) override
    {
        events.push_back ("instance " + juce::String (channel) + " " + juce::String (slot));
    }
    void levelChanged (int channel, bool isGain) override
    {
        events.push_back ("level " + juce::String (channel) + (isGain ? " gain" : " fader"));
    }
    void taperedLevelChanged (int channel, bool isGain) override
    {
        events.push_back ("tapered " + juce::String (channel) + (isGain ? " gain" : " fader"));
    }
    void isolateChanged (int channel) override { events.push_back ("isolate " + juce::String (channel)); }
    void deviceOnlineChanged (int mixer) override { events.push_back ("online " + juce::String (mixer)); }
};
