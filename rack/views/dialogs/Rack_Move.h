#pragma once

#include "rack/views/dialogs/Rack_DialogLabel.h"
#include "rack/views/dialogs/Rack_DialogWindow.h"
#include "rack/views/widgets/Rack_ComboBox.h"

#include <memory>
#include <optional>

class Rack_FolderList;

/** The rack's modal move dialog: the item's name, a target folder of a folder list (with "NEW FOLDER") unless a
    folder is moved, and a position number when asked for. "MOVE" answers 1, "CANCEL" 0. */
class Rack_Move : public Rack_DialogWindow, public juce::ComboBox::Listener
{
public:
    /** A dialog over the owner for moving the item out of a folder of the list (not owned). */
    Rack_Move (juce::Component& owner, const juce::String& title, Rack_FolderList& folders, int currentFolder,
               const juce::String& itemName, bool showPosition, bool movingFolder);
    ~Rack_Move() override;

    /** Makes a folder the target (-1: the top level); nothing while a folder is moved. */
    void SetFolder (int folder);

    /** The position typed (an open editor's contents included), trimmed. */
    juce::String GetIndexText() const;

    /** The position typed as a whole number (NumberText, leading zeros allowed as the field shows them) within 32
        bits; nothing for a text that is none. */
    std::optional<int> GetIndex() const;
    /** The target folder's name; empty at the top level or when a folder is moved. */
    juce::String GetFolder() const;

    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void visibilityChanged() override;
    Rack_DialogLabel* GetField() const override { return positionEditor.get(); }

protected:
    void LayoutPanel() override;

private:
    // Rows of a caption and a field, centred as a whole in the panel.
    static constexpr int rowsWidth = 600;                ///< the width the rows are centred in
    static constexpr int captionX = 20;                  ///< from the rows' left edge
    static constexpr int fieldX = 120, fieldWidth = 300; ///< from the rows' left edge

    void MakeNewFolder();

    Rack_FolderList& folders;
    int targetFolder = -2;
    const bool showPosition, movingFolder;
    std::unique_ptr<juce::Label> moveLabel, toLabel, positionLabel;
    Rack_TextButton itemStrip;
    std::unique_ptr<Rack_ComboBox> folderChooser;
    std::unique_ptr<Rack_DialogLabel> positionEditor;
    std::unique_ptr<Rack_TextButton> newFolderButton, cancelButton, moveButton;

    JUCE_DECLARE_NON_COPYABLE (Rack_Move)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    Rack_ComboBox* GetFolderChooser() const noexcept { return folderChooser.get(); }
    Rack_DialogLabel* GetPositionEditor() const noexcept { return positionEditor.get(); }
    juce::Label* GetPositionLabel() const noexcept { return positionLabel.get(); }
    Rack_TextButton* GetNewFolderButton() const noexcept { return newFolderButton.get(); }
};
