/*
 * Passes two kinds of update request on to whatever object is currently the mixer root.
 */
#include "mixer/plugins/CMxEffectRootRequests.h"

#include "model/CMxBase.h"
#include "model/MixerServerTree.h"

#include <juce_events/juce_events.h>

namespace
{
CMxEffectRootRequests* getRootRequests()
{
    // A cross-cast from the root's own type; a null root also yields null here.
    return dynamic_cast<CMxEffectRootRequests*> (MixerServer::GetRoot());
}
} // namespace

void CMxEffectRootRequests::RequestDelayCompCheckOfRoot()
{
    if (auto* requests = getRootRequests())
        requests->RequestDelayCompCheck();
}

void CMxEffectRootRequests::RequestLatencyPassOfRoot()
{
    if (auto* requests = getRootRequests())
        requests->RequestLatencyPass();
}
