#pragma once

#include "model/CMxBase.h"
#include "model/CMxFileMgr.h"
#include "model/CMxTypes.h"
#include "model/MixerSessionXml.h"

#include <functional>
#include <memory>
#include <optional>

/** Session loads as tests run them: each load calls back with its result, and these answer the result it gave
    before they returned, or kMxPending while it waits (for a question, say). */
namespace SessionLoads
{
/** Runs a load given the completion to call. */
inline int heardAtOnce (const std::function<void (std::function<void (int)>)>& load)
{
    // Shared: a load that waits calls back after this has returned.
    auto heard = std::make_shared<std::optional<int>>();
    load ([heard] (int result) { *heard = result; });
    return heard->value_or (kMxPending);
}

/** CMxBase::LoadFromXml. */
inline int element (CMxBase& object, const juce::XmlElement& element, bool create)
{
    return heardAtOnce ([&] (auto done) { object.LoadFromXml (element, create, done); });
}

/** MixerServer::LoadObjectTreeFromXml. */
inline int tree (CMxBase* object, const juce::XmlElement* tree, bool create)
{
    return heardAtOnce ([&] (auto done) { MixerServer::LoadObjectTreeFromXml (object, tree, create, done); });
}

/** MixerServer::LoadSessionText. */
inline int text (const juce::String& text, uint64_t hardwareId, bool add)
{
    return heardAtOnce ([&] (auto done) { MixerServer::LoadSessionText (text, hardwareId, add, done); });
}

/** MixerServer::LoadSessionFile. */
inline int file (const juce::File& file, uint64_t hardwareId, bool add)
{
    return heardAtOnce ([&] (auto done) { MixerServer::LoadSessionFile (file, hardwareId, add, done); });
}

/** A session file manager's LoadSession. */
inline int session (DMixer::CMxFileMgr& manager, const juce::File& file, bool askToSave)
{
    return heardAtOnce ([&] (auto done) { manager.LoadSession (file, askToSave, done); });
}
} // namespace SessionLoads
