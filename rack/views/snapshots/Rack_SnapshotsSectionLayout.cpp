/*
 * Keeps the page's labels, buttons and geometry in step with the model and the window.
 * UpdateControls reads the current and primed names afresh, settles which list the operations act
 * on, and sets texts and enabled states from that. resized places the columns and panels first,
 * then their contents in the coordinates of whatever holds them. paint draws its two frames from
 * the label bounds that resized has set.
 */
#include "Rack_SnapshotsSection.h"

#include "platform/paths/Rack_Utils.h"
#include "rack/client/Rack_Snapshots.h"
#include "rack/views/snapshots/Rack_SmallOverview.h"
#include "rack/views/snapshots/Rack_SnapshotActions.h"
#include "rack/views/snapshots/Rack_SnapshotOperations.h"
#include "rack/views/widgets/Rack_ListBoxSeparator.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"
#include "rack/views/widgets/Rack_TextButton.h"

void Rack_SnapshotsSection::UpdateControls()
{
    const auto* model = Model();
    const auto current = model != nullptr ? model->GetCurrentSnapshot() : juce::String();
    const auto primed = model != nullptr ? model->GetPrimedSnapshot() : juce::String();
    // The operated list changes here only while one of the lists holds the focus, so focus that
    // moves on to a button or dialog keeps the last list as the target.
    if (folderList->hasKeyboardFocus (true))
        operatedList = folderList.get();
    else if (snapshotList->hasKeyboardFocus (true))
        operatedList = snapshotList.get();

    if (operatedList != nullptr)
        kindLabel->setText (operatedList == folderList.get() ? "FOLDER" : "SNAPSHOT", juce::dontSendNotification);

    const bool itemSelected = operatedList != nullptr && operatedList->getSelectedRow() >= 0;

    // Without a model the name is empty, so SAVE is off.
    saveButton->setEnabled (current.isNotEmpty() && current != cueSnapshot);
    renameButton->setEnabled (itemSelected);
    deleteButton->setEnabled (itemSelected);
    moveButton->setEnabled (itemSelected);
    exportButton->setEnabled (! folderNames.isEmpty());

    auto font = currentName->getFont();

    // Only a name with a snapshot part gets the italic mark. The flags replace the style of the
    // label's own font and keep its height; the other branch sets bold again so that no italic
    // stays behind.
    if (const auto part = SnapshotPart (current); part.isNotEmpty())
    {
        font.setStyleFlags (IsDirty() ? juce::Font::bold | juce::Font::italic : juce::Font::bold);
        currentName->setFont (font);
        currentName->setText (part, juce::dontSendNotification);
    }
    else
    {
        font.setStyleFlags (juce::Font::bold);
        currentName->setFont (font);
        currentName->setText (current == cueSnapshot ? cueSnapshot : juce::String ("-"), juce::dontSendNotification);
    }

    currentName->repaint();
    const auto primedPart = SnapshotPart (primed);
    primedName->setText (primedPart.isNotEmpty() ? primedPart : juce::String ("-"), juce::dontSendNotification);
}

void Rack_SnapshotsSection::resized()
{
    const int W = getWidth(), H = getHeight();
    // Example: 1200 by 800 gives c = (1200 - 384) / 2 = 408 and q = 200, so each list panel is 408
    // by 600 and the small overview 816 by 200.
    const int c = (W - 2 * sideColumnWidth) / 2, q = H / 4;

    operations->setBounds (0, 0, sideColumnWidth, H);
    folderPanel->setBounds (sideColumnWidth, 0, c, H - q);
    snapshotPanel->setBounds (sideColumnWidth + c, 0, c, H - q);
    smallOverview->setBounds (sideColumnWidth, H - q, 2 * c, q);
    actions->setBounds (W - sideColumnWidth, 0, sideColumnWidth, H);

    const int d = operations->getWidth() - columnEdge;
    fileLabel->setBounds (0, 0, d, captionHeight);
    saveButton->setBounds (0, captionHeight, d, buttonHeight);
    saveAsButton->setBounds (0, captionHeight + buttonHeight, d, buttonHeight);
    newButton->setBounds (0, captionHeight + 2 * buttonHeight, d, buttonHeight);
    const int kindY = captionHeight + 3 * buttonHeight + groupGap;
    kindLabel->setBounds (0, kindY, d, captionHeight);
    renameButton->setBounds (0, kindY + captionHeight, d, buttonHeight);
    deleteButton->setBounds (0, kindY + captionHeight + buttonHeight, d, buttonHeight);
    moveButton->setBounds (0, kindY + captionHeight + 2 * buttonHeight, d, buttonHeight);
    // The lower buttons hang from the bottom edge: e is the top of EXPORT, which ends at H - 6,
    // and IMPORT starts at H - 126. MOVE ends at 216 + 30 + 180 = 426, so the groups stay apart
    // from a height of 552.
    const int e = H - bottomMargin;
    importButton->setBounds (0, e - buttonHeight, d, buttonHeight);
    exportButton->setBounds (0, e, d, buttonHeight);

    // Each list gives half the separator's width to the rule between them.
    const int pw = folderPanel->getWidth(), ph = folderPanel->getHeight(), half = separatorWidth / 2;
    // With panels 408 wide both rules lie on the same strip of the section, x 599 to 601, so their
    // offsets must change together.
    folderList->setBounds (0, 0, pw - half, ph);
    folderSeparator->setBounds (pw - half, 0, separatorWidth, ph);
    snapshotList->setBounds (half, 0, snapshotPanel->getWidth() - half, snapshotPanel->getHeight());
    snapshotSeparator->setBounds (-half, 0, separatorWidth, snapshotPanel->getHeight());

    const int f = actions->getWidth() - columnEdge, g = f - nameBoxMargin;
    // 6 + 90 + 6 = 102, so the arrows fill 192 to 312.
    const int primedTitleY = currentTitleY + 2 * nameBoxHeight + groupGap;
    currentTitle->setBounds (nameBoxX, currentTitleY, g, nameBoxHeight);
    currentName->setBounds (nameBoxX, currentTitleY + nameBoxHeight, g, nameBoxHeight);
    primedTitle->setBounds (nameBoxX, primedTitleY, g, nameBoxHeight);
    primedName->setBounds (nameBoxX, primedTitleY + nameBoxHeight, g, nameBoxHeight);
    previousButton->setBounds (columnEdge, primedTitleY + 2 * nameBoxHeight, f, buttonHeight);
    nextButton->setBounds (columnEdge, primedTitleY + 2 * nameBoxHeight + buttonHeight, f, buttonHeight);
    recallButton->setBounds (columnEdge, H - buttonHeight, f, buttonHeight);
}

void Rack_SnapshotsSection::paint (juce::Graphics& g)
{
    g.fillAll (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::sideBackground));
    // The label bounds are relative to the actions column, so its x is added; its y is 0. Each
    // frame spans a title and the name under it.
    const int x = actions->getX();
    Rack_LookAndFeel::DrawFrameImage (g, 21, x + currentTitle->getX(), currentTitle->getY(), currentTitle->getWidth(),
                                      currentName->getBottom() - currentTitle->getY());
    Rack_LookAndFeel::DrawFrameImage (g, 19, x + primedTitle->getX(), primedTitle->getY(), primedTitle->getWidth(),
                                      primedName->getBottom() - primedTitle->getY());
}
