/*
 * Places the panel's children for the page in view. resized() hides the container on pages that
 * have no use for it, otherwise fits it to the section and passes its size to one of two layouts.
 * Both layouts work on the same lists, labels, rules and buttons and set the visibility of each of
 * them, so nothing from the previous page stays on screen. Whether the sub-folder column appears
 * depends on presetFileList, so the layout has to run again after that list is read.
 */
#include "Rack_PlugInAssign.h"

#include "rack/client/Rack_Preferences.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/framework/Rack_KeyboardFocus.h"
#include "rack/views/plugins/Rack_SeeThroughContainer.h"
#include "rack/views/widgets/Rack_ListBox.h"
#include "rack/views/widgets/Rack_ListBoxSeparator.h"
#include "rack/views/widgets/Rack_TextButton.h"

namespace
{
// Indexes into labels, whose size in the class must match.
enum LabelIndex
{
    kCategoryLabel = 0,
    kPlugInLabel,
    kPresetsLabel,
    kSubFolderLabel,
    kFileLabel
};

// Indexes into separators. The vertical rules are numbered from left to right, so the one before
// the sub-folders is kThirdRule on the assign page but kSecondRule on the presets pages.
enum SeparatorIndex
{
    kHeaderRule = 0,
    kFirstRule,
    kSecondRule,
    kThirdRule
};
} // namespace

void Rack_PlugInAssign::resized()
{
    // A resize can arrive before CreateComponents has made the children.
    if (container == nullptr)
        return;

    const int page = Page();

    if (page != Rack_Selection::kPageAssignPlugIn && page != Rack_Selection::kPagePlugInPresets
        && page != Rack_Selection::kPageChannelStripPresets)
    {
        // Hiding the container hides what it holds; the children's own visibility is set again by
        // the next layout.
        container->setVisible (false);
        return;
    }

    container->setBounds (getLocalBounds());
    container->setVisible (true);
    keyboardFocus->setBounds (container->getLocalBounds());
    // Raises the focus component above its siblings; false keeps it from taking the keyboard
    // focus.
    keyboardFocus->toFront (false);

    const int width = container->getWidth(), height = container->getHeight();
    const bool folders = presetFileList.HasFolders();
    const auto* preferences = GetDocument().preferences;
    // Without preferences, safe mode counts as off.
    const bool safeMode = preferences != nullptr && preferences->GetSafeMode();

    // Safe mode empties the assign page and the channel strip's presets page, while the presets
    // page of a plug-in stays visible.
    if (page == Rack_Selection::kPageAssignPlugIn)
        LayoutAssignPage (width, height, folders, safeMode);
    else
        LayoutPresetsPage (width, height, folders, ! (page == Rack_Selection::kPageChannelStripPresets && safeMode));

    container->repaint();
}

void Rack_PlugInAssign::LayoutAssignPage (int width, int height, bool folders, bool safeMode)
{
    // The step from one column to the next, its rule included. At width 792 with folders it is 600
    // / 3 = 200: plug-ins at 192, 198 wide, a rule at 390, presets at 392, a rule at 590 and
    // sub-folders at 592.
    const int b = (width - secondColumnX) / (folders ? 3 : 2);
    const int listHeight = height - listTop;

    separators[kHeaderRule]->setBounds (0, captionHeight, width, ruleWidth);
    labels[kCategoryLabel]->setBounds (0, 0, firstColumnWidth, captionHeight);
    categoryList->setBounds (0, listTop, firstColumnWidth, listHeight);
    separators[kFirstRule]->setBounds (firstColumnWidth, ruleTop, ruleWidth, height - ruleTop);
    labels[kPlugInLabel]->setBounds (secondColumnX, 0, b - ruleWidth, captionHeight);
    plugInList->setBounds (secondColumnX, listTop, b - ruleWidth, listHeight);
    separators[kSecondRule]->setBounds (b + firstColumnWidth, ruleTop, ruleWidth, height - ruleTop);

    if (folders)
    {
        labels[kPresetsLabel]->setBounds (b + secondColumnX, 0, b - ruleWidth, captionHeight);
        presetList->setBounds (b + secondColumnX, listTop, b - ruleWidth, listHeight);
        separators[kThirdRule]->setBounds (2 * b + firstColumnWidth, ruleTop, ruleWidth, height - ruleTop);
        // The last column takes what is left instead of a full step, so the remainder of the
        // integer division leaves no gap: at width 794 the step is still 200 and this column is
        // 202 wide.
        labels[kSubFolderLabel]->setBounds (2 * b + secondColumnX, 0, width - (2 * b + secondColumnX), captionHeight);
        subFolderList->setBounds (2 * b + secondColumnX, listTop, width - (2 * b + secondColumnX), listHeight);
    }
    else
    {
        labels[kPresetsLabel]->setBounds (b + secondColumnX, 0, width - (b + secondColumnX), captionHeight);
        presetList->setBounds (b + secondColumnX, listTop, width - (b + secondColumnX), listHeight);
    }

    const bool shown = ! safeMode;

    for (auto* component : std::initializer_list<juce::Component*> {
             categoryList.get(), plugInList.get(), presetList.get(), labels[kCategoryLabel].get(),
             labels[kPlugInLabel].get(), labels[kPresetsLabel].get(), separators[kHeaderRule].get(),
             separators[kFirstRule].get(), separators[kSecondRule].get() })
        component->setVisible (shown);

    // Without folders these three keep their old bounds, which is harmless only because they are
    // hidden.
    for (auto* component : std::initializer_list<juce::Component*> { subFolderList.get(), labels[kSubFolderLabel].get(),
                                                                     separators[kThirdRule].get() })
        component->setVisible (shown && folders);

    labels[kFileLabel]->setVisible (false);

    for (auto& button : buttons)
        button->setVisible (false);
}

void Rack_PlugInAssign::LayoutPresetsPage (int width, int height, bool folders, bool visible)
{
    // With folders the space is halved and the first half gives up a rule's width; without them
    // the presets take all of it. At width 792 that is 300 with folders, so a 298 wide list and a
    // rule at 490, or 600 without.
    const int b = folders ? (width - secondColumnX) / 2 : width - secondColumnX;
    const int listHeight = height - listTop;

    separators[kHeaderRule]->setBounds (0, captionHeight, width, ruleWidth);
    labels[kFileLabel]->setBounds (0, 0, firstColumnWidth, captionHeight);
    separators[kFirstRule]->setBounds (firstColumnWidth, ruleTop, ruleWidth, height - ruleTop);

    if (folders)
    {
        presetList->setBounds (secondColumnX, listTop, b - ruleWidth, listHeight);
        labels[kPresetsLabel]->setBounds (secondColumnX, 0, b - ruleWidth, captionHeight);
        separators[kSecondRule]->setBounds (b + firstColumnWidth, ruleTop, ruleWidth, height - ruleTop);
        subFolderList->setBounds (b + secondColumnX, listTop, width - b - secondColumnX, listHeight);
        labels[kSubFolderLabel]->setBounds (b + secondColumnX, 0, width - b - secondColumnX, captionHeight);
    }
    else
    {
        presetList->setBounds (secondColumnX, listTop, b, listHeight);
        labels[kPresetsLabel]->setBounds (secondColumnX, 0, b, captionHeight);
    }

    // Buttons stack in ButtonIndex order: tops at 53, 113, 173, 233 and 293, each 54 high with a
    // gap of 6.
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (fileButtonX, firstFileButtonY + fileButtonStep * (int) i, fileButtonWidth,
                               fileButtonHeight);

    for (auto* component : std::initializer_list<juce::Component*> {
             labels[kFileLabel].get(), presetList.get(), labels[kPresetsLabel].get(), separators[kHeaderRule].get(),
             separators[kFirstRule].get() })
        component->setVisible (visible);

    for (auto& button : buttons)
        button->setVisible (visible);

    // The sub-folder column follows both conditions, so safe mode hides it even when the presets
    // have folders.
    for (auto* component : std::initializer_list<juce::Component*> { subFolderList.get(), labels[kSubFolderLabel].get(),
                                                                     separators[kSecondRule].get() })
        component->setVisible (visible && folders);

    for (auto* component :
         std::initializer_list<juce::Component*> { categoryList.get(), plugInList.get(), labels[kCategoryLabel].get(),
                                                   labels[kPlugInLabel].get(), separators[kThirdRule].get() })
        component->setVisible (false);
}
