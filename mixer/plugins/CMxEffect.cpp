/*
 * Keeps one insert slot's plug-in, name, power and preset in step with the parent's insert chain.
 * A property write goes through SetProperty to StoreProperty, which picks the routine for it;
 * naming a plug-in creates it, assigns it and then powers it. These routines share the raw plugin
 * pointer, while ownership lies with the chain or keptPlugin, so SetInstance stops listening
 * before it replaces anything. Session reading restores state into the plug-in held or replaces
 * it, leaving new instances and power-on to the loader while one is current.
 */
#include "mixer/plugins/CMxEffect.h"

#include "device/CVexa2Info.h"
#include "mixer/plugins/AudioPluginInstanceRegistry.h"
#include "mixer/plugins/CMxEffectRootRequests.h"
#include "mixer/plugins/CMxParameter.h"
#include "mixer/plugins/CMxPluginHelper.h"
#include "mixer/plugins/MixerKnownPluginList.h"
#include "mixer/plugins/CMxPresetFile.h"
#include "mixer/plugins/MixerPluginManager.h"
#include "mixer/plugins/StEffectLoader.h"
#include "model/CMxXmlValue.h"
#include "model/CMxValueBuffer.h"
#include "model/MixerServerTree.h"
#include "platform/files/FileWriteQueue.h"
#include "platform/files/RegularFileReader.h"
#include "platform/paths/Paths.h"
#include "platform/plugins/VexaPluginInstance.h"
#include "platform/plugins/VexaProgramFile.h"
#include "platform/log/ProgramLog.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

namespace
{
// A preset name may name subfolders, but stays inside its plug-in's presets folder: plain components only.
juce::String hexUniqueIdOf (juce::AudioPluginInstance& plugin)
{
    juce::PluginDescription description;
    plugin.fillInPluginDescription (description);
    // The cast to 32 unsigned bits comes before the widening, so a negative id is not
    // sign-extended: -1 gives "ffffffff", not sixteen digits. ReadXmlProperties compares this text
    // with the stored id.
    return juce::String::toHexString ((juce::int64) (uint32_t) MixerPluginManager::GetUniqueId (description));
}
} // namespace

// Hears the effect's plug-in for it.
class CMxEffect::PluginListener : public juce::AudioProcessorListener
{
public:
    explicit PluginListener (CMxEffect& owner)
        : effect (owner)
    {
    }

    void audioProcessorParameterChanged (juce::AudioProcessor* processor, int index, float) override
    {
        effect.RefreshParameter (processor, index);
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor* processor, int index) override
    {
        effect.PrintGesture (processor, index, "TOUCHED");
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor* processor, int index) override
    {
        effect.PrintGesture (processor, index, "RELEASED");
    }

private:
    // The effect owns this listener, so the reference holds for the listener's whole life.
    CMxEffect& effect;
};

CMxEffect::CMxEffect()
    : CMxBase (kEffect, "Effect", 1)
    , listener (std::make_unique<PluginListener> (*this))
{
    SetHasPeriodicWork (false);
    CMxEffectRootRequests::RequestLatencyPassOfRoot();
}

CMxEffect::~CMxEffect()
{
    // The loader drops its entries first, so it is not left with a pointer to a dead effect.
    // Listening stops before the kept plug-in is deleted, because removing the listener needs the
    // plug-in alive.
    StEffectLoader::Forget (this);

    StopListening();
    MixerPluginManager::DeletePlugin (std::move (keptPlugin));
}

void CMxEffect::CreateInserts (CMxBase* channel)
{
    if (channel == nullptr)
        return;

    for (int i = channel->GetNumInsertSlots(); --i >= 0;)
    {
        auto effect = std::make_unique<CMxEffect>();

        // The parent owns the effect only once AddChild succeeds; a refused one is still held by
        // the unique_ptr and deleted here.
        if (channel->AddChild (effect.get()) == kMxSuccess)
            effect.release();
    }
}

CMxPluginHelper* CMxEffect::FindHost()
{
    // Looked up by id on each call instead of being cached, so no chain pointer can go stale here.
    // The cast gives null for a parent that is no plug-in chain.
    return dynamic_cast<CMxPluginHelper*> (MixerServer::FindObjectById (GetParentId()));
}

juce::File CMxEffect::GetPresetsFolder (const juce::String& pluginName)
{
    return Paths::getPresetsFolder (pluginName);
}

//==============================================================================
void CMxEffect::CreateParameters()
{
    // Comes before the null test, so that an effect without a plug-in also loses the parameters of
    // its former one.
    RemoveAllChildren();

    if (plugin == nullptr)
        return;

    auto* manager = MixerPluginManager::getInstance();
    const auto known = manager->FindKnownPlugin (plugin->getName());
    const auto& parameters = plugin->getParameters();

    for (int i = 0; i < parameters.size(); ++i)
    {
        ParameterDescriptor descriptor;

        // A parameter without a matching descriptor, or a plug-in not on the known list, keeps the
        // default descriptor. Should several candidates carry the same index, the last one wins.
        if (known.has_value())
            for (const auto& candidate : manager->GetParameterDescriptors (*known))
                if (candidate.parameterIndex == i)
                    descriptor = candidate;

        // The index i is the parameter's position in the plug-in, the same number the plug-in's
        // change callbacks report and RefreshParameter searches by.
        auto parameter = std::make_unique<CMxParameter> (plugin, parameters[i]->getName (1024), i, descriptor);

        if (AddChild (parameter.get()) == kMxSuccess)
            parameter.release();
    }
}

int CMxEffect::GetLatency()
{
    if (plugin == nullptr || power == 0)
        return 0;

    auto* vexa = VexaPluginInstance::from (plugin);
    // The plug-in's own effect structure is asked where there is one; other formats report their
    // delay through JUCE.
    const int initialDelay = vexa != nullptr ? vexa->getEffect()->initialDelay : plugin->getLatencySamples();

    auto* driver = CVexa2Info::Acquire (false);

    if (driver == nullptr)
        return 0;

    const auto driverSamples =
        (int) driver->GetLatencySamples ((uint32_t) plugin->getBlockSize(), 0, (uint32_t) plugin->getSampleRate());
    driver->Release();

    const auto difference = initialDelay - driverSamples;
    // With a delay of 512 and a driver latency of 128 this gives 384. With a delay of 64 the
    // difference would be -64, so the full 64 is returned.
    return difference < 0 ? initialDelay : difference;
}

//==============================================================================
void CMxEffect::GetExportedProperties (std::set<int>& propertyIds)
{
    CMxBase::GetExportedProperties (propertyIds);

    for (const auto id : { kPropDirty, kPropPreset, kPropEffectName, kPropEffectInstance, kPropPower, kPropLatency })
        propertyIds.insert (id);
}

int CMxEffect::GetProperty (int propertyId, void* value)
{
    switch (propertyId)
    {
        // Hands out the bare pointer; the reader gets no ownership, and the plug-in may be deleted
        // once the slot changes.
        case kPropEffectInstance: CMxValueBuffer::PutPointer (value, plugin); return kMxSuccess;
        case kPropEffectName: CMxValueBuffer::PutString (value, effectName); return kMxSuccess;
        case kPropExists: CMxValueBuffer::PutBool (value, exists != 0); return kMxSuccess;
        case kPropPower: CMxValueBuffer::PutBool (value, power != 0); return kMxSuccess;
        case kPropPreset: CMxValueBuffer::PutString (value, preset); return kMxSuccess;
        case kPropLatency: CMxValueBuffer::PutInt (value, GetLatency()); return kMxSuccess;
        case kPropDirty: CMxValueBuffer::PutBool (value, false); return kMxSuccess;
        default: return CMxBase::GetProperty (propertyId, value);
    }
}

int CMxEffect::GetPropertyDefault (int propertyId, void* value)
{
    if (propertyId == kPropPower)
    {
        CMxValueBuffer::PutBool (value, true);
        return kMxSuccess;
    }

    return CMxBase::GetPropertyDefault (propertyId, value);
}

bool CMxEffect::IsPersistentProperty (int propertyId)
{
    switch (propertyId)
    {
        case kPropEffectInstance:
        case kPropEffectName:
        case kPropPower:
        case kPropPreset: return true;
        default: return CMxBase::IsPersistentProperty (propertyId);
    }
}

int CMxEffect::SetProperty (int propertyId, const void* value, uint32_t flags)
{
    const auto result = StoreProperty (propertyId, value, flags);
    // Asked for after every write, even a refused one or one that changed nothing, so no branch of
    // StoreProperty has to report whether the latency moved.
    CMxEffectRootRequests::RequestLatencyPassOfRoot();
    return result;
}

int CMxEffect::StoreProperty (int propertyId, const void* value, uint32_t flags)
{
    switch (propertyId)
    {
        case kPropEffectInstance:
            // Takes over the plug-in behind the pointer: the caller must not delete it after this
            // write. A null pointer empties the slot.
            return SetInstance (static_cast<juce::AudioPluginInstance*> (CMxValueBuffer::GetPointer (value)));

        case kPropEffectName: return LoadPluginByName (CMxValueBuffer::GetString (value));
        case kPropPower: return SetPower (CMxValueBuffer::GetInt (value));
        case kPropPreset: return LoadPreset (CMxValueBuffer::GetString (value));

        // Read-only here; the base refuses them.
        case kPropExists:
        case kPropDirty:
        case kPropLatency:
        default: return CMxBase::SetProperty (propertyId, value, flags);
    }
}

//==============================================================================
int CMxEffect::SetInstance (juce::AudioPluginInstance* newPlugin)
{
    // The plug-in is already the one in the slot: handing it over again would delete it.
    if (newPlugin != nullptr && newPlugin == plugin)
        return kMxSuccess;

    auto* host = FindHost();

    // An effect past the chain's slots has no slot to put its plug-in in; it keeps the plug-in itself.
    if (host != nullptr && GetSlotIndex() >= host->GetSlotCount())
        host = nullptr;

    // Must run while plugin still points to the old plug-in and keptPlugin still holds it, since
    // StopListening checks both. After the next line a kept plug-in is gone.
    StopListening();
    MixerPluginManager::DeletePlugin (std::move (keptPlugin));

    // Edits of the slot made for the plug-in it held are not for the one that follows.
    plugin = newPlugin;
    BeginNewIncarnation();

    if (plugin != nullptr)
    {
        // Exactly one owner takes the plug-in, the chain or keptPlugin; the plugin member only
        // points to it from here on.
        if (host != nullptr)
            host->SetSlotPlugin (PluginInstancePtr (plugin), GetSlotIndex(), true, false);
        else
            keptPlugin.reset (plugin);

        effectName = plugin->getName();
        exists = 1;
        // A new plug-in starts off whatever the old one's power was. Setting the field directly
        // skips SetPower, so the chain gets no separate disable call; whoever wants the slot
        // running turns power on afterwards.
        power = 0;
        CreateParameters();
        // Added after the children exist, so a change reported by the plug-in finds the parameter
        // child it belongs to.
        plugin->addListener (listener.get());
    }
    else
    {
        if (host != nullptr)
            host->ClearSlot (GetSlotIndex(), true, false);

        effectName.clear();
        exists = 0;
        power = 0;
        CMxEffectRootRequests::RequestDelayCompCheckOfRoot();
        CMxEffectRootRequests::RequestLatencyPassOfRoot();
        // The parameter children point to the plug-in that has just left the slot, so they must go
        // with it.
        RemoveAllChildren();
    }

    // Sent last, when the fields, the chain and the children agree, so that an observer reading
    // back sees the finished assignment.
    NotifyAssignment();
    return kMxSuccess;
}

void CMxEffect::StopListening()
{
    // A plug-in in a chain is alive exactly while it is registered: the chain may have deleted it already.
    if (plugin != nullptr && (plugin == keptPlugin.get() || AudioPluginInstanceRegistry::isRegistered (plugin)))
        plugin->removeListener (listener.get());
}

void CMxEffect::NotifyAssignment()
{
    // Each value gets a buffer of its own, filled in the form GetProperty uses for the same
    // property. The notices go out as name, power, exists.
    CMxValueBuffer name;
    CMxValueBuffer::PutString (name.data(), effectName);
    NotifyPropertyChange (kPropEffectName, name.data());

    CMxValueBuffer powerValue;
    CMxValueBuffer::PutBool (powerValue.data(), power != 0);
    NotifyPropertyChange (kPropPower, powerValue.data());

    CMxValueBuffer existsValue;
    CMxValueBuffer::PutBool (existsValue.data(), exists != 0);
    NotifyPropertyChange (kPropExists, existsValue.data());
}

void CMxEffect::SetInstanceProperty (juce::AudioPluginInstance* newPlugin)
{
    CMxValueBuffer value;
    CMxValueBuffer::PutPointer (value.data(), newPlugin);
    (void) SetPropertyValue (kPropEffectInstance, value.data(), 0); // owned by the effect now
}

int CMxEffect::LoadPluginByName (const juce::String& name)
{
    const auto stripped = MixerPluginManager::StripPlugInNamePrefixes (name);
    auto created = MixerPluginManager::getInstance()->CreatePluginByName (stripped);

    // An unknown name is refused before the slot is touched, so the current plug-in stays. An
    // empty name that yields no plug-in goes on with null and clears the slot.
    if (created == nullptr && stripped.isNotEmpty())
        return kMxErrValueRejected;

    // Noted before release(), which leaves created null.
    const bool made = created != nullptr;
    SetInstanceProperty (created.release());

    // Needed because SetInstance has just set power to 0. During a session load SetPower passes
    // this on to the loader instead.
    if (made)
        (void) SetBoolValue (kPropPower, true, 0);

    return kMxSuccess;
}

int CMxEffect::SetPower (int value)
{
    if (auto* loader = StEffectLoader::GetCurrent(); loader != nullptr && value != 0)
    {
        // While a session loads, power-on is left to the loader and the slot is treated as off for
        // now. Power-off is not deferred and takes effect at once.
        loader->DeferPower (this, 1);
        value = 0;
    }

    // Any non-zero value counts as on, so 5 is stored as 1. Without this the comparison below
    // would take 5 for a change on a slot already running.
    value = value != 0 ? 1 : 0;

    if (value == power)
        return kMxSuccess;

    power = value;

    // Without a chain there is no slot to switch; the power is still stored and the root is still
    // asked for its passes.
    if (auto* host = FindHost())
    {
        if (power != 0)
            host->EnableSlot (GetSlotIndex());
        else
            host->DisableSlot (GetSlotIndex());
    }

    CMxEffectRootRequests::RequestDelayCompCheckOfRoot();
    CMxEffectRootRequests::RequestLatencyPassOfRoot();
    return kMxSuccess;
}

int CMxEffect::LoadPreset (const juce::String& presetName)
{
    // A missing, unreadable or foreign preset changes nothing; the write still succeeds.
    if (plugin == nullptr || ! Paths::isPlainRelativePath (presetName))
        return kMxSuccess;

    const auto folder = GetPresetsFolder (plugin->getName());

    // With an empty folder the path below would begin at the root of the file system.
    if (folder.getFullPathName().isEmpty())
        return kMxSuccess;

    const auto file = juce::File (folder.getFullPathName() + "/" + presetName + ".fxp");
    // A save of this preset may still be queued; waiting for it keeps the read from seeing the old
    // or a missing file. A preset named "Drums/Kick" is read from "Drums/Kick.fxp" in the folder.
    FileWriteQueue::get().waitFor (file);
    const auto read = RegularFileReader::read (file, RegularFileReader::Kind::preset);

    if (read.reportRefusal() || ! read.wasRead())
        return kMxSuccess;

    if (const auto loaded = VexaProgramFile::load (*plugin, read.bytes.getData(), read.bytes.getSize());
        loaded.failed())
        ProgramLog::error ("ERROR: preset " + file.getFullPathName() + " does not load: " + loaded.getErrorMessage());
    else
        preset = presetName;

    return kMxSuccess;
}

//==============================================================================
int CMxEffect::DescribeProperty (int propertyId, char** description)
{
    if (propertyId == kPropPreset)
        return DescribePresets (description);

    if (propertyId == kPropEffectName)
        return DescribeLoadablePlugins (description);

    return CMxBase::DescribeProperty (propertyId, description);
}

int CMxEffect::DescribeLoadablePlugins (char** description)
{
    auto* object = new juce::DynamicObject();
    // The var takes a reference at once and owns the object from here; the raw pointer stays
    // usable for adding properties as long as result lives.
    const juce::var result (object);
    object->setProperty ("type", "string");

    juce::Array<juce::var> values;

    for (const auto& type : MixerPluginManager::getInstance()->GetKnownPlugins().getTypes())
    {
        if (! MixerPluginManager::IsPluginOfKind (type, MixerPluginManager::kInsertPlugins))
            continue;

        auto* entry = new juce::DynamicObject();
        entry->setProperty ("value", type.name);
        entry->setProperty ("category", type.category);
        values.add (juce::var (entry));
    }

    object->setProperty ("values", values);
    return CMxJsonToCString (result, description);
}

int CMxEffect::DescribePresets (char** description)
{
    if (plugin == nullptr || description == nullptr)
        return kMxErrNotFound;

    const auto folder = GetPresetsFolder (plugin->getName());
    const auto prefix = folder.getFullPathName() + "/";

    juce::Array<juce::var> values;

    for (const auto& entry : CMxPresetFile::ListEntries (folder, ".fxp"))
    {
        const bool isFolder = entry.isDirectory();

        // The listing may name an entry that is gone by now, or a link to nothing; neither is
        // offered.
        if (! entry.exists())
            continue;

        // Leaves the form LoadPreset accepts: "Drums/Kick.fxp" inside the folder becomes
        // "Drums/Kick". Both replacements ignore case, so ".FXP" is dropped too.
        const auto value = entry.getFullPathName().replace (prefix, "", true).replace (".fxp", "", true);
        bool locked = ! entry.hasWriteAccess();

        // An entry in a subfolder also counts as locked when that subfolder cannot be written,
        // even if the file itself can. For an entry at the top level only its own access is
        // tested.
        if (! locked && value.containsChar ('/'))
            locked = ! entry.getParentDirectory().hasWriteAccess();

        auto* item = new juce::DynamicObject();
        item->setProperty ("value", value);
        item->setProperty ("type", isFolder ? "folder" : "file");
        item->setProperty ("locked", locked);
        values.add (juce::var (item));
    }

    auto* object = new juce::DynamicObject();
    const juce::var result (object);
    object->setProperty ("plugin", plugin->getName());
    object->setProperty ("type", "string");
    object->setProperty ("values", values);
    return CMxJsonToCString (result, description);
}

//==============================================================================
int CMxEffect::WriteXmlProperties (juce::XmlElement& element)
{
    const auto result = CMxBase::WriteXmlProperties (element);
    // Written for an empty slot too, with just a version. Reading then finds the element and
    // clears a slot that holds a plug-in, where a missing element would leave the plug-in in
    // place.
    auto* insert = element.createNewChildElement ("insert_effect");

    if (plugin == nullptr)
        insert->setAttribute ("version", 1);
    else if (FindHost() != nullptr)
        CMxPluginHelper::SavePluginState (plugin, insert);

    AddXmlProperty (element, kPropPower, juce::String (power));
    return result;
}

int CMxEffect::ReadXmlProperties (const juce::XmlElement& element)
{
    const auto* insert = element.getChildByName ("insert_effect");

    // Without the element or a chain the plug-in is left alone and only the base's properties are
    // read.
    if (insert == nullptr || FindHost() == nullptr)
        return CMxBase::ReadXmlProperties (element);

    // The plug-in held is the one named: only its state changes, and its slot keeps running.
    if (plugin != nullptr)
    {
        if (const auto* uniqueId = insert->getChildByName ("plugin_unique_id"))
        {
            const auto text = uniqueId->getAllSubText().trim();

            // A missing or empty id never matches, so such an element goes on to the comparison by
            // name below.
            if (text.isNotEmpty() && text == hexUniqueIdOf (*plugin))
            {
                CMxPluginHelper::RestorePluginState (plugin, *insert);
                return CMxBase::ReadXmlProperties (element);
            }
        }
    }

    auto created = CMxPluginHelper::CreatePluginFromXml (*insert);

    // Second chance for the plug-in held: the names agree although the id did not match. The fresh
    // copy served only for the comparison and is deleted, and the held plug-in takes the stored
    // state without leaving its slot.
    if (plugin != nullptr && created != nullptr && created->getName() == plugin->getName())
    {
        MixerPluginManager::DeletePlugin (std::move (created));
        CMxPluginHelper::RestorePluginState (plugin, *insert);
    }
    else if (auto* loader = StEffectLoader::GetCurrent())
    {
        // The old plug-in leaves now, not at the end of the load. If none could be created,
        // nothing is deferred and the slot stays empty.
        if (plugin != nullptr)
            SetInstanceProperty (nullptr);

        if (created != nullptr)
        {
            loader->DeferInstance (this, std::move (created));
            loader->DeferPower (this, power);
        }
    }
    else
    {
        // A plug-in that could not be created gives null here, which empties the slot.
        SetInstanceProperty (created.release());
    }

    // The base reads after the assignment, because SetInstance sets power to 0 and would undo a
    // power read before it.
    return CMxBase::ReadXmlProperties (element);
}

int CMxEffect::UpgradeXml (juce::XmlElement& element)
{
    // Sessions of class version 1 do not load a preset by name again.
    if (CMxXmlValue::IntAttribute (element, "version", 0) == 1)
    {
        const auto presetId = MixerServer::GetPropertyName (kPropPreset);

        // Runs backwards, as removing a child shifts the ones after it: going forwards, the
        // element following a removed one would be skipped.
        for (int i = element.getNumChildElements(); --i >= 0;)
        {
            auto* child = element.getChildElement (i);

            if (child->hasTagName ("property") && child->getStringAttribute ("id") == presetId)
                element.removeChildElement (child, true);
        }
    }

    return kMxSuccess;
}

//==============================================================================
void CMxEffect::RefreshParameter (juce::AudioProcessor* processor, int index)
{
    // Ignores a report from any processor but the one now in the slot, whose index would otherwise
    // refresh a parameter of the wrong plug-in.
    if (processor == nullptr || processor != plugin)
        return;

    if (auto* parameter = dynamic_cast<CMxParameter*> (FindChild (kParameter, index)))
        parameter->RefreshFromPlugin();
}

void CMxEffect::PrintGesture (juce::AudioProcessor* processor, int index, const char* what)
{
    if (processor == nullptr || processor != plugin)
        return;

    const auto& parameters = plugin->getParameters();

    // The index comes from the plug-in, so it is checked before it is used on the parameter list.
    if (! juce::isPositiveAndBelow (index, parameters.size()))
        return;

    if constexpr (ProgramLog::writesDebugLines)
        ProgramLog::debug ("\"" + parameters[index]->getName (1024) + "\" - " + what);
}
