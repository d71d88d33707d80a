#pragma once

#include "ui/binding/MixerBlockComponent.h"
#include "ui/strip/VexaKorvalaComboBox.h"
#include "ui/widgets/ImageStripButton.h"

#include <memory>

class ShowingWatcher;

/** The session block of the master section (170 x 100), bound to the root: a menu of the session commands,
    every session file of the sessions folder and its sub-folders and the automatic copies of modified sessions,
    showing the current session (in italics while it is modified); a save button; and an optional temperature
    read-out. It loads and saves nothing itself: it names the file to the session file manager and runs the
    application's session commands. The menu is read from the disc again every second while the block shows.

    The listing is sorted by name, never follows a symbolic link out of the sessions folder, and shows a session
    file it cannot read as an item that cannot be chosen. */
class KorvalaMasterSessionRecall : public MixerBlockComponent,
                                   public juce::Timer,
                                   public juce::ComboBox::Listener,
                                   public juce::Button::Listener,
                                   public juce::ChangeBroadcaster
{
public:
    /** The application commands the block runs. */
    enum Command
    {
        kOpenSessionCommand = 0x2100,
        kSaveSessionCommand = 0x2101,
        kSaveSessionAsCommand = 0x2102,
        kOpenRecalledSessionCommand = 0x2103,
        kNewSessionCommand = 0x2104
    };

    /** The item id of the first session file; the file at list position n has id kFirstFileItemId + n. */
    static constexpr int kFirstFileItemId = 1000;

    explicit KorvalaMasterSessionRecall (DMixer::CMxObject* root);
    ~KorvalaMasterSessionRecall() override;

    /** Lists the commands, the session files and the automatic copies again and selects the current session.
        Nothing happens while the menu's list is open, so a choice always names the file it showed. */
    void rebuildMenu();

    /** Shows a file as the current session: its item when the menu lists it, else no item and "- New Session -"
        (or "- Sync Session -" for the external sync session). */
    void selectCurrentSession (const juce::File& file);

    /** Shows the menu's text in italics while the session is modified. */
    void setDirtyIndicator (bool dirty);

    void timerCallback() override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void buttonClicked (juce::Button* button) override;
    void propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase* source) override;
    void paint (juce::Graphics&) override {}
    void resized() override;

    juce::Label titleLabel { "label", "KORVALA RECALL" };
    VexaKorvalaComboBox sessionMenu { "Session menu" };
    juce::ImageStripButton saveButton { "Save session" };
    juce::Label temperatureLabel { "temp label" };

private:
    void addSessionFile (const juce::File& file, const juce::String& text);
    void runCommand (int commandId);
    void showingChanged (bool showing);

    juce::File currentSessionFile;
    juce::Array<juce::File> sessionFiles;
    juce::CriticalSection lock;
    juce::Colour menuHeadingColour;
    std::unique_ptr<ShowingWatcher> showingWatcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvalaMasterSessionRecall)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The files of the menu, in item order. */
    const juce::Array<juce::File>& getSessionFiles() const noexcept { return sessionFiles; }
};
