#include "mixer/objects/CMxPath.h"

#include "mixer/objects/CMxRoot.h"
#include "model/CMxBase.h"
#include "model/MixerServerTree.h"
#include "platform/text/NumberText.h"

#include <unordered_map>

namespace
{
const char* const kindWords[] = { nullptr, "mixer", "input", "auxbus", "output", "effect", "parameter", "meter" };

// The rest of a path from one part on: the first text given, then "/" and the path from the next part's first
// character (none when there is no next part). One copy, so a path of many parts is handed back in linear time.
juce::String joinRest (const juce::String& first, const juce::String& path, int nextPartStart)
{
    if (nextPartStart > path.length())
        return first;

    return first + "/" + path.substring (nextPartStart);
}
} // namespace

int CMxPath::ObjectTypeFromName (const juce::String& word)
{
    for (int type = kMixer; type <= kMeter; ++type)
        if (word == kindWords[type])
            return type;

    return -1;
}

juce::String CMxPath::NameFromObjectType (int objectType)
{
    return objectType >= kMixer && objectType <= kMeter ? juce::String (kindWords[objectType]) : juce::String();
}

namespace
{
// The parent an object's path continues from: the one the id registry knows, none for the root's children.
CMxBase* pathParentOf (CMxBase* object)
{
    auto* parent = MixerServer::FindObjectById (object->GetParentId());
    return parent != nullptr && parent->GetObjectType() != kRoot ? parent : nullptr;
}

// The index of an object in its part of a path: a mixer's is its unit order (as the root counts its mixers), any
// other object's its position among its parent's children of its kind.
int pathIndexOf (CMxBase* object)
{
    if (object->GetObjectType() != kMixer)
        return object->GetIntValue (kPropParentRelativeIndex);

    if (auto* root = dynamic_cast<CMxRoot*> (MixerServer::FindObjectById (object->GetParentId())))
        return root->GetMixerIndex (object);

    return object->GetIntValue (kPropMixerTypeId) != kMixerTypeM64 ? object->GetIntValue (kPropMultiUnitOrder)
                                                                   : object->GetIntValue (kPropParentRelativeIndex);
}

// The paths made so far. Below its mixer a path changes only with the tree (kinds and positions); the mixer's
// own part follows its unit order, which is worked out again at every use, so an entry holds the whole path with
// the mixer index it was made for.
struct PathEntry
{
    CMxBase* mixer = nullptr; // the mixer among the object and its ancestors, if any
    int mixerIndex = 0;
    juce::String path;
};

struct PathCache
{
    uint32_t treeChanges = 0;
    std::unordered_map<CMxBase*, PathEntry> entries;
};

PathCache& pathCache()
{
    static PathCache cache;
    return cache;
}

juce::String makePath (CMxBase* object)
{
    juce::String path;

    for (auto* part = object; part != nullptr; part = pathParentOf (part))
        path =
            "/" + CMxPath::NameFromObjectType (part->GetObjectType()) + "_" + juce::String (pathIndexOf (part)) + path;

    return path;
}
} // namespace

juce::String CMxPath::GetPath (CMxBase* object)
{
    if (object == nullptr)
        return {};

    if (object->GetObjectType() == kRoot)
        return "/";

    auto& cache = pathCache();

    if (cache.treeChanges != CMxBase::GetTreeChanges())
    {
        cache.entries.clear();
        cache.treeChanges = CMxBase::GetTreeChanges();
    }

    auto [found, isNew] = cache.entries.try_emplace (object);
    auto& entry = found->second;

    if (isNew)
    {
        int mixers = 0;

        for (auto* part = object; part != nullptr; part = pathParentOf (part))
            if (part->GetObjectType() == kMixer)
                entry.mixer = part, ++mixers;

        // A tree with a mixer below another mixer is no mixer tree: its paths are made every time.
        if (mixers > 1)
        {
            cache.entries.erase (found);
            return makePath (object);
        }
    }
    else if (entry.mixer == nullptr || pathIndexOf (entry.mixer) == entry.mixerIndex)
    {
        return entry.path;
    }

    entry.mixerIndex = entry.mixer != nullptr ? pathIndexOf (entry.mixer) : 0;
    entry.path = makePath (object);
    return entry.path;
}

CMxBase* CMxPath::FindObject (const juce::String& path, juce::String* remainder)
{
    if (path == "/")
        return MixerServer::GetRoot();

    juce::StringArray parts;

    if (path.isNotEmpty())
        parts.addTokens (path, "/", {});

    if (parts.size() == 1)
        return nullptr;

    auto* current = MixerServer::GetRoot();

    if (current == nullptr)
        return nullptr;

    // The character position of the part after the current one: parts are separated by single slashes.
    int nextPartStart = 0;

    for (int i = 0; i < parts.size(); ++i)
    {
        const auto& part = parts[i];
        nextPartStart += part.length() + 1;
        juce::StringArray pieces;
        pieces.addTokens (part, "_", {});

        if (pieces.size() == 2)
        {
            // The index is a whole number: "input_1x" or "input_x" names no input.
            const auto type = ObjectTypeFromName (pieces[0]);
            const auto index = NumberText::parseInteger (pieces[1]);
            auto* child = type >= 0 && index && juce::isPositiveAndBelow (*index, (juce::int64) 1 << 31)
                              ? current->FindChild (type, (int) *index)
                              : nullptr;

            if (child != nullptr)
            {
                current = child;
                continue;
            }

            if (remainder == nullptr)
                return nullptr;

            *remainder = joinRest (pieces[0], path, nextPartStart);
            return current;
        }

        if (part.isEmpty())
            continue;

        if (remainder == nullptr)
            return nullptr;

        *remainder = joinRest (part, path, nextPartStart);
        return current;
    }

    return current;
}
