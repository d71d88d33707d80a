#pragma once

#include "rack/client/Rack_Path_Listener.h"
#include "rack/views/dialogs/Rack_SaveAs.h"

#include <memory>

class Rack_FileList;

/** The modal dialog of "IMPORT ALL" and "EXPORT ALL" on the snapshots page: a save-as dialog whose folders are the
    volumes the server reports ("/Snapshot/volumes") and whose names are the exported snapshot sets on the open
    volume. For export the user types the set's name ("EXPORT AS"); for import he picks a set (a double-click
    confirms at once).

    The report is fetched when the dialog opens and every 2000 ms while it is open; until the first one arrives
    a "Retrieving Snapshot Info..." button covers the list. The volume list is process-wide and outlives the
    dialog, so a dialog opened again shows the last report at once. Message thread only.
*/
class Rack_PortSnapshots : public Rack_SaveAs, public Rack_Path_Listener, private juce::Timer
{
public:
    /** A dialog over the owner, fed through the client, for import (true) or export (false). */
    Rack_PortSnapshots (Rack_Client& client, const juce::String& title, bool importMode, juce::Component& owner);
    ~Rack_PortSnapshots() override;

    /** True when the last report lists a set of that name on that volume. */
    static bool FolderExists (const juce::String& volume, const juce::String& name);

    void MixerTreeChanged() override;
    void PathChanged (const juce::String& path, const juce::var& value) override;

    bool GetRowDrawable (Rack_ListBox&, int row, bool selected, const juce::Drawable*& drawable, int& inset) override;
    void listRowDoubleClicked (Rack_ListBox& list, int row) override;

protected:
    void LayoutPanel() override;
    bool ShowsNewFolderButton() override { return false; }
    bool HasNameRow() override { return ! importMode; }
    juce::String GetFolderLabelText() override { return "VOLUME"; }
    juce::String GetNameLabelText() override { return "EXPORT AS"; }
    juce::String GetOkButtonText() override { return importMode ? "IMPORT ALL" : "EXPORT ALL"; }
    juce::String GetNothingListedText() override;

private:
    void timerCallback() override;

    const bool importMode;
    juce::String volumesPath;
    std::unique_ptr<Rack_TextButton> waitingButton;

    JUCE_DECLARE_NON_COPYABLE (Rack_PortSnapshots)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The process-wide volume list (volumes with their sets). */
    static Rack_FileList& GetVolumeList();
    /** The "Retrieving Snapshot Info..." button, null once a report arrived. */
    Rack_TextButton* GetWaitingButton() const noexcept { return waitingButton.get(); }
};
