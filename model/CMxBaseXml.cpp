#include "model/CMxBase.h"

// Session XML: saving an object tree and loading it back, with the newer-version question and old forms.

#include "model/CMxFailureLog.h"
#include "model/CMxObjectFactory.h"
#include "model/CMxValueBuffer.h"
#include "model/CMxXmlValue.h"
#include "model/MixerServerTree.h"
#include "model/MixerSessionXml.h"
#include "model/SessionXmlNames.h"
#include "platform/events/OnceCompletion.h"
#include "platform/text/NumberText.h"

#include <memory>

namespace
{
// The object types a session may create under an object: mixers under the root, channels under a mixer,
// insert effects under inputs and aux buses. Everything else in a file is skipped, so a file can never make a
// second root or hang objects where no class expects them.
bool canHoldChildType (int parentType, int childType) noexcept
{
    switch (parentType)
    {
        case kRoot: return childType == kMixer;
        case kMixer: return childType == kInput || childType == kAuxBus || childType == kOutput;
        case kInput:
        case kAuxBus: return childType == kEffect;
        default: return false;
    }
}

int propertyIdOf (const juce::XmlElement& property)
{
    return MixerServer::GetPropertyNames().GetNumber (property.getStringAttribute ("id"), -1);
}

// The text of a property element. The framework joins the text of an element without children in a fresh
// buffer, which for the many empty properties of a session costs more than the rest of their load.
juce::String propertyTextOf (const juce::XmlElement& property)
{
    return property.getFirstChildElement() != nullptr ? property.getAllSubText() : juce::String();
}
} // namespace

std::unique_ptr<juce::XmlElement> CMxBase::SaveToXml()
{
    auto element = std::make_unique<juce::XmlElement> (SessionXmlNames::get().mixerObject);
    WriteXmlProperties (*element);

    for (int type = kMixer; type < kNumObjectTypes; ++type)
        for (const auto& child : children[(size_t) type])
            if (auto childElement = child->SaveToXml())
                element->addChildElement (childElement.release());

    return element;
}

int CMxBase::WriteXmlProperties (juce::XmlElement& element)
{
    const auto& names = SessionXmlNames::get();
    element.setAttribute (names.type, MixerServer::GetObjectTypeName (objectType));
    element.setAttribute (names.relativeIndex, relativeIndex);
    element.setAttribute (names.version, classVersion);
    AddXmlProperty (element, kPropName, GetStringValue (kPropName));

    if (MixerServer::ShouldSaveIsolateState())
        AddXmlProperty (element, kPropIsolate, GetBoolValue (kPropIsolate) ? "1" : "0");

    return kMxSuccess;
}

juce::XmlElement* CMxBase::AddXmlProperty (juce::XmlElement& element, int propertyId, const juce::String& text)
{
    if (! CMxPropertyTable::IsValidId (propertyId))
        return nullptr;

    const auto& names = SessionXmlNames::get();
    auto* property = new juce::XmlElement (names.property);
    element.addChildElement (property);
    property->setAttribute (names.id, MixerServer::GetPropertyName (propertyId));
    property->setAttribute (names.type, MixerServer::GetPropertyTypeName (CMxPropertyTable::GetValueType (propertyId)));

    if (text.isNotEmpty())
        property->addTextElement (text);

    return property;
}

int CMxBase::XmlObjectTypeOf (const juce::XmlElement& element)
{
    return MixerServer::GetObjectTypeNames().GetNumber (element.getStringAttribute ("type"), -1);
}

bool CMxBase::XmlHasNewerVersion (const juce::XmlElement& element, int type, CMxObjectFactory& factory)
{
    // A type no class builds (version 0) is skipped by the load: nothing newer is read from it.
    const auto classVersion = factory.GetClassVersion (type);

    if (classVersion == 0)
        return false;

    if (CMxXmlValue::IntAttribute (element, "version", 0) > classVersion)
        return true;

    for (const auto* child : element.getChildWithTagNameIterator ("mixer_object"))
    {
        const auto childType = XmlObjectTypeOf (*child);

        if (child->hasAttribute ("type") && canHoldChildType (type, childType)
            && XmlHasNewerVersion (*child, childType, factory))
            return true;
    }

    return false;
}

juce::XmlElement* CMxBase::AddXmlPropertyValue (juce::XmlElement& element, int propertyId)
{
    const auto valueType = CMxPropertyTable::GetValueType (propertyId);

    if (valueType != kPTBoolean && valueType != kPTInt && valueType != kPTInt64 && valueType != kPTFloat
        && valueType != kPTString)
        return nullptr;

    CMxValueBuffer value;

    if (GetPropertyValue (propertyId, value.data()) != kMxSuccess)
        return nullptr;

    return AddXmlProperty (element, propertyId, CMxXmlValue::Format (valueType, value.data()));
}

void CMxBase::LoadFromXml (const juce::XmlElement& element, bool create, std::function<void (int result)> loaded)
{
    // One copy of the whole element for the load: each level upgrades its own part of it in place.
    juce::XmlElement copy (element);
    LoadFromXmlInPlace (copy, create, std::move (loaded));
}

void CMxBase::LoadFromXmlInPlace (juce::XmlElement& element, bool create, std::function<void (int result)> loaded)
{
    const OnceCompletion<int> done (std::move (loaded), kMxErrSession);

    // The question comes before any object changes, so Cancel leaves the whole model as it was; OK loads the
    // element then, into the object found again by its id (it may have gone meanwhile).
    if (! GetBoolValue (kPropIsolate) && MixerServer::GetWarnNewerVersion() && HasNewerXmlVersion (element, create))
    {
        MixerServer::SetWarnNewerVersion (false);
        auto copy = std::make_shared<juce::XmlElement> (element);
        MixerServer::AskToLoadNewerSession (
            [id = objectId, copy, create, done] (bool ok)
            {
                auto* object = ok ? MixerServer::FindObjectById (id) : nullptr;
                const auto result = object != nullptr ? object->ReadXmlTree (*copy, create) : (int) kMxErrSession;
                MixerServer::SetWarnNewerVersion (true);
                done (result);
            });
        return;
    }

    done (ReadXmlTree (element, create));
}

bool CMxBase::HasNewerXmlVersion (const juce::XmlElement& element, bool create)
{
    if (GetBoolValue (kPropIsolate))
        return false;

    if (CMxXmlValue::IntAttribute (element, "version", 0) > classVersion)
        return true;

    auto* factory = CMxObjectFactory::Get();

    for (const auto* child : element.getChildWithTagNameIterator ("mixer_object"))
    {
        const auto type = XmlObjectTypeOf (*child);

        if (! child->hasAttribute ("type") || ! canHoldChildType (objectType, type))
            continue;

        if (auto* target =
                create ? nullptr
                       : FindXmlLoadTarget (*child, type, CMxXmlValue::IntAttribute (*child, "relative_index", -1)))
        {
            if (target->HasNewerXmlVersion (*child, create))
                return true;
        }
        else if (factory != nullptr && XmlHasNewerVersion (*child, type, *factory))
        {
            return true;
        }
    }

    return false;
}

int CMxBase::ReadXmlTree (juce::XmlElement& element, bool create)
{
    if (GetBoolValue (kPropIsolate))
        return kMxSuccess;

    if (const auto upgraded = UpgradeXml (element); upgraded != kMxSuccess)
        return upgraded;

    if (ReadXmlProperties (element) == kMxAbortLoad)
        return kMxAbortLoad;

    for (auto* child : element.getChildWithTagNameIterator ("mixer_object"))
    {
        // A quit that arrives during a long load is honoured between objects.
        if (MixerServer::ShouldAbandonLoad())
            return kMxAbortLoad;

        const auto type = XmlObjectTypeOf (*child);

        if (! child->hasAttribute ("type") || ! canHoldChildType (objectType, type))
            continue;

        auto* target = create
                           ? nullptr
                           : FindXmlLoadTarget (*child, type, CMxXmlValue::IntAttribute (*child, "relative_index", -1));
        const bool made = target == nullptr;

        if (made && (target = AddChildFromFactory (type)) == nullptr)
            continue;

        const auto result = target->ReadXmlTree (*child, create);

        if (made)
            target->SetFilterUnchanged (1);

        if (result != kMxSuccess)
            return result;
    }

    return kMxSuccess;
}

CMxBase* CMxBase::FindXmlLoadTarget (const juce::XmlElement& element, int type, int index)
{
    // A mixer goes back into the mixer of its unit, wherever that mixer stands now.
    if (type == kMixer)
    {
        for (const auto* property : element.getChildWithTagNameIterator ("property"))
        {
            if (propertyIdOf (*property) != kPropDeviceHwID)
                continue;

            const auto hardwareId = CMxXmlValue::ParseInt64 (propertyTextOf (*property));

            // 0 names no unit: it is what session-only mixers and MADI mixers without a unit write.
            if (! hardwareId || *hardwareId == 0)
                break;

            for (const auto& mixer : children[kMixer])
                if (mixer->GetInt64Value (kPropDeviceHwID) == *hardwareId)
                    return mixer.get();

            break;
        }
    }

    // The index a session records is the object's place among its parent's children of its kind.
    return CMxBase::FindChild (type, index);
}

CMxBase* CMxBase::AddChildFromFactory (int type)
{
    auto* factory = CMxObjectFactory::Get();

    if (factory == nullptr)
        return nullptr;

    auto object = factory->CreateObject (type);

    if (object == nullptr || object->GetObjectType() != type)
        return nullptr;

    // A new object takes every value of the file, also those equal to its defaults.
    object->SetFilterUnchanged (0);

    if (AddChild (object.get()) != kMxSuccess)
        return nullptr;

    return object.release();
}

int CMxBase::ReadXmlProperties (const juce::XmlElement& element)
{
    const auto& valueTypes = MixerServer::GetPropertyTypeNames();

    for (const auto* property : element.getChildWithTagNameIterator ("property"))
    {
        const auto id = propertyIdOf (*property);

        // A document carries the mix (CMxPropertyTable::DocumentsMaySet): pointer-carrying ids (kPropCommands among
        // them), application commands, file names and what the program keeps are never taken from a file. The ways
        // documents come in take such properties out first, with a warning (OutsideGate::keepToTheMix).
        if (! CMxPropertyTable::DocumentsMaySet (id))
            continue;

        const auto text = propertyTextOf (*property);

        if (! AcceptXmlProperty (id, text))
            continue;

        const auto valueType = valueTypes.GetNumber (property->getStringAttribute ("type"), -1);

        if (SetPropertyFromXmlText (id, valueType, text) == kMxAbortLoad)
            return kMxAbortLoad;
    }

    return kMxSuccess;
}

int CMxBase::SetPropertyFromXmlText (int propertyId, int valueType, const juce::String& text)
{
    // A number that does not read leaves the value as it is, and says so.
    if (! CMxXmlValue::Reads (valueType, text))
    {
        CMxFailureLog::Report (juce::String ("Unable to read property ")
                               + CMxPropertyTable::GetPropertyName (propertyId) + ": " + NumberText::refusal (text));
        return kMxErrValueType;
    }

    switch (valueType)
    {
        case kPTBoolean: return SetBoolValue (propertyId, *CMxXmlValue::ParseBool (text), 0);
        case kPTFloat: return SetFloatValue (propertyId, *CMxXmlValue::ParseFloat (text), 0);
        case kPTInt: return SetIntValue (propertyId, *CMxXmlValue::ParseInt (text), 0);
        case kPTInt64: return SetInt64Value (propertyId, *CMxXmlValue::ParseInt64 (text), 0);

        case kPTString:
        {
            // Text is only ever stored into a text property, never read as the bytes of a number.
            if (CMxPropertyTable::GetValueType (propertyId) != kPTString)
                return kMxErrValueType;

            CMxValueBuffer value;
            CMxValueBuffer::PutString (value.data(), text);
            return SetPropertyValue (propertyId, value.data(), 0);
        }

        default: return kMxErrValueType;
    }
}

void CMxBase::UpgradeInsertEffects (juce::XmlElement& channelElement)
{
    constexpr int maxSlots = 8;
    std::array<std::unique_ptr<juce::XmlElement>, maxSlots> inserts;
    std::array<std::unique_ptr<juce::XmlElement>, maxSlots> powers;
    bool tookAny = false;

    for (int i = 0; i < channelElement.getNumChildElements();)
    {
        auto* child = channelElement.getChildElement (i);
        int slot = 0;
        bool isPower = false;

        if (child->hasTagName ("property"))
        {
            const auto id = propertyIdOf (*child);
            isPower = id >= kPropEffect1Power && id <= kPropEffect5Power;

            if (! isPower)
            {
                ++i;
                continue;
            }

            slot = id - kPropEffect1Power;
        }
        else if (child->hasTagName ("insert_effect"))
        {
            // Missing, the index is slot 0; one that does not read is no slot at all.
            slot = child->hasAttribute ("index") ? CMxXmlValue::IntAttribute (*child, "index", -1) : 0;
        }
        else
        {
            ++i;
            continue;
        }

        channelElement.removeChildElement (child, false);
        std::unique_ptr<juce::XmlElement> taken (child);
        tookAny = true;

        if (slot < 0 || slot >= maxSlots)
            continue;

        if (isPower)
        {
            taken->setAttribute ("id", MixerServer::GetPropertyName (kPropPower));
            powers[(size_t) slot] = std::move (taken);
        }
        else
        {
            inserts[(size_t) slot] = std::move (taken);
        }
    }

    if (! tookAny)
        return;

    const auto slots = juce::jmin (GetNumInsertSlots(), maxSlots);

    for (int slot = 0; slot < slots; ++slot)
    {
        auto* effect = channelElement.createNewChildElement ("mixer_object");
        effect->setAttribute ("type", MixerServer::GetObjectTypeName (kEffect));
        effect->setAttribute ("relative_index", slot);
        effect->setAttribute ("version", 1);

        if (inserts[(size_t) slot] != nullptr)
            effect->addChildElement (inserts[(size_t) slot].release());

        if (powers[(size_t) slot] != nullptr)
            effect->addChildElement (powers[(size_t) slot].release());
    }
}
