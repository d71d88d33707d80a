/*
 * Offers the session files in a drop-down menu and turns choices into application commands. Each
 * rebuild scans the sessions folder, adds the modified copies known to the session manager, and
 * keeps the files in sessionFiles, where an item's id minus kFirstFileItemId is its index.
 * Rebuilding happens every second while the block shows and whenever the session name changes.
 * currentSessionFile survives the rebuilds and restores the selection. Commands run
 * asynchronously, and the outcome comes back through propertyChanged().
 */
#include "ui/blocks/KorvalaMasterSessionRecall.h"

#include "model/ApplicationServices.h"
#include "model/CMxBase.h"
#include "model/CMxValueBuffer.h"
#include "engine/SessionFileManager.h"
#include "platform/paths/Paths.h"
#include "ui/blocks/MasterSectionSupport.h"
#include "ui/blocks/ShowingWatcher.h"
#include "ui/look/VexaLookAndFeel.h"

#include <charconv>
#include <filesystem>
#include <set>

using namespace MasterSectionSupport;

namespace
{
constexpr int sessionRecallBlockWidth = 170, sessionRecallBlockHeight = 100;

// The title leaves margins of 24 and 21 pixels; the session menu is under it, the save button under that with the
// temperature read-out at its right, centred on the button's height.
constexpr int titleX = 24, titleY = 9, titleMargins = 45, titleHeight = 16;
const juce::Rectangle<int> sessionMenuBounds { 17, 27, 141, 18 }, sessionRecallSaveButtonBounds { 68, 46, 37, 31 };
constexpr int temperatureX = 109, temperatureWidth = 31, temperatureHeight = 15;

const juce::String sessionExtension (".vexamix");
// Bounds the recursion of walk(): folders down to 32 levels below the sessions folder are listed,
// deeper ones are not.
constexpr int kMaximumFolderDepth = 32;

/** The session files and sub-folders of the sessions folder, sorted by name and never reaching outside it. */
class SessionFolderListing
{
public:
    // An entry that is not readable is still listed, and the menu shows it disabled.
    struct Entry
    {
        juce::File file;
        bool readable;
    };

    struct Folder
    {
        juce::String name;
        std::vector<Entry> files;
    };

    // Does all the scanning at construction. If the sessions folder cannot be resolved, for
    // instance because it does not exist, both lists stay empty.
    explicit SessionFolderListing (const juce::File& sessionsFolder)
    {
        std::error_code error;
        root = std::filesystem::canonical (sessionsFolder.getFullPathName().toStdString(), error);

        if (error)
            return;

        // Recording the root first means that a link leading back to it is not listed as a
        // sub-folder.
        visited.insert (root);
        topFiles = filesIn (sessionsFolder);
        walk (sessionsFolder, 0);
    }

    std::vector<Entry> topFiles;
    std::vector<Folder> folders;

private:
    // The callers treat an unresolved entry, such as a dangling link, differently: filesIn() keeps
    // it as unreadable, walk() skips it.
    enum class Place
    {
        inside,
        outside,
        unresolved
    };

    /** Where an entry really lies: links are resolved, and those that lead out of the sessions folder are never
        followed. */
    Place placeOf (const juce::File& file, std::filesystem::path& real) const
    {
        std::error_code error;
        real = std::filesystem::canonical (file.getFullPathName().toStdString(), error);

        if (error)
            return Place::unresolved;

        // Compares whole path components, not characters. With the root /a/s, /a/s/x/m gives "x/m"
        // and is inside, while /a/s2/m gives "../s2/m" and is outside. An empty result means that
        // no relative path exists, which also counts as outside.
        const auto relative = real.lexically_relative (root);
        return ! relative.empty() && *relative.begin() != ".." ? Place::inside : Place::outside;
    }

    static juce::Array<juce::File> sortedChildren (const juce::File& folder, int kind, const juce::String& pattern)
    {
        auto children = folder.findChildFiles (kind, false, pattern, juce::File::FollowSymlinks::no);
        std::sort (children.begin(), children.end(),
                   [] (const juce::File& a, const juce::File& b)
                   {
                       // Names that differ only in case fall back to a case-sensitive comparison,
                       // so "Mix" and "mix" keep a fixed order from one rebuild to the next.
                       const auto order = a.getFileName().compareIgnoreCase (b.getFileName());
                       return order != 0 ? order < 0 : a.getFileName().compare (b.getFileName()) < 0;
                   });
        return children;
    }

    std::vector<Entry> filesIn (const juce::File& folder) const
    {
        std::vector<Entry> found;

        for (const auto& file : sortedChildren (folder, juce::File::findFiles, "*" + sessionExtension))
        {
            std::filesystem::path real;
            const auto place = placeOf (file, real);

            // Files whose real place is outside are dropped. Of those kept, only one that resolves
            // inside the folder and grants read access is marked readable.
            if (place != Place::outside)
                found.push_back ({ file, place == Place::inside && file.hasReadAccess() });
        }

        return found;
    }

    void walk (const juce::File& folder, int depth)
    {
        if (depth >= kMaximumFolderDepth)
            return;

        for (const auto& child : sortedChildren (folder, juce::File::findDirectories, "*"))
        {
            std::filesystem::path real;

            // A link back to a folder already listed would never end.
            if (placeOf (child, real) != Place::inside || ! visited.insert (real).second)
                continue;

            // A folder is added before its sub-folders and under its own name only, so A, A/B and
            // C become the flat sequence A, B, C. A folder without session files is added as well.
            folders.push_back ({ child.getFileName(), filesIn (child) });
            walk (child, depth + 1);
        }
    }

    std::filesystem::path root;
    std::set<std::filesystem::path> visited;
};

/** The file a session name names; none for an empty or relative name. */
juce::File sessionFileOf (const juce::String& path)
{
    // An empty juce::File equals no listed file, so selectCurrentSession() then falls back to the
    // placeholder text.
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

/** The name an automatic copy is listed by. */
juce::String copyName (const juce::File& file)
{
    const auto name = file.getFileNameWithoutExtension();

    if (name == "newSession")
        return "- New Session -";

    if (name == "extAppSyncSession")
        return "- Sync Session -";

    return name;
}

/** A float in the fewest digits that read back as the same float ("41.7", not "41.7000008"). */
juce::String shortestText (float value)
{
    // std::to_chars writes no terminating zero, so the length comes from the returned end pointer.
    char text[32] {};
    const auto result = std::to_chars (text, text + sizeof (text) - 1, value);
    return juce::String (text, (size_t) (result.ptr - text));
}
} // namespace

KorvalaMasterSessionRecall::KorvalaMasterSessionRecall (DMixer::CMxObject* root)
    : MixerBlockComponent (root)
{
    styleCaption (titleLabel);
    addAndMakeVisible (titleLabel);

    sessionMenu.setJustificationType (juce::Justification::centred);
    sessionMenu.setFilmstrip (juce::Filmstrip::fromArtwork ("session_menu_plate.png", 123, 21), 8);
    sessionMenu.setTextWhenNothingSelected ("- New Session -");
    sessionMenu.addListener (this);
    // Section headings take the combo box's own text colour, so folder names match the entries.
    menuHeadingColour = sessionMenu.findColour (juce::ComboBox::textColourId);
    sessionMenu.getComboLookAndFeel().setColour (juce::PopupMenu::headerTextColourId, menuHeadingColour);
    addAndMakeVisible (sessionMenu);

    saveButton.setFilmstrip (juce::Filmstrip::fromArtwork ("session_save_button.png", 37, 31));
    saveButton.addListener (this);
    addAndMakeVisible (saveButton);

    temperatureLabel.setFont (juce::Font (12.0f, juce::Font::plain));
    temperatureLabel.setJustificationType (juce::Justification::centred);
    temperatureLabel.setEditable (false, false, false);
    temperatureLabel.setColour (juce::Label::backgroundColourId, juce::Colour (0xcccccccc));
    temperatureLabel.setColour (juce::Label::outlineColourId, juce::Colour (0x66000000));
    temperatureLabel.setColour (juce::Label::textColourId, juce::Colours::black);
    temperatureLabel.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    temperatureLabel.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (temperatureLabel);
    temperatureLabel.setVisible (getSettingsFlag ("EnableTemperatureDisplay"));
    // Stays until propertyChanged() brings the first temperature.
    temperatureLabel.setText ("--", juce::dontSendNotification);

    if (root != nullptr)
    {
        addPropertyListener (kPropSessionGetName, root);
        addPropertyListener (kPropDirty, root);

        // The temperature is a property of the first mixer under the root, not of the root itself.
        // Without a mixer no listener is added.
        if (auto* mixer = root->FindChild (kMixer, 0))
            addPropertyListener (kPropTemperature, mixer);

        setDirtyIndicator (root->GetBoolValue (kPropDirty));

        CMxValueBuffer name;

        // Only a return value of 0 is taken as a successful read; otherwise currentSessionFile
        // stays empty.
        if (root->GetPropertyValue (kPropSessionGetName, name.data()) == 0)
            currentSessionFile = sessionFileOf (CMxValueBuffer::GetString (name.data()));
    }

    // Comes after the session name has been read, because the rebuild selects currentSessionFile.
    rebuildMenu();
    setSize (sessionRecallBlockWidth, sessionRecallBlockHeight);

    showingWatcher = std::make_unique<ShowingWatcher> (*this, [this] (bool showing) { showingChanged (showing); });
    // Sets the starting state from the current visibility, so a block that already shows gets its
    // timer without waiting for a change.
    showingChanged (isShowing());
}

KorvalaMasterSessionRecall::~KorvalaMasterSessionRecall()
{
    // The timer and the watcher go first, so neither can call into the block while the rest is
    // being taken down.
    stopTimer();
    showingWatcher.reset();
    removeAllPropertyListeners();
}

void KorvalaMasterSessionRecall::showingChanged (bool showing)
{
    if (! showing)
    {
        stopTimer();
        return;
    }

    // A repeated report of showing neither rebuilds nor restarts the timer. The rebuild on the
    // first one spares the user a stale list until the first tick.
    if (! isTimerRunning())
    {
        rebuildMenu();
        startTimer (1000);
    }
}

//==============================================================================
void KorvalaMasterSessionRecall::addSessionFile (const juce::File& file, const juce::String& text)
{
    // The file is added before the id is computed, so size() - 1 is its index: the first file gets
    // kFirstFileItemId itself, the second one more.
    sessionFiles.add (file);
    sessionMenu.addItem (text, kFirstFileItemId + sessionFiles.size() - 1);
}

void KorvalaMasterSessionRecall::rebuildMenu()
{
    const juce::ScopedLock scope (lock);

    // The list the user has open is a copy; renumbering under it would open another file than the one chosen.
    if (sessionMenu.isPopupActive())
        return;

    // Menu and file list are emptied and refilled together, since ids are positions in
    // sessionFiles. Clearing without notification keeps comboBoxChanged() from running.
    sessionMenu.clear (juce::dontSendNotification);
    sessionFiles.clear();

    sessionMenu.addItem ("New", 1);
    sessionMenu.addItem ("Open...", 2);
    sessionMenu.addItem ("Save", 3);
    sessionMenu.addItem ("Save As...", 4);
    sessionMenu.addSeparator();

    const SessionFolderListing listing (Paths::getDefaultSessionsFolder());
    const auto addEntries = [this] (const std::vector<SessionFolderListing::Entry>& entries)
    {
        for (const auto& entry : entries)
        {
            addSessionFile (entry.file, entry.file.getFileNameWithoutExtension());

            // addSessionFile() has just appended this file, so the same formula gives the id of
            // its item.
            if (! entry.readable)
                sessionMenu.setItemEnabled (kFirstFileItemId + sessionFiles.size() - 1, false);
        }
    };

    addEntries (listing.topFiles);

    for (const auto& folder : listing.folders)
    {
        sessionMenu.addSectionHeading (folder.name);
        addEntries (folder.files);
    }

    if (auto* manager = SessionFileManager::GetApplicationManager())
    {
        const auto copies = manager->GetModifiedSessions();

        if (! copies.isEmpty())
            sessionMenu.addSeparator();

        // Copies share the numbering of the folder's files, so choosing one takes the same path in
        // comboBoxChanged(). The time in front tells apart copies with the same name.
        for (const auto& copy : copies)
            addSessionFile (copy,
                            copy.getLastModificationTime().formatted ("[%b %d %Y %I:%M:%S %p] ") + copyName (copy));
    }

    // Clearing the menu dropped the selection, so it is put back at the end of each rebuild.
    selectCurrentSession (currentSessionFile);
}

void KorvalaMasterSessionRecall::selectCurrentSession (const juce::File& file)
{
    // Id 0 means nothing selected, the state in which the combo box draws the placeholder set
    // below. All selections here are silent, otherwise showing a session would open it.
    sessionMenu.setSelectedId (0, juce::dontSendNotification);

    // File names compare case-sensitively here, so two sessions told apart by case stay apart.
    if (const auto index = sessionFiles.indexOf (file); index >= 0)
    {
        currentSessionFile = sessionFiles[index];
        sessionMenu.setSelectedId (kFirstFileItemId + index, juce::dontSendNotification);
        return;
    }

    sessionMenu.setTextWhenNothingSelected (
        file.getFileNameWithoutExtension() == "extAppSyncSession" ? "- Sync Session -" : "- New Session -");
}

void KorvalaMasterSessionRecall::setDirtyIndicator (bool dirty)
{
    auto font = sessionMenu.getTextFont();
    // Italic text marks a session with unsaved changes.
    font.setItalic (dirty);
    sessionMenu.setTextFont (font);
    sessionMenu.lookAndFeelChanged();
}

//==============================================================================
void KorvalaMasterSessionRecall::timerCallback()
{
    rebuildMenu();
}

void KorvalaMasterSessionRecall::runCommand (int commandId)
{
    // The command runs after the calling menu or button callback has returned, so what it does
    // cannot rebuild the menu in the middle of that callback.
    ApplicationServices::get().invokeCommandAsync (commandId);
}

void KorvalaMasterSessionRecall::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &sessionMenu)
        return;

    const auto id = sessionMenu.getSelectedId();

    // The upper bound protects the array access. Smaller ids are the fixed commands, and 0, for no
    // selection, falls through to the default case.
    if (id >= kFirstFileItemId && id < kFirstFileItemId + sessionFiles.size())
    {
        // The menu keeps showing the chosen file until the session name changes.
        if (auto* manager = SessionFileManager::GetApplicationManager())
        {
            // The command carries only its id, so the file has to be left with the manager before
            // the command is posted.
            manager->SetFileToOpen (sessionFiles[id - kFirstFileItemId]);
            runCommand (kOpenRecalledSessionCommand);
        }

        return;
    }

    switch (id)
    {
        case 1: runCommand (kNewSessionCommand); break;
        case 2: runCommand (kOpenSessionCommand); break;
        case 3: runCommand (kSaveSessionCommand); break;
        case 4: runCommand (kSaveSessionAsCommand); break;
        default: break;
    }

    // Puts the session's name back in place of the chosen command. Without it "Save" would stay
    // selected, and choosing it again would be no change and send no notification.
    selectCurrentSession (currentSessionFile);
}

void KorvalaMasterSessionRecall::buttonClicked (juce::Button* button)
{
    // Posts the same command as the menu's "Save As..." item.
    if (button == &saveButton)
        runCommand (kSaveSessionAsCommand);
}

void KorvalaMasterSessionRecall::propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase*)
{
    switch (propertyId)
    {
        case kPropDirty: setDirtyIndicator (value.asBool()); break;
        case kPropTemperature:
            // The two escaped bytes are the degree sign in UTF-8, so 41.7 reads "41.7 °".
            temperatureLabel.setText (shortestText (value.asFloat()) + juce::String::fromUTF8 (" \xc2\xb0"),
                                      juce::dontSendNotification);
            break;
        case kPropSessionGetName:
            // The file is stored before the rebuild, which selects it. If the menu is open the
            // rebuild returns early, and a later timer tick shows the new name.
            currentSessionFile = sessionFileOf (value.asString());
            rebuildMenu();
            break;
        default: break;
    }
}

void KorvalaMasterSessionRecall::resized()
{
    titleLabel.setBounds (titleX, titleY, getWidth() - titleMargins, titleHeight);
    sessionMenu.setBounds (sessionMenuBounds);
    saveButton.setBounds (sessionRecallSaveButtonBounds);
    // The button's centre is at 46 + 15 = 61, so the read-out starts at 61 - 7 = 54.
    temperatureLabel.setBounds (temperatureX, sessionRecallSaveButtonBounds.getCentreY() - temperatureHeight / 2,
                                temperatureWidth, temperatureHeight);
}
