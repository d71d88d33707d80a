#include "FileChooserWindow.h"

#include "ModalLoop.h"

namespace
{
/** A question with one text field, whose field takes what the user types from the moment it shows. */
class TextQuestionWindow : public juce::AlertWindow
{
public:
    TextQuestionWindow (const juce::String& title, const juce::String& message, const juce::String& fieldName,
                        juce::Component* associated)
        : juce::AlertWindow (title, message, juce::MessageBoxIconType::NoIcon, associated)
        , fieldName (fieldName)
    {
        addTextEditor (fieldName, {}, {}, false);
        setWantsKeyboardFocus (true);
        typing.setField (getTextEditor (fieldName));
    }

    bool keyPressed (const juce::KeyPress& key) override
    {
        return juce::AlertWindow::keyPressed (key) || typing.typeInto (key);
    }

    void focusGained (FocusChangeType) override { typing.focus(); }

    juce::String getAnswer() { return getTextEditorContents (fieldName); }

private:
    juce::String fieldName;
    TypedKeysToField typing;
};

juce::TextEditor* findNameField (juce::FileBrowserComponent& browser)
{
    // The browser's only text editor of its own is the field the file's name is typed into.
    for (auto* child : browser.getChildren())
        if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
            return editor;

    return nullptr;
}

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
} // namespace

FileChooserWindowParts::Browser::Browser (const juce::File& initial, const juce::String& patterns, int flags)
    : filter ((flags & juce::FileBrowserComponent::canSelectFiles) != 0 ? patterns : juce::String(),
              (flags & juce::FileBrowserComponent::canSelectDirectories) != 0 ? "*" : juce::String(), {})
    , browser (flags, initial, &filter, nullptr)
{
}

FileChooserWindow::FileChooserWindow (const juce::String& title, const juce::File& initial,
                                      const juce::String& patterns, int flags)
    : FileChooserWindowParts::Browser (initial, patterns, flags)
    , juce::FileChooserDialogBox (title, {}, browser, (flags & juce::FileBrowserComponent::warnAboutOverwriting) != 0,
                                  browser.findColour (juce::AlertWindow::backgroundColourId))
{
    setWantsKeyboardFocus (true);
    typing.setField (findNameField (browser));

    if (auto* newFolder = findButton (*this, TRANS ("New Folder")))
        newFolder->onClick = [this] { createFolder(); };
}

FileChooserWindow::~FileChooserWindow()
{
    typing.setField (nullptr);
}

juce::TextEditor* FileChooserWindow::getNameField() const
{
    return findNameField (const_cast<juce::FileBrowserComponent&> (browser));
}

juce::File FileChooserWindow::choose()
{
    JUCE_ASSERT_MESSAGE_THREAD
    centreWithDefaultSize (nullptr);

    if (ModalLoop::run (*this) == 0)
        return {};

    return browser.getNumSelectedFiles() > 0 ? browser.getSelectedFile (0) : juce::File();
}

bool FileChooserWindow::keyPressed (const juce::KeyPress& key)
{
    return juce::FileChooserDialogBox::keyPressed (key) || typing.typeInto (key);
}

void FileChooserWindow::focusGained (FocusChangeType)
{
    typing.focus();
}

bool FileChooserWindow::createFolder()
{
    const auto parent = browser.getRoot();

    if (! parent.isDirectory())
        return false;

    TextQuestionWindow question (TRANS ("New Folder"), TRANS ("Please enter the name for the folder"), "Folder Name",
                                 this);
    question.addButton (TRANS ("Create Folder"), 1, juce::KeyPress (juce::KeyPress::returnKey));
    question.addButton (TRANS ("Cancel"), 0, juce::KeyPress (juce::KeyPress::escapeKey));

    if (ModalLoop::run (question) == 0)
        return false;

    const auto name = juce::File::createLegalFileName (question.getAnswer().trim());

    if (name.isEmpty())
        return false;

    const auto folder = parent.getChildFile (name);

    if (! folder.createDirectory())
    {
        juce::AlertWindow failure (TRANS ("New Folder"), TRANS ("Couldn't create the folder!"),
                                   juce::MessageBoxIconType::WarningIcon, this);
        failure.addButton (TRANS ("OK"), 1, juce::KeyPress (juce::KeyPress::returnKey),
                           juce::KeyPress (juce::KeyPress::escapeKey));
        ModalLoop::run (failure);
        return false;
    }

    browser.refresh();
    return true;
}
