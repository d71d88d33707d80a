#include "mixer/objects/CMxPath.h"

#include "mixer/objects/CMxRoot.h"
#include "model/CMxBase.h"
#include "model/MixerServerTree.h"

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

juce::String CMxPath::GetPath (CMxBase* object)
{
    if (object == nullptr)
        return {};

    const auto type = object->GetObjectType();

    if (type == kRoot)
        return "/";

    juce::String prefix;
    auto* parent = MixerServer::FindObjectById (object->GetParentId());

    if (parent != nullptr && parent->GetObjectType() != kRoot)
        prefix = GetPath (parent);

    // A mixer is named by the index under which its root finds it.
    auto index = object->GetIntValue (kPropParentRelativeIndex);

    if (auto* root = dynamic_cast<CMxRoot*> (parent); root != nullptr && type == kMixer)
        index = root->GetMixerIndex (object);
    else if (type == kMixer && object->GetIntValue (kPropMixerTypeId) != kMixerTypeM64)
        index = object->GetIntValue (kPropMultiUnitOrder);

    return prefix + "/" + NameFromObjectType (type) + "_" + juce::String (index);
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
            const auto type = ObjectTypeFromName (pieces[0]);
            auto* child = type >= 0 ? current->FindChild (type, pieces[1].getIntValue()) : nullptr;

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
