#include "tests/mixer/InputTestFixture.h"

#include "mixer/objects/CMxPath.h"
#include "model/CMxPropertyTable.h"
#include "model/MixerServerTree.h"

namespace
{
/** A property a saved session holds: the path of its object and its id. */
struct StoredProperty
{
    juce::String path;
    int propertyId;
};

/** The kind of an object, as far as what it stores goes: its type, its mixer's type, its I/O type, whether it is one
    of a stereo pair, and for a mixer and its outputs whether its unit follows another one. */
juce::String kindOf (CMxBase& object)
{
    auto* mixer = object.GetObjectType() == kMixer ? &object : FindAncestorOfType (&object, kMixer);
    CMxValueBuffer value;
    juce::String kind (object.GetObjectType());
    kind << " " << (mixer != nullptr ? mixer->GetIntValue (kPropMixerTypeId) : -1);

    if (mixer != nullptr && (object.GetObjectType() == kMixer || object.GetObjectType() == kOutput))
        kind << (mixer->GetIntValue (kPropMultiUnitOrder) != 0 ? " follows" : " leads");

    for (const auto id : { kPropIOType, kPropStereo })
        kind << " "
             << (object.GetPropertyValue (id, value.data()) == kMxSuccess ? CMxValueBuffer::GetInt (value.data()) : -1);

    return kind;
}

/** Every "property" element of the own session element of one object of each kind, in tree order. */
void collectStoredProperties (CMxBase& object, std::set<juce::String>& kinds, std::vector<StoredProperty>& found)
{
    if (kinds.insert (kindOf (object)).second)
        if (const auto element = object.SaveToXml())
            for (const auto* property : element->getChildWithTagNameIterator ("property"))
                if (const auto id = MixerServer::GetPropertyNames().GetNumber (property->getStringAttribute ("id"), -1);
                    id >= 0)
                    found.push_back ({ CMxPath::GetPath (&object), id });

    for (int type = kMixer; type < kNumObjectTypes; ++type)
        for (auto* child : CMxBase::ChildrenOf (&object, type))
            collectStoredProperties (*child, kinds, found);
}

/** Another value of a property's kind than the one held: the other switch state, a step within the range, a text
    with more to it. */
CMxValueBuffer changedValue (int propertyId, const CMxValueBuffer& held)
{
    const auto& info = *CMxPropertyTable::GetInfo (propertyId);
    const auto step = [&info] (double value) { return value + 1.0 <= info.maximum ? value + 1.0 : value - 1.0; };
    CMxValueBuffer value;

    switch (info.valueType)
    {
        case kPTBoolean: CMxValueBuffer::PutBool (value.data(), ! CMxValueBuffer::GetBool (held.data())); break;
        case kPTInt:
            CMxValueBuffer::PutInt (value.data(), (int32_t) step (CMxValueBuffer::GetInt (held.data())));
            break;
        case kPTFloat:
            CMxValueBuffer::PutFloat (value.data(), (float) step (CMxValueBuffer::GetFloat (held.data())));
            break;
        case kPTInt64: CMxValueBuffer::PutInt64 (value.data(), CMxValueBuffer::GetInt64 (held.data()) + 1); break;
        case kPTString: CMxValueBuffer::PutString (value.data(), CMxValueBuffer::GetString (held.data()) + "x"); break;
        default: ADD_FAILURE() << "a stored property of value type " << info.valueType;
    }

    return value;
}
} // namespace

// Whatever a saved session holds of an object, a set that changes it marks the session modified, and a set that
// changes nothing in it marks nothing: every property the session stores of one object of each kind, in the sessions
// of two merged units, of a 16-channel unit and of a 64-channel MADI unit, is set to the value it has, then to another
// one, from an unmodified session each time, and the session counts as modified exactly when what it saves changed.
TEST_F (InputTest, APropertyTheSessionStoresMarksItModifiedExactlyWhenItChanges)
{
    std::set<int> markedByAChange;

    for (const auto& session : { std::vector<int> { kMixerTypeTalvern, kMixerTypeTalvern },
                                 std::vector<int> { kMixerTypeT16 }, std::vector<int> { kMixerTypeM64 } })
    {
        root().RemoveAllChildren();
        uint64_t hardwareId = 32768;

        for (const auto type : session)
            loadTemplate (type, hardwareId++);

        SCOPED_TRACE ("mixer type " + juce::String (session.front()));
        std::set<juce::String> kinds;
        std::vector<StoredProperty> stored;
        collectStoredProperties (root(), kinds, stored);
        ASSERT_FALSE (stored.empty());
        auto saved = root().SaveToXml()->toString();

        for (const auto& [path, id] : stored)
        {
            auto* object = CMxPath::FindObject (path);
            CMxValueBuffer held;

            // An earlier set may have rebuilt that part of the tree; what is written for the file only (the pad of
            // an input without one) cannot be read.
            if (object == nullptr || object->GetPropertyValue (id, held.data()) != kMxSuccess)
                continue;

            for (const bool same : { true, false })
            {
                const auto value = same ? held : changedValue (id, held);
                MixerServer::SetSessionDirty (false);
                const auto result = object->SetPropertyValue (id, value.data(), 0);
                pumpPendingMessages();
                auto now = root().SaveToXml()->toString();
                const bool changed = now != saved;
                saved = std::move (now);

                EXPECT_EQ (MixerServer::IsSessionDirty(), changed)
                    << path << " " << CMxPropertyTable::GetPropertyName (id)
                    << (same ? " set to the value it has" : " set to another value") << ", answered " << result
                    << (changed ? ": the session changed" : ": the session is as it was");

                if (! same && changed)
                    markedByAChange.insert (id);

                if ((object = CMxPath::FindObject (path)) == nullptr)
                    break;
            }
        }
    }

    // The names the user gives channels are among what a change of the session marks.
    EXPECT_EQ (markedByAChange.count (kPropName), 1u);
    EXPECT_EQ (markedByAChange.count (kPropFaderLevel), 1u);
}

// What the mixer sends again to a unit that comes online (the aux sends worked out for the unit's send point) is the
// program's own work, no edit: it neither marks the session modified nor counts as a change of the mix, so a save
// asked for while the units connect still saves the mix it was asked for. A switch the user sets still counts.
TEST_F (InputTest, ResendingToAUnitIsNoEditButASwitchTheUserSetsIs)
{
    auto& talvern = loadTemplate (kMixerTypeTalvern);
    MixerServer::SetSessionDirty (false);
    const auto edits = MixerServer::GetSessionEditCount();

    talvern.ApplyAllToHardware();
    pumpPendingMessages();
    EXPECT_EQ (MixerServer::GetSessionEditCount(), edits);
    EXPECT_FALSE (MixerServer::IsSessionDirty());

    ASSERT_EQ (talvern.SetBoolValue (kPropAux1SendPostFader, ! talvern.GetBoolValue (kPropAux1SendPostFader), 0),
               kMxSuccess);
    EXPECT_GT (MixerServer::GetSessionEditCount(), edits);
    EXPECT_TRUE (MixerServer::IsSessionDirty());
}
