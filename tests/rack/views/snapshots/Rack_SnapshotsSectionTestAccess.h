/*
 * Lets a test read a section's widgets and state by forwarding to the section's own methods, which
 * a nested struct may call even where they are private.
 */
#pragma once

#include "rack/views/snapshots/Rack_SnapshotsSection.h"

/** What Rack_SnapshotsSection keeps for its tests. */
struct Rack_SnapshotsSection::TestAccess
{
    /* Held by reference, so the section must outlive this object. */
    Rack_SnapshotsSection& self;

    /* Being const here doesn't protect the section: constness stops at the reference, so callers
       get a mutable list box. */
    Rack_ListBox& GetFolderList() const noexcept { return self.GetFolderList(); }
    const juce::StringArray& GetFolderNames() const noexcept { return self.GetFolderNames(); }
    const juce::StringArray& GetSnapshotNames() const noexcept { return self.GetSnapshotNames(); }
    Rack_TextButton* GetButton (const juce::String& text) const { return self.GetButton (text); }
    juce::Label& GetKindLabel() const noexcept { return self.GetKindLabel(); }
    juce::Label& GetCurrentNameLabel() const noexcept { return self.GetCurrentNameLabel(); }
    juce::Label& GetPrimedNameLabel() const noexcept { return self.GetPrimedNameLabel(); }
    Rack_SmallOverview& GetSmallOverview() const noexcept { return self.GetSmallOverview(); }
    bool IsPolling() const { return self.IsPolling(); }
};
