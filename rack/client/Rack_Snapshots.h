#pragma once

#include "rack/client/Rack_Broadcaster.h"
#include "rack/client/Rack_ClientPeers.h"
#include "rack/client/Rack_FileList.h"
#include "rack/client/Rack_Path_Listener.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>
#include <utility>

class Rack_SessionData;

/** The rack's mirror of the server's snapshots: the folders and snapshots, the current snapshot and the one primed
    for the next recall.

    Snapshots carry numbered names ("001 - Intro") inside numbered folders ("002 - Show/001 - Intro"); the folder
    number is the MIDI bank and the snapshot number the MIDI program. Recalls and priming are sets of the root's
    "Snapshot" and "PrimedSnapshot"; the file operations are posted commands. Saves, deletes and moves change the
    local list at once, renumbering neighbours the way the server does, until the next list replaces it. An
    operation the server refuses is undone here at once (the list is put back as it was before the operation changed
    it) and read back: the list is asked for again with the current and primed names, and the caller's answer hears
    the server's reason.

    The list, the names and the MIDI bank are guarded by one lock: bank select and program change arrive on the
    MIDI input thread. A program change heard there is handed to the message thread, which sends the recall, so
    that recalls from the views and from MIDI end in the same set. Everything else runs on the message thread.
*/
class Rack_Snapshots : public Rack_Path_Listener,
                       public Rack_Broadcaster,
                       public Rack_ClientPeers::SnapshotList,
                       private juce::AsyncUpdater
{
public:
    /** A model on the client; recalls clear the session's mirrored "Dirty" flag. */
    Rack_Snapshots (Rack_Client& client, Rack_SessionData& session);
    ~Rack_Snapshots() override;

    bool IsPriorityListener() const override { return true; }
    /** Subscribes the root values "Snapshot" and "PrimedSnapshot" again. */
    void MixerTreeChanged() override;
    /** Takes the current or primed name, and follows its folder with the MIDI bank. */
    void PathChanged (const juce::String& path, const juce::var& value) override;

    //==============================================================================
    /** Replaces the list from the server's reply: objects {"value", "folder", "locked"}; the first of equal names
        wins. Nothing is announced; the browser polls. A reply to a request sent before the rack's own latest
        change is dropped: it was made before the server heard of the change, and would undo it here. */
    void SetFromReply (const juce::var& value) override;
    void ListRequested() override;
    void ListRequestsDropped() override;
    /** Hands the server's answer to a posted command to the caller that asked to hear of it; a refusal reads the
        list and the names back. */
    void PostAnswered (const juce::var& answer) override;
    /** Fills a file list with every entry in name order. */
    void GetSnapshotList (Rack_FileList& list) const;
    /** True when an entry has the name, without regard to case. */
    bool SnapshotExists (const juce::String& name) const;
    juce::String GetCurrentSnapshot() const;
    juce::String GetPrimedSnapshot() const;

    //==============================================================================
    /** Whether anything sent now reaches the server. The recalls, primes and file operations below change nothing,
        here or there, and answer false while it does not: what the server never hears of is not shown as done. */
    bool CanSend() const;

    /** Told once, on the message thread, whether the server carried out an operation; when it did not, the reason
        it gave (may be empty). An operation whose connection goes before the answer counts as not done. */
    using Answer = std::function<void (bool done, const juce::String& reason)>;

    /** Clears the mirrored "Dirty" flag and sets the server's current snapshot (the server recalls it); both are
        read back at once, so a recall the server refuses leaves them as the server holds them. The answer hears
        of it with the read-back: not done when the server sent errors meanwhile, and then the flag is what it was
        before the recall already. */
    bool RecallSnapshot (const juce::String& name, Answer answer = {});
    /** Sets the server's primed snapshot. */
    bool PrimeSnapshot (const juce::String& name);

    /** Bank select MSB: bits 7 to 13 of the bank. Any thread. */
    void SetMIDIBankMSB (int value);
    /** Bank select LSB: bits 0 to 6 of the bank. Any thread. */
    void SetMIDIBankLSB (int value);
    /** Recalls the snapshot at (bank, program), when there is one. Any thread; off the message thread the
        recall is sent from the message thread. */
    void RecallByProgram (int program);

    //==============================================================================
    // The file operations: each answer, when given, hears of the server's result. A saved snapshot becomes current
    // when the server says so.
    /** Saves the mixer state as a new snapshot. */
    bool CreateSnapshot (const juce::String& name, Answer answer = {});
    /** Saves the mixer state as the snapshot, over an existing one of that name. */
    bool SaveSnapshot (const juce::String& name, Answer answer = {});
    bool DeleteSnapshot (const juce::String& name, Answer answer = {});
    /** Deletes a folder with its snapshots. */
    bool DeleteFolder (const juce::String& folder, Answer answer = {});
    /** Renames or moves a snapshot; with shuffle a taken number makes room, otherwise the snapshot there is
        replaced. */
    bool MoveSnapshot (const juce::String& oldName, const juce::String& newName, bool shuffle, Answer answer = {});
    /** Renames or renumbers a folder; a new name without a number changes and sends nothing, and is answered as
        not done. */
    bool MoveFolder (const juce::String& oldName, const juce::String& newName, bool shuffle, Answer answer = {});
    /** Imports the snapshots of an exported set on a volume, added to or replacing the existing ones. */
    bool ImportSnapshots (const juce::String& volume, const juce::String& folder, bool append, Answer answer = {});
    /** Exports every snapshot folder into a set on a volume. */
    bool ExportSnapshots (const juce::String& volume, const juce::String& folder, Answer answer = {});

private:
    using Entries = std::map<juce::String, Rack_FileList::Entry>;

    void handleAsyncUpdate() override;
    /** Changes the list at once (with the lock held), then posts a command to the root; the answer, when given,
        hears of the server's result. A refusal puts the list back as it was before the change. */
    void PostCommand (const juce::var& command, Answer answer, const std::function<void()>& changeLocally = {});
    /** Reads back what a refused operation may have shown before the server answered: the list and the names. */
    void ReadBack();
    void AddIfMissing (const juce::String& name);
    /** Adds a snapshot in place of any whose name differs from it only in letter case. */
    void AddReplacing (const juce::String& name);

    // These work on the entries with the lock held.
    /** The snapshots of a folder, and the folders, numbered n, in list order. */
    juce::StringArray SnapshotsNumbered (const juce::String& folder, int n) const;
    juce::StringArray FoldersNumbered (int n) const;
    juce::StringArray SnapshotsOf (const juce::String& folder) const;
    void RenameFolderLocally (const juce::String& oldFolder, const juce::String& newFolder);
    /** What MoveSnapshot and MoveFolder (to the folder number n) change in the list at once. */
    void MoveSnapshotLocally (const juce::String& oldName, const juce::String& newName, bool shuffle);
    void MoveFolderLocally (const juce::String& oldName, const juce::String& newName, bool shuffle, int n);
    void Renumber (const juce::String& folder, const juce::String& name, int n);
    bool FreeSnapshotNumberDown (const juce::String& folder, int n);
    void ShiftSnapshotsUp (const juce::String& folder, int n);
    bool FreeFolderNumberDown (int n);
    void ShiftFoldersUp (int n);
    std::map<std::pair<int, int>, juce::String> BuildMIDIMapLocked() const;

    Rack_SessionData& session;
    juce::CriticalSection lock;
    juce::String currentSnapshot, currentPath, primedSnapshot, primedPath;
    int midiBank = 0;
    Entries entries;
    juce::StringArray pendingRecalls; ///< program changes heard off the message thread

    // List requests not answered yet, and how many of them were sent before the latest change.
    int unansweredListRequests = 0, staleListReplies = 0;

    /** A posted command whose answer is awaited: the server answers with the command and its "result". */
    struct PendingPost
    {
        juce::var command;
        Answer answer;
        std::optional<Entries> before; ///< the list before the command changed it, when it did
    };

    std::vector<PendingPost> pendingPosts;

    /** A recall waiting for its read-back, with the errors the server sent meanwhile and the mirrored "Dirty" flag
        the recall cleared. */
    struct PendingRecall
    {
        Answer answer;
        juce::StringArray errors;
        bool wasDirty = false;
    };

    std::vector<PendingRecall> recallsAwaitingReadBack;
    bool settingCurrent = false; ///< while a recall sets the current name here
    int mixerLogWatcher = 0;

    JUCE_DECLARE_NON_COPYABLE (Rack_Snapshots)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The current MIDI bank. */
    int GetMIDIBank() const;
    /** (bank, program) to full snapshot name, for every snapshot in a folder whose numbers fit. */
    std::map<std::pair<int, int>, juce::String> BuildMIDIMap() const;
};
