/*
 * Reaches the manager's mixer window and kept window state for tests, the latter as a pointer to
 * const XML.
 */
#pragma once

#include "ui/window/KorvalaWindowManager.h"

/** What KorvalaWindowManager keeps for its tests. */
struct KorvalaWindowManager::TestAccess
{
    KorvalaWindowManager& self;

    KorvalaWindow* getMixerWindow() const { return self.getMixerWindow(); }
    const juce::XmlElement* getKeptWindowState() const { return self.getKeptWindowState(); }
};
