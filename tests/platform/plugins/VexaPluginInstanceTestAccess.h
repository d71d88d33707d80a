/*
 * Passes each call to the member of the same name on a plug-in instance held by reference, and
 * keeps no state of its own, so the instance must outlive the accessor. A nested type may use the
 * private members of its enclosing class, which is what lets these calls compile from outside it.
 */
#pragma once

#include "platform/plugins/VexaPluginInstance.h"

/** What VexaPluginInstance keeps for its tests. */
struct VexaPluginInstance::TestAccess
{
    VexaPluginInstance& self;

    juce::String getLastStateError() const { return self.getLastStateError(); }
    /* Being const protects only the accessor: self is a non-const reference, so this still changes
       the instance. */
    void setQueryAnswer (int queryValue, std::optional<int32_t> answer) { self.setQueryAnswer (queryValue, answer); }
    std::optional<int> getReceivedEditKnobMode() const { return self.getReceivedEditKnobMode(); }
    VexaHostCallback* getHostCallback() const { return self.getHostCallback(); }
    /* Handed on by reference, so a test that compares with a later value should copy it first. */
    const std::optional<PluginHostInfo>& getLastHostInfo() const { return self.getLastHostInfo(); }
    const std::optional<PluginNeighbourInfo>& getLastNeighbourInfo() const { return self.getLastNeighbourInfo(); }
    const PreampHostInterface* getPreampHostInterface() const { return self.getPreampHostInterface(); }
    int getLastChainChangeCount() const { return self.getLastChainChangeCount(); }
    int getChainChangeNoticeCount() const { return self.getChainChangeNoticeCount(); }
    void setInitialDelay (int samples) { self.setInitialDelay (samples); }
    bool isResumed() const { return self.isResumed(); }
    int getPrepareCount() const { return self.getPrepareCount(); }
    int getReleaseCount() const { return self.getReleaseCount(); }
    int getProcessCount() const { return self.getProcessCount(); }
    std::optional<bool> getPluginBarSettingAtCreation() const { return self.getPluginBarSettingAtCreation(); }
    std::optional<bool> getPluginBarSettingAtEditor() const { return self.getPluginBarSettingAtEditor(); }
};
