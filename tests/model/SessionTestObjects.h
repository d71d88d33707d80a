#pragma once

#include "SessionLoads.h"
#include "StandaloneEngineServices.h"

#include "model/CMxBase.h"
#include "model/CMxObjectFactory.h"
#include "model/CMxValueBuffer.h"
#include "model/MixerServerTree.h"
#include "model/MixerSessionXml.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

/** A mixer object for session tests: it keeps any value property (besides those the base keeps) and writes
    every value it holds into sessions, in id order. Tests may give it a class version, refuse ids, make a set
    answer a fixed result and watch its upgrades. */
class SessionTestObject : public CMxBase
{
public:
    explicit SessionTestObject (int type, int classVersion = 1)
        : CMxBase (type, juce::String (CMxPropertyTable::GetObjectTypeName (type)), classVersion)
    {
    }

    /** Ids AcceptXmlProperty refuses. */
    std::set<int> refused;

    /** Results a set of an id answers instead of storing. */
    std::map<int, int> forcedResults;

    /** The ids set, in order. */
    std::vector<int> setOrder;

    /** Runs on UpgradeXml; its answer is the upgrade's result. */
    std::function<int (juce::XmlElement&)> onUpgrade;

    /** True when the object holds a value for the id. */
    bool Holds (int propertyId) const { return stored.count (propertyId) != 0; }

    using CMxBase::UpgradeInsertEffects;

    /** True for the ids this object keeps itself: every value id the base does not keep. */
    static bool Keeps (int propertyId)
    {
        static const std::set<int> baseIds { kPropType,     kPropAbsoluteIndex,     kPropParentRelativeIndex,
                                             kPropObjectID, kPropParentID,          kPropName,
                                             kPropIsolate,  kPropExportedProperties };
        const auto type = CMxPropertyTable::GetValueType (propertyId);
        return baseIds.count (propertyId) == 0 && CMxPropertyTable::AcceptsValueFromOutside (propertyId)
               && (type == kPTBoolean || type == kPTInt || type == kPTInt64 || type == kPTFloat || type == kPTString);
    }

protected:
    int GetProperty (int propertyId, void* value) override
    {
        if (! Keeps (propertyId))
            return CMxBase::GetProperty (propertyId, value);

        const auto found = stored.find (propertyId);

        if (found == stored.end())
            return kMxErrProperty;

        std::memcpy (value, found->second.data(), kMxValueBufferSize);
        return kMxSuccess;
    }

    int SetProperty (int propertyId, const void* value, uint32_t flags) override
    {
        if (const auto forced = forcedResults.find (propertyId); forced != forcedResults.end())
            return forced->second;

        setOrder.push_back (propertyId);

        if (! Keeps (propertyId))
            return CMxBase::SetProperty (propertyId, value, flags);

        std::memcpy (stored[propertyId].data(), value, kMxValueBufferSize);
        return kMxSuccess;
    }

    int WriteXmlProperties (juce::XmlElement& element) override
    {
        CMxBase::WriteXmlProperties (element);

        for (const auto& entry : stored)
            AddXmlPropertyValue (element, entry.first);

        return kMxSuccess;
    }

    int UpgradeXml (juce::XmlElement& element) override { return onUpgrade ? onUpgrade (element) : kMxSuccess; }

    bool AcceptXmlProperty (int propertyId, const juce::String&) override { return refused.count (propertyId) == 0; }

private:
    std::map<int, CMxValueBuffer> stored;
};

/** A meter for session tests: kept out of sessions, as meters are. */
class SessionTestMeter : public SessionTestObject
{
public:
    SessionTestMeter()
        : SessionTestObject (kMeter)
    {
    }

    std::unique_ptr<juce::XmlElement> SaveToXml() override { return nullptr; }
};

/** Makes SessionTestObjects of every type but kParameter (as the real factory builds no parameters), with a
    class version per type, and counts what it makes. */
class SessionTestFactory : public CMxObjectFactory
{
public:
    std::array<int, kNumObjectTypes> versions { { 1, 1, 1, 1, 1, 1, 1, 1 } };
    std::array<int, kNumObjectTypes> created {};

    std::unique_ptr<CMxBase> CreateObject (int objectType) override
    {
        if (! CMxPropertyTable::IsValidObjectType (objectType) || objectType == kParameter)
            return nullptr;

        ++created[(size_t) objectType];
        return std::make_unique<SessionTestObject> (objectType, versions[(size_t) objectType]);
    }

    int GetClassVersion (int objectType) override
    {
        return CMxPropertyTable::IsValidObjectType (objectType) ? versions[(size_t) objectType] : 0;
    }
};

/** Installs engine services with a SessionTestFactory and a root factory of SessionTestObjects for its lifetime,
    the other hooks standing alone (standaloneEngineServices). */
class SessionTestEnvironment
{
public:
    SessionTestEnvironment()
        : services (withTestFactories (factory))
    {
        MixerServer::CreateRoot();
    }

    ~SessionTestEnvironment()
    {
        MixerServer::DestroyRoot();
        MixerServer::SetWarnNewerVersion (true);
    }

    /** The root of the tree. */
    static SessionTestObject& root() { return *static_cast<SessionTestObject*> (MixerServer::GetRoot()); }

    SessionTestFactory* factory = nullptr;

private:
    static EngineServices withTestFactories (SessionTestFactory*& made)
    {
        auto services = standaloneEngineServices();
        auto owned = std::make_shared<SessionTestFactory>();
        made = owned.get();
        services.objectFactory = std::move (owned);
        services.rootFactory = [] { return std::make_unique<SessionTestObject> (kRoot); };
        return services;
    }

    ScopedEngineServices services;
};

/** Adds a new SessionTestObject of a type under a parent and answers it. */
inline SessionTestObject& addTestChild (CMxBase& parent, int type, int classVersion = 1)
{
    auto* child = new SessionTestObject (type, classVersion);
    parent.AddChild (child);
    return *child;
}

/** The child of a type and index under a parent, which must be there. */
inline SessionTestObject& child (CMxBase& parent, int type, int index)
{
    auto* found = parent.FindChild (type, index);
    EXPECT_NE (found, nullptr);
    return *static_cast<SessionTestObject*> (found);
}
