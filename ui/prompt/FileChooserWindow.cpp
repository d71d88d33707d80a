/*
 * Adapts the framework's file chooser box: it finds the box's buttons and name field, and routes
 * them through its own accept, cancel and new-folder steps. Accepting works out the file from the
 * typed name, may ask about replacing it, and ends the modal state with 1, while cancelling ends
 * it with 0. Questions run asynchronously, so their answers arrive in callbacks that first check
 * that the chooser still exists. Answers that leave the chooser open lead back to the name field.
 */
#include "FileChooserWindow.h"

#include "QuestionWindow.h"

#include "ui/look/FocusRingTraverser.h"

namespace
{
juce::TextEditor* findNameField (juce::FileBrowserComponent& browser)
{
    // The browser's only text editor of its own is the field the file's name is typed into.
    for (auto* child : browser.getChildren())
        if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
            return editor;

    return nullptr;
}

// Searches depth first by visible caption, since the box keeps its buttons inside nested
// components. The caption must match exactly, in the language currently shown, and the result is
// null when no button has it.
juce::Button* findButton (juce::Component& within, const juce::String& text)
{
    for (auto* child : within.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
            return button;

        if (auto* found = findButton (*child, text))
            return found;
    }

    return nullptr;
}

/** The extension of the first pattern when it names one ("*.vexamix" gives ".vexamix"), else empty. */
juce::String extensionOf (const juce::String& patterns)
{
    const auto first = juce::StringArray::fromTokens (patterns, ";,", {})[0].trim();

    // Only a plain "*.ext" start counts. "*.wav;*.aiff" gives ".wav", while "*.*" is turned down
    // because a wildcard remains after the dot, and so is an empty pattern list.
    if (! first.startsWith ("*.") || first.substring (1).containsAnyOf ("*?"))
        return {};

    return first.substring (1);
}

/** Shows a question over the chooser without a loop of its own; the answer (a button index, -1 for none) goes to
    the callback, which finds the window still open. */
void ask (juce::Component& chooser, const juce::String& title, const juce::String& message,
          juce::MessageBoxIconType icon, const juce::StringArray& buttons, const juce::String& field,
          std::function<void (int answer, const juce::String& fieldText)> answered)
{
    auto* question = new QuestionWindow (title, message, icon, &chooser);

    if (field.isNotEmpty())
        question->addField (field);

    question->setButtons (buttons, 0);
    const juce::Component::SafePointer<QuestionWindow> safe (question);
    // The last argument hands the question to the modal manager, which deletes it after the
    // callback has run. That is why the callback can still read the answer and the field's text
    // from it.
    question->enterModalState (true,
                               juce::ModalCallbackFunction::create (
                                   [safe, answered = std::move (answered)] (int result)
                                   {
                                       // A question deleted from outside (at a quit) answers as closed.
                                       if (safe != nullptr)
                                           answered (safe->answerFor (result), safe->getFieldText());
                                       else
                                           answered (-1, {});
                                   }),
                               true);
}
} // namespace

// The browser is given a pointer to the filter, so filter has to stay declared ahead of browser in
// the struct. When only folders can be selected, the file patterns and the extension are left
// empty.
FileChooserWindowParts::Browser::Browser (const juce::File& initial, const juce::String& patterns, int flags)
    : filter ((flags & juce::FileBrowserComponent::canSelectFiles) != 0 ? patterns : juce::String(),
              (flags & juce::FileBrowserComponent::canSelectDirectories) != 0 ? "*" : juce::String(), {})
    , browser (flags, initial, &filter, nullptr)
    , extension ((flags & juce::FileBrowserComponent::canSelectFiles) != 0 ? extensionOf (patterns) : juce::String())
{
}

FileChooserWindow::FileChooserWindow (const juce::String& title, const juce::File& initial,
                                      const juce::String& patterns, int flags)
    : FileChooserWindowParts::Browser (initial, patterns, flags)
    , juce::FileChooserDialogBox (title, {}, browser, false, browser.findColour (juce::AlertWindow::backgroundColourId))
    , warnBeforeReplacing ((flags & juce::FileBrowserComponent::warnAboutOverwriting) != 0)
{
    setWantsKeyboardFocus (true);
    // The base class has already built its buttons by now, so they can be looked up by caption.
    // Each pointer may be null, and later uses have to check for that.
    okButton = findButton (*this, browser.getActionVerb());
    cancelButton = findButton (*this, TRANS ("Cancel"));
    newFolderButton = findButton (*this, TRANS ("New Folder"));

    // The keys are the chooser's own (QuestionKeys): the framework's shortcuts fire as a key is let go, whichever
    // button has the focus.
    for (auto* button : { okButton, cancelButton, newFolderButton })
        if (button != nullptr)
            button->clearShortcuts();

    // Setting onClick replaces any handler the button had, so the box cannot close on OK without
    // passing through accept.
    if (okButton != nullptr)
        okButton->onClick = [this] { accept(); };

    if (cancelButton != nullptr)
        cancelButton->onClick = [this] { exitModalState (0); };

    if (newFolderButton != nullptr)
        newFolderButton->onClick = [this] { createFolder(); };

    keys.setButtons ({ newFolderButton, cancelButton, okButton }, 2, 1);

    if (auto* field = getNameField())
    {
        typing.setField (field);
        keys.setHome (field);
        // The field keeps Escape from the window; it cancels there as well.
        field->onEscapeKey = [this] { exitModalState (0); };
    }

    // Called once by hand so that the buttons match the initial file before the user has selected
    // anything.
    selectionChanged();
}

FileChooserWindow::~FileChooserWindow()
{
    // The field belongs to the browser, which lives in a base class and is therefore still alive
    // here. Letting go of it now means typing never holds a pointer to a deleted field.
    typing.setField (nullptr);
}

juce::TextEditor* FileChooserWindow::getNameField() const
{
    return findNameField (const_cast<juce::FileBrowserComponent&> (browser));
}

juce::File FileChooserWindow::getChosenFile() const
{
    const auto file = browser.getSelectedFile (0);

    // A name keeps its form when there is no extension to add, nothing is chosen, it is a folder,
    // or it already ends in the extension. Otherwise the extension is appended and does not
    // replace another: "song.v2" becomes "song.v2.vexamix".
    if (extension.isEmpty() || file == juce::File() || file.isDirectory() || file.getFileExtension() == extension)
        return file;

    const juce::File withExtension (file.getFullPathName() + extension);

    if (browser.isSaveMode())
        return withExtension;

    // When opening, a file that exists under the typed name wins. The extended name is used only
    // if that file exists and the typed one does not; if neither exists, the typed name comes back
    // unchanged.
    return file.existsAsFile() || ! withExtension.existsAsFile() ? file : withExtension;
}

void FileChooserWindow::accept()
{
    // Worked out once and captured below, so the file the user confirms is the file taken, even if
    // the selection changes while the question is open.
    const auto file = getChosenFile();

    if (! (warnBeforeReplacing && browser.isSaveMode() && file.exists()))
    {
        finish (file);
        return;
    }

    // The question returns at once and is answered later, when the chooser may be gone, so the
    // callback holds a safe pointer and not this.
    const juce::Component::SafePointer<FileChooserWindow> self (this);
    ask (*this, TRANS ("File already exists"),
         TRANS ("There's already a file called: FLNM").replace ("FLNM", file.getFullPathName()) + "\n\n"
             + TRANS ("Are you sure you want to overwrite it?"),
         juce::MessageBoxIconType::WarningIcon, { TRANS ("Overwrite"), TRANS ("Cancel") }, {},
         [self, file] (int answer, const juce::String&)
         {
             if (self == nullptr)
                 return;

             // 0 is the index of "Overwrite". "Cancel" and a closed question (-1) both leave the
             // chooser open for another name.
             if (answer == 0)
                 self->finish (file);
             else
                 self->focusNameForTyping();
         });
}

void FileChooserWindow::finish (const juce::File& file)
{
    // Set before the modal state ends, so that whoever receives the result 1 finds the file in
    // getChosen. Cancelling does not come through here and leaves chosen empty.
    chosen = file;
    exitModalState (1);
}

bool FileChooserWindow::keyPressed (const juce::KeyPress& key)
{
    // The order decides who gets a key: the question keys first, then the framework's box, and
    // only what both leave is typed into the name field. Evaluation stops at the first taker, so
    // no key acts twice.
    return keys.handle (key) || juce::FileChooserDialogBox::keyPressed (key) || typing.typeInto (key);
}

void FileChooserWindow::focusGained (FocusChangeType)
{
    keys.focusHome();
}

void FileChooserWindow::selectionChanged()
{
    // As the framework's box does, except that a name typed without its extension opens the file that has it.
    if (okButton != nullptr)
        okButton->setEnabled (browser.currentFileIsValid() || getChosenFile().existsAsFile());

    // A new folder makes sense only when saving and when the place shown is a real folder, the
    // same condition createFolder checks for its parent.
    if (newFolderButton != nullptr)
        newFolderButton->setVisible (browser.isSaveMode() && browser.getRoot().isDirectory());
}

std::unique_ptr<juce::ComponentTraverser> FileChooserWindow::createKeyboardFocusTraverser()
{
    return std::make_unique<FocusRingTraverser>();
}

void FileChooserWindow::createFolder()
{
    // The parent is fixed before the question shows, so the folder is made where the user asked
    // for it.
    const auto parent = browser.getRoot();

    if (! parent.isDirectory())
        return;

    const juce::Component::SafePointer<FileChooserWindow> self (this);
    ask (*this, TRANS ("New Folder"), TRANS ("Please enter the name for the folder"), juce::MessageBoxIconType::NoIcon,
         { TRANS ("Create Folder"), TRANS ("Cancel") }, "Folder Name",
         [self, parent] (int answer, const juce::String& typed)
         {
             if (self == nullptr)
                 return;

             // Characters that file names may not hold are removed, so "a/b" becomes "ab" and does
             // not reach into a subfolder. A name with nothing left makes no folder.
             const auto name = juce::File::createLegalFileName (typed.trim());

             if (answer == 0 && name.isNotEmpty())
             {
                 const auto folder = parent.getChildFile (name);

                 // This also succeeds when the folder already exists, in which case the browser
                 // simply moves into it.
                 if (folder.createDirectory())
                 {
                     self->browser.setRoot (folder);
                 }
                 else
                 {
                     ask (*self, TRANS ("New Folder"), TRANS ("Couldn't create the folder!"),
                          juce::MessageBoxIconType::WarningIcon, { TRANS ("OK") }, {},
                          [self] (int, const juce::String&)
                          {
                              if (self != nullptr)
                                  self->focusNameForTyping();
                          });
                     // Leaves early so that the focus is not pulled to the name field while the
                     // failure message is open. That message's own callback moves the focus once
                     // it is closed.
                     return;
                 }
             }

             // Reached after a folder was made, after a cancel and after an empty name.
             self->focusNameForTyping();
         });
}

void FileChooserWindow::focusNameForTyping()
{
    // A field that is not showing cannot take the focus, so that step is skipped, but the offer to
    // replace the text is made either way.
    if (auto* field = getNameField(); field != nullptr && field->isShowing())
        FocusRingTraverser::focusWithRing (*field);

    typing.offerForReplacing();
}
