/*
 * Collects where an item should go: a target folder, a position number or both, read back through
 * GetFolder and GetIndex. The movingFolder and showPosition flags decide in the constructor which
 * controls are made, and later code takes a null control as an absent row. The choice of folder
 * lives in targetFolder; the constructor, the chooser and a newly made folder all change it
 * through SetFolder, which keeps the chooser's selection in step.
 */
#include "Rack_Move.h"

#include "platform/paths/Rack_Utils.h"
#include "rack/views/dialogs/Rack_FolderList.h"
#include "rack/views/dialogs/Rack_SaveAs.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"
#include "platform/text/NumberText.h"

#include <limits>

Rack_Move::Rack_Move (juce::Component& owner, const juce::String& title, Rack_FolderList& folderList, int currentFolder,
                      const juce::String& itemName, bool withPosition, bool folderMoved)
    : Rack_DialogWindow (owner, title, { owner.getWidth() / 2 - 450, owner.getHeight() / 2 - 180, 900, 360 })
    , folders (folderList)
    , showPosition (withPosition)
    , movingFolder (folderMoved)
    , itemStrip (itemName)
{
    auto& panel = GetPanel();
    moveLabel = MakeLabel ("MOVE", Rack_LookAndFeel::TextSize::name, juce::Justification::centredRight);

    // One frame for all four states, so the strip with the item's name looks the same whether
    // pressed or on.
    itemStrip.frameNormal = itemStrip.frameOn = itemStrip.framePressed = itemStrip.framePressedOn = 19;
    itemStrip.setWantsKeyboardFocus (false);
    panel.addAndMakeVisible (itemStrip);

    if (! movingFolder)
    {
        toLabel = MakeLabel ("TO", Rack_LookAndFeel::TextSize::name, juce::Justification::centredRight);
        folderChooser = std::make_unique<Rack_ComboBox>();
        folderChooser->setEditableText (false);
        Rack_SaveAs::FillFolderChooser (*folderChooser, folders, false, -1);
        folderChooser->setJustificationType (juce::Justification::centred);
        TakeFocusByTab (*folderChooser);
        folderChooser->addListener (this);
        panel.addAndMakeVisible (*folderChooser);
    }

    if (showPosition)
    {
        positionLabel =
            MakeLabel (movingFolder ? "TO" : "AT", Rack_LookAndFeel::TextSize::name, juce::Justification::centredRight);
        positionEditor = std::make_unique<Rack_DialogLabel>();
        positionEditor->setEditable (true, false, false);
        positionEditor->setJustificationType (juce::Justification::centred);
        Rack_LookAndFeel::ColourTextEditor (&panel, positionEditor.get());

        juce::String number, itemTitle;

        // A numbered name proposes its own number. Otherwise the proposal is one above the highest
        // number in the current folder, so 8 after 7, or 0 when the folder has no numbered names.
        if (Rack_Utils::SplitNumberedName (itemName, number, itemTitle, false))
            positionEditor->setText (number, juce::dontSendNotification);
        else
            positionEditor->setText (juce::String (folders.GetNextNumberInFolder (currentFolder)),
                                     juce::dontSendNotification);

        panel.addAndMakeVisible (*positionEditor);
    }

    if (! movingFolder)
        newFolderButton = MakeButton ("NEW FOLDER", false);

    cancelButton = MakeButton ("CANCEL", false);
    moveButton = MakeButton ("MOVE", true);

    Relayout();
    SetFolder (currentFolder);
}

Rack_Move::~Rack_Move()
{
    // The chooser is a member and is destroyed only after this body, so it is detached first and
    // cannot call a listener that is already partly gone.
    if (folderChooser != nullptr)
        folderChooser->removeListener (this);
}

void Rack_Move::LayoutPanel()
{
    // The move button is the last control made, so once it exists all the others this mode uses
    // exist too.
    if (moveButton == nullptr)
        return;

    const int w = GetPanel().getWidth();
    const int x0 = (w - rowsWidth) / 2;
    LayoutCommon();
    int y = firstRowY;
    moveLabel->setBounds (x0 + captionX, y, captionWidth, rowHeight);
    itemStrip.setBounds (x0 + fieldX, y + textFieldInset, fieldWidth, textFieldHeight);
    y += rowStep;

    if (folderChooser != nullptr)
    {
        toLabel->setBounds (x0 + captionX, y, captionWidth, rowHeight);
        folderChooser->setBounds (x0 + fieldX, y, fieldWidth, rowHeight);
        // Only a row that exists moves y on, so the position field takes the second row when a
        // folder is moved.
        y += rowStep;
    }

    if (positionEditor != nullptr)
    {
        positionLabel->setBounds (x0 + captionX, y, captionWidth, rowHeight);
        positionEditor->setBounds (x0 + fieldX, y + textFieldInset, fieldWidth, textFieldHeight);
    }

    if (newFolderButton != nullptr)
        newFolderButton->setBounds (LeftButtonPlace());

    cancelButton->setBounds (ButtonPlace (1));
    moveButton->setBounds (ButtonPlace (0));
}

void Rack_Move::SetFolder (int folder)
{
    // The target starts at -2, which stands for no choice yet, so the constructor's call gets
    // through even for -1, the top level. The movingFolder test must stay, because no chooser
    // exists in that mode.
    if (movingFolder || folder == targetFolder)
        return;

    targetFolder = folder;
    // Item ids are folder indexes shifted by kFirstFolderItemId, with a separate id for the top
    // level; comboBoxChanged reverses this. No notification is sent, so selecting here does not
    // call back into comboBoxChanged.
    folderChooser->setSelectedId (folder < 0 ? Rack_SaveAs::kTopLevelItemId : Rack_SaveAs::kFirstFolderItemId + folder,
                                  juce::dontSendNotification);
}

juce::String Rack_Move::GetIndexText() const
{
    // Without a position field the text is "0", so GetIndex has a number to parse in that mode
    // too.
    return positionEditor != nullptr ? positionEditor->getText (true).trim() : juce::String ("0");
}

std::optional<int> Rack_Move::GetIndex() const
{
    // The field shows numbers as names hold them, zero-padded ("002"): leading zeros are taken.
    const auto text = GetIndexText();
    const auto sign = text.startsWithChar ('-') ? juce::String ("-") : juce::String();
    auto digits = text.substring (sign.length());

    // The last digit is kept, so "002" becomes "2" and "000" becomes "0". The sign was split off
    // first, so "-007" ends up as "-7".
    while (digits.length() > 1 && digits.startsWithChar ('0'))
        digits = digits.substring (1);

    // The limits are those of int, so the cast below loses nothing.
    if (const auto index = NumberText::parseIntegerWithin (sign + digits, std::numeric_limits<int>::min(),
                                                           std::numeric_limits<int>::max()))
        return (int) *index;

    return std::nullopt;
}

juce::String Rack_Move::GetFolder() const
{
    return movingFolder || targetFolder < 0 ? juce::String() : folders.GetName (targetFolder);
}

void Rack_Move::MakeNewFolder()
{
    if (movingFolder)
        return;

    const juce::Component::SafePointer<Rack_Move> self (this);
    Rack_SaveAs::AskNewFolder (*this, folders, showPosition,
                               [self] (int index)
                               {
                                   // The chooser is refilled first, because it must hold an item
                                   // for the new folder before SetFolder can select it.
                                   Rack_SaveAs::FillFolderChooser (*self->folderChooser, self->folders, false,
                                                                   self->targetFolder);
                                   self->SetFolder (index);
                               });
}

void Rack_Move::buttonClicked (juce::Button* button)
{
    if (button == moveButton.get())
        exitModalState (1);
    else if (button == cancelButton.get())
        exitModalState (0);
    else if (button == newFolderButton.get())
        MakeNewFolder();
}

void Rack_Move::comboBoxChanged (juce::ComboBox* box)
{
    if (box == nullptr || box != folderChooser.get())
        return;

    // An id that is neither the top level's nor a folder's leaves the target as it was.
    const int id = folderChooser->getSelectedId();

    if (id == Rack_SaveAs::kTopLevelItemId)
        SetFolder (-1);
    else if (id >= Rack_SaveAs::kFirstFolderItemId)
        SetFolder (id - Rack_SaveAs::kFirstFolderItemId);
}

bool Rack_Move::keyPressed (const juce::KeyPress& key)
{
    // The base dialog gets the key first, and only one it leaves can be the new folder shortcut.
    // The shortcut is off while a folder is moved, just as the button is absent then.
    if (Rack_DialogWindow::keyPressed (key))
        return true;

    if (! movingFolder && IsCommandKey (key, 'N', true))
    {
        MakeNewFolder();
        return true;
    }

    return false;
}

void Rack_Move::visibilityChanged()
{
    Rack_DialogWindow::visibilityChanged();

    // This runs on hiding too, hence the test. The editor pointer is null when no position is
    // asked for.
    if (isVisible())
        Rack_DialogLabel::ShowEditorAsync (positionEditor.get());
}
