/*
 * Keeps a client-side copy of the server's snapshot list and of its current and primed names, and
 * turns user actions and MIDI program changes into server commands. A command that edits the list
 * changes the copy at once, keeps the list as it was and waits in a queue; a refusal puts the old
 * list back and reads the server's state again. Recalls wait in a queue of their own until the
 * current name is read back. The lock guards the names, the list, the MIDI bank and the recalls
 * handed over from other threads, while the callers' answers run outside it.
 */
#include "Rack_Snapshots.h"

#include "rack/client/Rack_Client.h"
#include "rack/client/Rack_MixerPaths.h"
#include "rack/client/Rack_SessionData.h"
#include "rack/client/Rack_Values.h"

#include "platform/paths/Rack_Utils.h"

#include <algorithm>
#include <optional>

namespace
{
// A folder numbered above this, or a snapshot numbered above the program limit below, stays out of
// the MIDI map and cannot be reached by a program change.
constexpr int maxMIDIBank = 16382;
constexpr int maxMIDIProgram = 127;

// The number of a numbered name; none for a name without one.
std::optional<int> numberOf (const juce::String& name)
{
    int number = 0;
    return Rack_FileList::NumberOf (name, number) ? std::optional<int> (number) : std::nullopt;
}
} // namespace

Rack_Snapshots::Rack_Snapshots (Rack_Client& clientToUse, Rack_SessionData& sessionToUse)
    : Rack_Path_Listener (clientToUse)
    , session (sessionToUse)
{
    // The server refuses a recall with errors to the rack that asked, sent before the current name read back.
    mixerLogWatcher = clientToUse.GetMixerLog().AddWatcher (
        [this] (const juce::String& line)
        {
            // The line does not say which recall it belongs to, so each waiting one gets it. A
            // line without "ERROR: " adds an empty text, which still counts as a refusal because
            // only the number of errors is tested.
            if (line.startsWith ("ERROR"))
                for (auto& recall : recallsAwaitingReadBack)
                    recall.errors.add (line.fromFirstOccurrenceOf ("ERROR: ", false, false));
        });
}

Rack_Snapshots::~Rack_Snapshots()
{
    // The watcher captures this object, so it has to go before the object does; the same holds for
    // a recall still waiting to be run on the message thread.
    GetClient().GetMixerLog().RemoveWatcher (mixerLogWatcher);
    cancelPendingUpdate();
}

//==============================================================================
void Rack_Snapshots::MixerTreeChanged()
{
    // The old paths may belong to another mixer tree, so they are dropped before the new ones are
    // looked up.
    UnsubscribeAll();
    const auto& paths = GetMixerPaths();
    const auto current = paths.GetRootValuePath (kPropSnapshot);
    const auto primed = paths.GetRootValuePath (kPropPrimedSnapshot);
    {
        const juce::ScopedLock scope (lock);
        currentPath = current;
        primedPath = primed;
    }
    // Subscribed only after both paths are stored: PathChanged ignores a value whose path matches
    // neither of them.
    Subscribe (current);
    Subscribe (primed);
}

void Rack_Snapshots::PathChanged (const juce::String& path, const juce::var& value)
{
    {
        const juce::ScopedLock scope (lock);
        juce::String name;

        if (path == currentPath)
            name = currentSnapshot = value.toString();
        else if (path == primedPath)
            name = primedSnapshot = value.toString();
        else
            return;

        // Later program changes choose within the folder of the snapshot that became current or primed.
        if (name.isNotEmpty())
        {
            // If the named snapshot is number 5 in folder number 12, the bank becomes 12, and
            // program 7 then picks number 7 of that same folder. A name that is not in the map
            // leaves the bank as it was.
            for (const auto& [key, full] : BuildMIDIMapLocked())
            {
                if (full == name)
                {
                    midiBank = key.first;
                    break;
                }
            }
        }
    }

    // The first current name after a recall is its read-back; errors before it mean the server refused it.
    if (path == currentPath && ! settingCurrent && ! recallsAwaitingReadBack.empty())
    {
        // Taken out of the queue before its answer is called, since the answer may start another
        // recall and so change the queue. Recalls are answered oldest first, one for each current
        // name that arrives.
        const auto recall = std::move (recallsAwaitingReadBack.front());
        recallsAwaitingReadBack.erase (recallsAwaitingReadBack.begin());

        // A refused recall changed nothing: the mix still holds what it held, which the rack shows again at once,
        // before the caller says so and the flag read back comes.
        if (! recall.errors.isEmpty())
            session.dirty.Set (recall.wasDirty, false);

        // The server's own reason says more than the status of the set that carried it.
        juce::StringArray reasons;

        // The general message is dropped only if a more specific one came too. When it is all
        // there is, reasons stays empty and the full error list is passed on below.
        for (const auto& error : recall.errors)
            if (! error.startsWith ("Unable to set value for "))
                reasons.add (error);

        if (recall.answer)
            recall.answer (recall.errors.isEmpty(),
                           (reasons.isEmpty() ? recall.errors : reasons).joinIntoString ("\n"));
    }
}

//==============================================================================
void Rack_Snapshots::SetFromReply (const juce::var& value)
{
    JUCE_ASSERT_MESSAGE_THREAD

    unansweredListRequests = std::max (0, unansweredListRequests - 1);

    // Replies to requests made before the latest command may still show the list without that
    // command's change. With two requests open when a command is posted, the next two replies are
    // skipped and the third is taken.
    if (staleListReplies > 0)
    {
        --staleListReplies;
        return;
    }

    const juce::ScopedLock scope (lock);
    // Cleared before the type check, so a reply that is no array leaves an empty list.
    entries.clear();

    if (! value.isArray())
        return;

    for (const auto& element : *value.getArray())
    {
        if (element.getDynamicObject() == nullptr || ! element.hasProperty ("value"))
            continue;

        const auto name = element["value"].toString();
        // The full name is the key; if a name comes twice, its first element stays.
        entries.emplace (name, Rack_FileList::Entry (name, Rack_Values::ReadFlag (element["folder"]),
                                                     Rack_Values::ReadFlag (element["locked"])));
    }
}

void Rack_Snapshots::GetSnapshotList (Rack_FileList& list) const
{
    // Copied under the lock and handed over after it is released, so the lock is not held while
    // the caller's list is being built.
    std::vector<Rack_FileList::Entry> flat;
    {
        const juce::ScopedLock scope (lock);

        for (const auto& [name, entry] : entries)
            flat.push_back (entry);
    }
    list.SetFromList (flat);
}

bool Rack_Snapshots::SnapshotExists (const juce::String& name) const
{
    const juce::ScopedLock scope (lock);
    // Compared without regard to letter case, as the server treats names differing only in case as
    // one snapshot. The keys keep their case, so a direct lookup would miss such a match.
    const auto wanted = name.toUpperCase();

    for (const auto& [key, entry] : entries)
        if (key.toUpperCase() == wanted)
            return true;

    return false;
}

juce::String Rack_Snapshots::GetCurrentSnapshot() const
{
    const juce::ScopedLock scope (lock);
    return currentSnapshot;
}

juce::String Rack_Snapshots::GetPrimedSnapshot() const
{
    const juce::ScopedLock scope (lock);
    return primedSnapshot;
}

//==============================================================================
bool Rack_Snapshots::CanSend() const
{
    return session.CanWrite();
}

// False means nothing was sent and the answer will not be called. True means only that the recall
// is on its way; the answer tells how it ended.
bool Rack_Snapshots::RecallSnapshot (const juce::String& name, Answer answer)
{
    if (! CanSend())
        return false;

    // Remembered before the flag is cleared, because a refused recall has to show it again. The
    // flag is cleared in the mirror only, without a write to the server.
    const bool wasDirty = session.dirty.Get();
    session.dirty.Set (false, false);

    // An empty path means the mixer paths have not been looked up yet, so this is done here.
    if (currentPath.isEmpty())
        MixerTreeChanged();

    {
        const juce::ScopedLock scope (lock);
        currentSnapshot = name;
    }

    // The name set here is no read-back of an earlier recall.
    {
        const juce::ScopedValueSetter<bool> local (settingCurrent, true);
        Set (currentPath, name, true);
    }

    // A recall the server refuses changes neither its current snapshot nor its modified flag, and tells only
    // the ERROR; both are read back at once, so the rack shows again what is loaded and that it holds changes.
    recallsAwaitingReadBack.push_back ({ std::move (answer), {}, wasDirty });
    // The recall is queued before this request, so that the value it brings finds the recall
    // waiting in PathChanged.
    Get (currentPath);
    Get (GetMixerPaths().GetRootValuePath (kPropDirty));
    return true;
}

// Unlike a recall, priming has no answer and requests no read-back: the name shows at once, and a
// later value on the primed path replaces it.
bool Rack_Snapshots::PrimeSnapshot (const juce::String& name)
{
    if (! CanSend())
        return false;

    if (primedPath.isEmpty())
        MixerTreeChanged();

    {
        const juce::ScopedLock scope (lock);
        primedSnapshot = name;
    }
    Set (primedPath, name, true);
    return true;
}

void Rack_Snapshots::SetMIDIBankMSB (int value)
{
    const juce::ScopedLock scope (lock);
    // Replaces the upper seven bits and keeps the lower seven: bank 5 with MSB 2 becomes 2 * 128 +
    // 5 = 261.
    midiBank = ((value & 0x7f) << 7) | (midiBank & 0x7f);
}

void Rack_Snapshots::SetMIDIBankLSB (int value)
{
    const juce::ScopedLock scope (lock);
    // Replaces the lower seven bits and keeps the upper ones: bank 261 with LSB 3 becomes 256 + 3
    // = 259.
    midiBank = (midiBank & 0xff80) + (value & 0x7f);
}

int Rack_Snapshots::GetMIDIBank() const
{
    const juce::ScopedLock scope (lock);
    return midiBank;
}

// May be called from any thread. A program without a snapshot in the present bank is ignored.
void Rack_Snapshots::RecallByProgram (int program)
{
    juce::String name;
    {
        const juce::ScopedLock scope (lock);
        const auto map = BuildMIDIMapLocked();
        const auto found = map.find ({ midiBank, program });

        if (found == map.end())
            return;

        name = found->second;

        // Recalling uses session values and queues that belong to the message thread, so another
        // thread only leaves the name for handleAsyncUpdate. The name is looked up now, so a later
        // bank change does not alter which snapshot is meant.
        if (! juce::MessageManager::existsAndIsCurrentThread())
        {
            pendingRecalls.add (name);
            triggerAsyncUpdate();
            return;
        }
    }
    RecallSnapshot (name);
}

void Rack_Snapshots::handleAsyncUpdate()
{
    juce::StringArray names;
    {
        const juce::ScopedLock scope (lock);
        // Several triggers can end in a single callback, so the whole list is taken at once and
        // recalled in the order the programs came. Swapping keeps the lock short and lets new
        // names be added during the recalls.
        names.swapWith (pendingRecalls);
    }

    for (const auto& name : names)
        RecallSnapshot (name);
}

std::map<std::pair<int, int>, juce::String> Rack_Snapshots::BuildMIDIMap() const
{
    const juce::ScopedLock scope (lock);
    return BuildMIDIMapLocked();
}

// The caller holds the lock. The key is (folder number, snapshot number), so number 5 in folder
// number 12 is found under bank 12, program 5.
std::map<std::pair<int, int>, juce::String> Rack_Snapshots::BuildMIDIMapLocked() const
{
    std::map<std::pair<int, int>, juce::String> map;

    for (const auto& [name, entry] : entries)
    {
        juce::String folder, file;
        int bank = 0, program = 0;

        // Names without a folder or without both numbers are left out. If two snapshots share both
        // numbers, the first one met keeps the place.
        if (Rack_Utils::SplitFolderAndName (name, folder, file) && Rack_FileList::NumberOf (folder, bank)
            && Rack_FileList::NumberOf (file, program) && bank >= 0 && bank <= maxMIDIBank && program >= 0
            && program <= maxMIDIProgram)
            map.emplace (std::make_pair (bank, program), name);
    }

    return map;
}

//==============================================================================
void Rack_Snapshots::ListRequested()
{
    // Has to be called once for each list request sent, as SetFromReply counts one down per reply
    // and PostCommand uses the count to tell which replies are outdated.
    ++unansweredListRequests;
}

void Rack_Snapshots::ListRequestsDropped()
{
    // The replies still open will not come, so a count left over would make SetFromReply skip
    // valid lists of the next connection.
    unansweredListRequests = staleListReplies = 0;

    // No answer comes over another connection: what was waiting for one is not known to be done.
    auto posts = std::move (pendingPosts);
    // Both queues are moved out and emptied before any answer runs, so an answer that posts or
    // recalls again adds to a fresh queue and not to the one being walked.
    auto recalls = std::move (recallsAwaitingReadBack);
    pendingPosts.clear();
    recallsAwaitingReadBack.clear();
    const juce::String lost ("the connection to the mixer was lost before it answered");

    for (const auto& post : posts)
        if (post.answer)
            post.answer (false, lost);

    for (const auto& recall : recalls)
        if (recall.answer)
            recall.answer (false, lost);
}

// Runs changeLocally under the lock and before returning, so callers may capture their arguments
// by reference and the functions it calls must not expect to find the list unlocked. Without
// changeLocally no earlier list is kept, and a refusal has nothing to undo.
void Rack_Snapshots::PostCommand (const juce::var& command, Answer answer, const std::function<void()>& changeLocally)
{
    // Every list reply still open was requested before this command and could undo its local
    // change on screen.
    staleListReplies = unansweredListRequests;
    std::optional<Entries> before;

    if (changeLocally)
    {
        const juce::ScopedLock scope (lock);
        before = entries;
        changeLocally();
    }

    // Every post is answered in order, so one waits here also without a caller to tell: its refusal undoes it.
    pendingPosts.push_back ({ command, std::move (answer), std::move (before) });
    Post (GetMixerPaths().GetRootPath(), command);
}

void Rack_Snapshots::ReadBack()
{
    if (currentPath.isEmpty())
        MixerTreeChanged();

    // Fetches everything a refused command may have left wrong here: both names, the modified flag
    // and the list.
    Get (currentPath);
    Get (primedPath);
    Get (GetMixerPaths().GetRootValuePath (kPropDirty));
    GetClient().RequestSnapshotList();
}

void Rack_Snapshots::AddIfMissing (const juce::String& name)
{
    // An entry that exists already stays as it is, with its locked flag; a new one starts
    // unlocked. The caller holds the lock.
    entries.emplace (name, Rack_FileList::Entry (name, false, false));
}

void Rack_Snapshots::AddReplacing (const juce::String& name)
{
    // The server replaces a snapshot whose name differs only in letter case, so the list shows one entry.
    for (auto it = entries.begin(); it != entries.end();)
    {
        // An entry with exactly this name is kept, and so are folder entries. Saving "1 - Intro"
        // thus removes "1 - INTRO" but leaves an existing "1 - Intro" untouched.
        if (! it->second.folder && it->first != name && it->first.equalsIgnoreCase (name))
            it = entries.erase (it);
        else
            ++it;
    }

    AddIfMissing (name);
}

bool Rack_Snapshots::CreateSnapshot (const juce::String& name, Answer answer)
{
    if (! CanSend())
        return false;

    // Differs from SaveSnapshot only in the isNew parameter; the local list changes in the same
    // way.
    PostCommand (MakeCommand ("saveAsSnapshot", { { "snapshotName", name }, { "isNew", true } }), std::move (answer),
                 [this, &name] { AddReplacing (name); });
    return true;
}

bool Rack_Snapshots::SaveSnapshot (const juce::String& name, Answer answer)
{
    if (! CanSend())
        return false;

    PostCommand (MakeCommand ("saveAsSnapshot", { { "snapshotName", name } }), std::move (answer),
                 [this, &name] { AddReplacing (name); });
    return true;
}

bool Rack_Snapshots::DeleteSnapshot (const juce::String& name, Answer answer)
{
    if (! CanSend())
        return false;

    PostCommand (MakeCommand ("deleteSnapshot", { { "snapshotName", name } }), std::move (answer),
                 [this, &name] { entries.erase (name); });
    return true;
}

bool Rack_Snapshots::DeleteFolder (const juce::String& folder, Answer answer)
{
    if (! CanSend())
        return false;

    PostCommand (MakeCommand ("deleteSnapshot", { { "snapshotName", folder } }), std::move (answer),
                 [this, &folder]
                 {
                     // Removes the folder's own entry, if the list has one, and then the snapshots
                     // inside it. SnapshotsOf returns copies of the names, so erasing during the
                     // loop does not disturb it.
                     entries.erase (folder);

                     for (const auto& name : SnapshotsOf (folder))
                         entries.erase (name);
                 });
    return true;
}

bool Rack_Snapshots::MoveSnapshot (const juce::String& oldName, const juce::String& newName, bool shuffle,
                                   Answer answer)
{
    if (! CanSend())
        return false;

    // Moving a snapshot onto itself needs no command. The answer is called right here, before the
    // function returns.
    if (oldName == newName)
    {
        if (answer)
            answer (true, {});

        return true;
    }

    const auto command =
        MakeCommand ("moveSnapshot", { { "origName", oldName }, { "newName", newName }, { "shuffle", shuffle } });
    PostCommand (command, std::move (answer), [&] { MoveSnapshotLocally (oldName, newName, shuffle); });
    return true;
}

bool Rack_Snapshots::MoveFolder (const juce::String& oldName, const juce::String& newName, bool shuffle, Answer answer)
{
    if (! CanSend())
        return false;

    int n = 0;

    // The local move works by folder number, so a new name without one is turned down here. Both
    // cases answer at once and return true, since false is kept for a command that could not be
    // sent.
    if (oldName == newName || ! Rack_FileList::NumberOf (newName, n))
    {
        if (answer)
            answer (oldName == newName,
                    oldName == newName ? juce::String() : "\"" + newName + "\" has no folder number");

        return true;
    }

    const auto command =
        MakeCommand ("moveSnapshot", { { "origName", oldName }, { "newName", newName }, { "shuffle", shuffle } });
    PostCommand (command, std::move (answer), [&] { MoveFolderLocally (oldName, newName, shuffle, n); });
    return true;
}

bool Rack_Snapshots::ImportSnapshots (const juce::String& volume, const juce::String& folder, bool append,
                                      Answer answer)
{
    if (! CanSend())
        return false;

    // No local change is passed: which snapshots arrive is not known here, so they show once a new
    // list is read.
    PostCommand (MakeCommand ("importSnapshots", { { "volume", volume }, { "folder", folder }, { "append", append } }),
                 std::move (answer));
    return true;
}

bool Rack_Snapshots::ExportSnapshots (const juce::String& volume, const juce::String& folder, Answer answer)
{
    if (! CanSend())
        return false;

    PostCommand (MakeCommand ("exportSnapshots", { { "volume", volume }, { "folder", folder } }), std::move (answer));
    return true;
}

void Rack_Snapshots::PostAnswered (const juce::var& answer)
{
    // Something that is no object or carries no result does not answer a command, and the queue
    // stays as it is.
    if (! answer.isObject() || ! answer.hasProperty ("result"))
        return;

    // Done only when the server answers 0, as it writes it: no text, fraction or other value counts as 0.
    const bool done = answer["result"].isInt() && (int) answer["result"] == 0;

    if (! done)
        ReadBack();

    // The answer is the command with its result: the first command waiting whose every parameter it repeats.
    const auto repeats = [&answer] (const juce::var& command)
    {
        // The answer may hold more than the command, such as result and reason, but has to repeat
        // each parameter with the same value. Of two identical commands the older one is answered
        // first.
        for (const auto& parameter : command.getDynamicObject()->getProperties())
            if (! answer.hasProperty (parameter.name) || answer[parameter.name] != parameter.value)
                return false;

        return true;
    };

    for (auto it = pendingPosts.begin(); it != pendingPosts.end(); ++it)
    {
        if (repeats (it->command))
        {
            // Moved out and erased before the answer is called, as the answer may post another
            // command and make the iterator invalid.
            auto post = std::move (*it);
            pendingPosts.erase (it);

            // What the list showed of the refused command goes at once, before its caller says so; the list read
            // back replaces it once it comes.
            if (! done && post.before)
            {
                const juce::ScopedLock scope (lock);
                entries = std::move (*post.before);
            }

            if (post.answer)
                post.answer (done, done ? juce::String() : answer["reason"].toString());

            return;
        }
    }
}

//==============================================================================
juce::StringArray Rack_Snapshots::SnapshotsNumbered (const juce::String& folder, int n) const
{
    juce::StringArray names;

    for (const auto& [key, entry] : entries)
    {
        juce::String folderPart, filePart;

        // A name without a number gives no value from numberOf, which never equals n, so
        // unnumbered snapshots are not matched. Several snapshots may share a number, hence a
        // list.
        if (Rack_Utils::SplitFolderAndName (key, folderPart, filePart) && folderPart == folder
            && numberOf (filePart) == n)
            names.add (key);
    }

    return names;
}

juce::StringArray Rack_Snapshots::FoldersNumbered (int n) const
{
    juce::StringArray folders;

    for (const auto& [key, entry] : entries)
    {
        juce::String folderPart, filePart;

        if (Rack_Utils::SplitFolderAndName (key, folderPart, filePart) && numberOf (folderPart) == n)
            folders.addIfNotAlreadyThere (folderPart);
    }

    return folders;
}

juce::StringArray Rack_Snapshots::SnapshotsOf (const juce::String& folder) const
{
    juce::StringArray names;

    for (const auto& [key, entry] : entries)
    {
        juce::String folderPart, filePart;

        if (Rack_Utils::SplitFolderAndName (key, folderPart, filePart) && folderPart == folder)
            names.add (key);
    }

    return names;
}

void Rack_Snapshots::RenameFolderLocally (const juce::String& oldFolder, const juce::String& newFolder)
{
    if (oldFolder == newFolder)
        return;

    // Works on a copy of the names because the loop changes the list. Renaming folder "A" to "B"
    // turns "A/1 - x" into "B/1 - x"; an entry that already has the new name stays.
    for (const auto& name : SnapshotsOf (oldFolder))
    {
        entries.erase (name);
        AddIfMissing (newFolder + "/" + name.fromFirstOccurrenceOf ("/", false, false));
    }
}

void Rack_Snapshots::MoveSnapshotLocally (const juce::String& oldName, const juce::String& newName, bool shuffle)
{
    // Removed first so that the snapshot's old number counts as free when the others make room for
    // it.
    entries.erase (oldName);
    juce::String folder, file, oldFolder, oldFile;
    int n = 0;

    // A rename keeps the snapshot's folder and number: the other snapshots stay as they are.
    if (Rack_Utils::SplitFolderAndName (newName, folder, file)
        && Rack_Utils::SplitFolderAndName (oldName, oldFolder, oldFile) && folder == oldFolder
        && numberOf (file) == numberOf (oldFile))
    {
        AddIfMissing (newName);
        return;
    }

    // A new name without a number takes nobody's place, so nothing else is moved or removed.
    const auto taken = Rack_FileList::NumberOf (file, n) ? SnapshotsNumbered (folder, n) : juce::StringArray();

    // Without shuffle the first snapshot with the number is replaced. With it the others first try
    // to move down into a gap, and move up if there is none. Moving 3 to 2 among 1, 2, 3 finds no
    // gap below, so the old 2 becomes 3.
    if (! taken.isEmpty() && ! shuffle)
        entries.erase (taken[0]);
    else if (! taken.isEmpty() && ! FreeSnapshotNumberDown (folder, n))
        ShiftSnapshotsUp (folder, n);

    AddReplacing (newName);
}

void Rack_Snapshots::MoveFolderLocally (const juce::String& oldName, const juce::String& newName, bool shuffle, int n)
{
    const auto existing = FoldersNumbered (n);

    // A rename keeps the folder's number: the folders that share it stay as they are.
    if (existing.isEmpty() || numberOf (oldName) == n)
    {
        RenameFolderLocally (oldName, newName);
    }
    else if (shuffle)
    {
        // The moved folder leaves the list before room is made, so its old number can serve as the
        // gap. Moving folder 1 to 3 among 1, 2, 3 shifts 2 to 1 and 3 to 2, which frees 3.
        const auto moved = SnapshotsOf (oldName);
        entries.erase (oldName);

        for (const auto& name : moved)
            entries.erase (name);

        if (! FreeFolderNumberDown (n))
            ShiftFoldersUp (n);

        // The folder keeps its title under the new number.
        for (const auto& name : moved)
            AddIfMissing (Rack_Utils::FormatNumberedName (n, name.fromFirstOccurrenceOf (" - ", false, false)));
    }
    else
    {
        // Without shuffle the first folder found with the number gives way with all its snapshots,
        // and the moved folder takes its place.
        if (existing[0] != oldName)
        {
            for (const auto& name : SnapshotsOf (existing[0]))
                entries.erase (name);

            entries.erase (existing[0]);
        }

        RenameFolderLocally (oldName, newName);
    }
}

void Rack_Snapshots::Renumber (const juce::String& folder, const juce::String& name, int n)
{
    // Only the number changes; folder and title stay. The old entry goes first, so the snapshot is
    // never listed twice.
    entries.erase (name);
    AddIfMissing (folder + "/"
                  + Rack_Utils::FormatNumberedName (
                      n, Rack_Utils::TitleOfNumberedName (name.fromFirstOccurrenceOf ("/", false, false))));
}

// Every snapshot or folder of a number moves, so those that share it keep sharing it, as the server moves them.
bool Rack_Snapshots::FreeSnapshotNumberDown (const juce::String& folder, int n)
{
    // Number 0 is never used as a gap, so 1 is the lowest number a snapshot can be moved down to.
    if (n <= 0)
        return false;

    const auto taken = SnapshotsNumbered (folder, n);

    if (taken.isEmpty())
        return true;

    // The lower number is emptied first. With 3 and 4 taken and 2 free, freeing 4 moves 3 to 2 and
    // then 4 to 3. If no gap is found, false comes back before any entry has changed, so the
    // caller can shift up instead.
    if (! FreeSnapshotNumberDown (folder, n - 1))
        return false;

    for (const auto& name : taken)
        Renumber (folder, name, n - 1);

    return true;
}

void Rack_Snapshots::ShiftSnapshotsUp (const juce::String& folder, int n)
{
    const auto taken = SnapshotsNumbered (folder, n);

    if (taken.isEmpty())
        return;

    // The next number is emptied first, so that neighbours do not end up sharing one. With 2, 3
    // and 5 taken, shifting from 2 moves 3 to 4 and then 2 to 3; 5 stays, as the gap at 4 ends the
    // recursion.
    ShiftSnapshotsUp (folder, n + 1);

    for (const auto& name : taken)
        Renumber (folder, name, n + 1);
}

bool Rack_Snapshots::FreeFolderNumberDown (int n)
{
    if (n <= 0)
        return false;

    const auto taken = FoldersNumbered (n);

    if (taken.isEmpty())
        return true;

    // Same order as for snapshots: nothing is renamed until a gap from 1 upwards is found, so a
    // false result leaves every folder as it was.
    if (! FreeFolderNumberDown (n - 1))
        return false;

    for (const auto& folder : taken)
        RenameFolderLocally (folder, Rack_Utils::FormatNumberedName (n - 1, Rack_Utils::TitleOfNumberedName (folder)));

    return true;
}

void Rack_Snapshots::ShiftFoldersUp (int n)
{
    const auto taken = FoldersNumbered (n);

    if (taken.isEmpty())
        return;

    // Folders above move first, up to the first free number; otherwise the snapshots of two
    // neighbouring folders with the same title would be merged into one folder.
    ShiftFoldersUp (n + 1);

    for (const auto& folder : taken)
        RenameFolderLocally (folder, Rack_Utils::FormatNumberedName (n + 1, Rack_Utils::TitleOfNumberedName (folder)));
}
