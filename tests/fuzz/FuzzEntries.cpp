#include "FuzzEntries.h"

#include "TempHome.h"

#include "mixer/CMxInput.h"
#include "mixer/CMxMixer.h"
#include "mixer/CMxPresetFile.h"
#include "mixer/CMxRoot.h"
#include "mixer/CVexa2InfoDebugProxy.h"
#include "mixer/CreateMixerObject.h"
#include "mixer/IdentifyLEDSequencer.h"
#include "mixer/MixerDeviceList.h"
#include "mixer/MixerPluginManager.h"
#include "model/GlobalSettings.h"
#include "model/MixerFactory.h"
#include "engine/MixerServer.h"
#include "model/MixerSessionXml.h"
#include "platform/paths/Paths.h"
#include "platform/plugins/VexaPluginInstance.h"
#include "platform/plugins/VexaPluginManifest.h"
#include "platform/plugins/VexaPluginState.h"
#include "platform/plugins/VexaProgramFile.h"
#include "platform/prompt/ScriptedPromptService.h"
#include "platform/simulation/SimulationScenario.h"
#include "platform/vexa2/Vexa2Simulation.h"
#include "remote/HrmS_Server.h"
#include "remote/HrmS_Server_Connection.h"
#include "remote/Ntwk_Command.h"
#include "remote/Ntwk_StreamDecoder.h"
#include "remote/PipeFrameReader.h"
#include "remote/PipeServerConnection.h"
#include "sdk/tcat/host/tools/pal_notify/simulation.h"

#include <atomic>
#include <thread>

namespace
{
juce::String textOf (const uint8_t* data, size_t size)
{
    return juce::String::createStringFromData (data, (int) size);
}

// A mixer tree as the program runs it: a fresh home, one simulated unit and the default mixer of its template.
class RunningMixer
{
public:
    RunningMixer()
    {
        Vexa2Simulation::reset();
        tcat::dice::simulation::get().reset();
        PromptService::install (std::make_unique<ScriptedPromptService>());
        Paths::getSettingsFile ("QX Mixer Engine")
            .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE "
                              "name=\"MsecToWaitOnHWConnect\" val=\"0\"/></PROPERTIES>\n");
        GlobalSettings::GetInstance()->Load();
        CMxRoot::SetWaitFunction ([] (int) {});
        CMxInput::SetWaitFunction ([] (int) {});

        MixerObjectFactory::Install();
        MixerServer::GetDeviceList().Open();
        proxy = MixerServer::AcquireDriverRef (true);
        MixerServer::GetIdentifySequencer().SetDriver (proxy->GetDriver());
        MixerServer::CreateRoot();
        root().SetIntValue (kPropMixerState, kMixerStateRunning, 0);

        SimulationScenario::Unit unit;
        unit.hardwareId = 32768;
        unit.deviceKind = 3;
        unit.liveMeters = false;
        Vexa2Simulation::plugUnit (unit);
        MixerServer::GetDeviceList().Refresh();
        MixerServer::SetWarnNewerVersion (false);
        reset();
    }

    ~RunningMixer()
    {
        MixerServer::DestroyRoot();
        MixerServer::GetIdentifySequencer().SetLEDMode (0, 0);
        MixerServer::GetIdentifySequencer().SetDriver (nullptr);
        MixerServer::GetDeviceList().Close();
        MixerServer::ReleaseDriverRef (proxy);
        CMxRoot::SetWaitFunction (nullptr);
        CMxInput::SetWaitFunction (nullptr);
        delete MixerPluginManager::GetInstance();
        delete GlobalSettings::GetInstanceWithoutCreating();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        tcat::dice::simulation::get().reset();
    }

    static CMxRoot& root() { return *dynamic_cast<CMxRoot*> (MixerServer::GetRoot()); }

    // Puts the template's mixer back when an input left the tree without one.
    void reset()
    {
        if (root().GetMixerCount() > 0 && input() != nullptr)
            return;

        const auto document = MixerServer::ParseSessionText (MixerFactory::GetInstance().GetDefaultSession (1));
        MixerServer::LoadObjectTreeFromXml (&root(), document->getChildByName ("mixer_tree"), false);

        if (auto* mixer = root().CMxBase::FindChild (kMixer, 0))
        {
            mixer->SetInt64Value (kPropDeviceHwID, 32768, 0);
            mixer->SetBoolValue (kPropDeviceOnline, true, 0);
        }
    }

    static CMxInput* input()
    {
        auto* mixer = root().CMxBase::FindChild (kMixer, 0);
        return mixer != nullptr ? dynamic_cast<CMxInput*> (mixer->FindChild (kInput, 0)) : nullptr;
    }

private:
    TempHome home;
    CVexa2InfoDebugProxy* proxy = nullptr;
};

std::unique_ptr<RunningMixer>& runningMixerHolder()
{
    static std::unique_ptr<RunningMixer> mixer;
    return mixer;
}

RunningMixer& runningMixer()
{
    auto& mixer = runningMixerHolder();

    // Ended before the engine's own statics (made while it started) are destroyed at exit.
    if (mixer == nullptr)
    {
        mixer = std::make_unique<RunningMixer>();
        std::atexit (FuzzEntries::finish);
    }

    mixer->reset();
    return *mixer;
}

// Runs work on another thread while this (the message) thread serves what it hands over, as a pipe's reading
// thread does.
void runBesideTheMessageThread (const std::function<void()>& work)
{
    std::atomic<bool> done { false };
    std::thread worker ([&] { work(); done = true; });

    while (! done)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

    worker.join();
}

class FuzzDeskConnection : public HrmS_Server_Connection
{
public:
    using HrmS_Server_Connection::HrmS_Server_Connection;
    using HrmS_Server_Connection::messageReceived;
};

class FuzzPipeConnection : public PipeServerConnection
{
public:
    using PipeServerConnection::handleMessage;
};

const char* const fuzzManifest = R"({
  "name": "Vexa Fuzz", "uniqueId": "QXfz", "category": "Dynamics",
  "parameters": [
    { "id": "level", "name": "Level", "min": -60, "max": 12, "default": 0, "unit": "dB", "decimals": 1 },
    { "id": "mode", "name": "Mode", "texts": [ "Soft", "Hard" ], "default": 1 }
  ],
  "programs": [ { "name": "Start" }, { "name": "Loud", "values": { "level": 6 } } ]
})";
} // namespace

namespace FuzzEntries
{
void commandText (const uint8_t* data, size_t size)
{
    Ntwk_Command command;
    command.parse (data, size);

    juce::String text;
    float number;
    int integer;
    bool flag;
    command.GetDataString (text);
    command.GetDataFloat (number);
    command.GetDataInt (integer);
    command.GetDataBool (flag);
    juce::ignoreUnused (Ntwk_WriteValue (command.getData()), command.getPath().toString());
}

void connectionStream (const uint8_t* data, size_t size)
{
    if (size < 2)
        return;

    const bool raw = (data[0] & 1) != 0, bigEndian = (data[0] & 2) != 0;
    const bool allowOrigins = (data[0] & 4) != 0;
    const size_t step = 1 + data[1] % 61;
    data += 2;
    size -= 2;

    Ntwk_StreamDecoder decoder;
    decoder.reset (raw);
    std::vector<Ntwk_StreamDecoder::Event> events;
    const auto originAllowed = [allowOrigins] (const juce::String&) { return allowOrigins; };

    for (size_t offset = 0, chunk = step; offset < size; offset += chunk, chunk = 1 + (chunk * 7 + step) % 509)
    {
        events.clear();

        if (! decoder.feed (reinterpret_cast<const char*> (data + offset), std::min (chunk, size - offset), bigEndian,
                            originAllowed, events))
            offset = size;

        for (const auto& event : events)
            if (event.kind == Ntwk_StreamDecoder::Event::message)
                commandText (static_cast<const uint8_t*> (event.bytes.getData()), event.bytes.getSize());
    }
}

void deskMessages (const uint8_t* data, size_t size)
{
    runningMixer();
    HrmS_Server server (0);
    FuzzDeskConnection desk (server);

    for (size_t offset = 0; offset + 2 <= size;)
    {
        const size_t length = std::min ((size_t) ((data[offset] << 8) | data[offset + 1]), size - offset - 2);
        desk.messageReceived (juce::MemoryBlock (data + offset + 2, length));
        offset += 2 + length;
    }
}

void pipeFrames (const uint8_t* data, size_t size)
{
    runningMixer();
    FuzzPipeConnection pipe;
    PipeFrameReader reader;
    int commands = 0;

    for (size_t offset = 0; offset + 2 <= size && commands < 16;)
    {
        const size_t length = std::min ((size_t) ((data[offset] << 8) | data[offset + 1]), size - offset - 2);
        PipeFrame frame;

        if (reader.read (data + offset + 2, length, frame) == PipeFrameReader::Result::frame)
        {
            ++commands;
            runBesideTheMessageThread ([&] { pipe.handleMessage (frame); });
        }

        offset += 2 + length;
    }
}

void sessionXml (const uint8_t* data, size_t size)
{
    runningMixer();
    const auto file = Paths::getDefaultSessionsFolder().getChildFile ("Fuzz.vexamix");
    file.replaceWithData (data, size);
    MixerServer::LoadSessionFile (file, 0, false);
}

void channelStripFile (const uint8_t* data, size_t size)
{
    runningMixer();
    const auto file = CMxPresetFile::Resolve (CMxPresetFile::kChannelStripName, "Fuzz");
    file.getParentDirectory().createDirectory();
    file.replaceWithData (data, size);

    if (auto* input = RunningMixer::input())
        input->LoadChannelStrip ("Fuzz");
}

void pluginManifest (const uint8_t* data, size_t size)
{
    if (! juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (data), (int) size))
        return;

    VexaPluginManifest manifest;

    if (VexaPluginManifest::parse (textOf (data, size), manifest).wasOk())
    {
        VexaPluginInstance plugin (manifest, juce::PluginDescription());
        juce::MemoryBlock state;
        plugin.getStateInformation (state);
        plugin.setStateInformation (state.getData(), (int) state.getSize());
    }
}

void pluginProgramFile (const uint8_t* data, size_t size)
{
    static VexaPluginManifest manifest = []
    {
        VexaPluginManifest parsed;
        VexaPluginManifest::parse (fuzzManifest, parsed);
        return parsed;
    }();

    VexaPluginInstance plugin (manifest, juce::PluginDescription());
    VexaProgramFile::load (plugin, data, size);
    plugin.setStateInformation (data, (int) size);
    plugin.setCurrentProgramStateInformation (data, (int) size);
}

void simulationScenario (const uint8_t* data, size_t size)
{
    SimulationScenario scenario;
    SimulationScenario::parse (textOf (data, size), scenario);
}

void finish()
{
    runningMixerHolder().reset();
}

const std::vector<Named>& all()
{
    static const std::vector<Named> entries {
        { "command_text", commandText },         { "connection_stream", connectionStream },
        { "desk_messages", deskMessages },       { "pipe_frames", pipeFrames },
        { "session_xml", sessionXml },           { "channel_strip_file", channelStripFile },
        { "plugin_manifest", pluginManifest },   { "plugin_program_file", pluginProgramFile },
        { "simulation_scenario", simulationScenario },
    };
    return entries;
}
} // namespace FuzzEntries
