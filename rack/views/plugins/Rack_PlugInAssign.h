#pragma once

#include "rack/client/Rack_FileList.h"
#include "rack/client/Rack_Presets_Listener.h"
#include "rack/views/framework/Rack_Section.h"
#include "rack/views/widgets/Rack_ListFocusRow.h"
#include "rack/views/widgets/Rack_ListOwner.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>

class Rack_KeyboardFocus;
class Rack_ListBox;
class Rack_ListBoxSeparator;
class Rack_SeeThroughContainer;
class Rack_TextButton;

/** Puts a plug-in into the selected insert slot, takes it out again, and browses, loads and manages presets.

    Page 1 ("Assign Plug-In") shows the columns "CATEGORY", "PLUG-IN", "PRESETS" and, when the presets have
    folders, "SUB-FOLDER": choosing a plug-in assigns it, "None" removes the slot's plug-in, choosing a preset
    loads it. Pages 2 and 4 show the presets of the slot's plug-in or of the channel strip beside the buttons
    "SAVE", "SAVE AS", "RENAME", "DELETE" and "MOVE". Every edit goes through the models: the slot's
    "EffectName", the rack editor and the presets model, whose lists are the server's. Message thread only.
*/
class Rack_PlugInAssign : public Rack_Section,
                          public Rack_ListOwner,
                          public juce::Button::Listener,
                          public Rack_Presets_Listener
{
public:
    enum ButtonIndex
    {
        kSave = 0,
        kSaveAs,
        kRename,
        kDelete,
        kMove
    };

    explicit Rack_PlugInAssign (Rack_Document& document);
    ~Rack_PlugInAssign() override;

    /** Makes the panel, lists, labels and buttons (once every section exists). */
    void CreateComponents();

    /** "Channel Strip" on page 4, else the selected slot's effect name. */
    juce::String GetPresetOwnerName() const;
    /** Loads a preset into the channel (page 4) or the selected slot. */
    void SetPreset (const juce::String& presetName);
    /** Goes to the edit page of the slot or channel strip and gives the channel the keyboard focus. */
    void ShowEditPage();

    //==============================================================================
    // The preset file operations of the five buttons.
    bool GetSelectedPreset (juce::String& name, juce::String& path, juce::String& folder) const;
    /** Checks a typed name and returns at once; valid hears the name to use: the name itself, or its legal form
        when it differs and the user took it. Nothing runs for a name refused or a question cancelled, nor once
        the section has gone. */
    void CheckPresetName (const juce::String& name, std::function<void (const juce::String& name)> valid);
    void SavePreset();
    void SavePresetAs();
    void RenamePreset();
    void DeletePreset();
    void MovePreset();
    void UpdateButtons();

    //==============================================================================
    void selectionChanged() override;
    void MixerTreeChanged() override;
    void PathChanged (const juce::String& path, const juce::var& value) override;
    void presetsChanged (const juce::String& plugInName) override;
    void preferenceChanged (int key) override;
    void buttonClicked (juce::Button* button) override;

    void listSelectionChanged (Rack_ListBox& list, int lastSelectedRow) override;
    bool GetRowImage (Rack_ListBox& list, int row, bool selected, const juce::Image*& image) override;
    bool GetRowDrawable (Rack_ListBox& list, int row, bool selected, const juce::Drawable*& drawable,
                         int& inset) override;
    bool listKeyPressed (Rack_ListBox& list, const juce::KeyPress& key) override;
    void listSelectedRowClickedAgain (Rack_ListBox& list, int row) override;
    void listRowDoubleClicked (Rack_ListBox& list, int row) override;
    bool ShowsLockMarks (Rack_ListBox& list) override;
    bool IsRowLocked (Rack_ListBox& list, int row) override;

    void mouseDown (const juce::MouseEvent& event) override;
    void resized() override;

    //==============================================================================

private:
    // Columns side by side under a row of captions, a rule under the captions and between the columns: the first
    // column holds the categories (assign page) or the file buttons (presets pages).
    static constexpr int firstColumnWidth = 190;                       ///< width of the first column
    static constexpr int ruleWidth = 2;                                ///< a rule between columns or under the captions
    static constexpr int secondColumnX = firstColumnWidth + ruleWidth; ///< x of the second column
    static constexpr int captionHeight = 48;                           ///< height of the captions' row
    static constexpr int listTop = captionHeight + ruleWidth;          ///< y of the lists, under the captions' rule
    static constexpr int ruleTop = 10;                                 ///< y where a rule between columns starts
    static constexpr int fileButtonX = 3, fileButtonWidth = 186;       ///< the file buttons of the presets pages
    static constexpr int firstFileButtonY = 53, fileButtonStep = 60, fileButtonHeight = 54;

    juce::String EffectName() const;
    int Page() const;
    juce::Component& DialogOwner();
    void Tell (const juce::String& title, const juce::String& message);
    /** Runs write at once when no preset is at the path, else asks before it is replaced; nothing runs when it is
        locked, the user declines or the section has gone. */
    void AskToWriteOver (const juce::String& path, const juce::String& shownName, std::function<void()> write);
    /** Saves the channel strip (page 4) or the selected slot as the preset at the path. */
    void SaveSelectionAs (const juce::String& path);

    using Self = juce::Component::SafePointer<Rack_PlugInAssign>;

    void RebuildCategories();
    void SelectCurrentCategory();
    void ClearPlugIns();
    void ClearPresets();
    void FillPlugInList();
    void SelectCurrentPlugIn();
    void LoadPresets();
    void FillPresetNames();
    void FillSubFolderList();
    void SelectCurrentPreset();
    void LoadSelectedPreset();
    void UpdateListFocus();
    void UpdateLists();
    void SelectRow (Rack_ListBox& list, int row, bool programmatic);
    void Deselect (Rack_ListBox& list);
    bool IsInCategory (const juce::String& category, const juce::String& effectName) const;
    juce::String FindCategoryOf (const juce::String& effectName) const;
    bool IsPresetFolderRow (int row) const;
    bool IsValidRow (const Rack_ListBox& list, int row) const;
    void LayoutAssignPage (int width, int height, bool folders, bool safeMode);
    void LayoutPresetsPage (int width, int height, bool folders, bool visible);

    juce::StringArray categoryNames, plugInNames, presetNames, subFolderNames;
    juce::BigInteger presetLocked, subFolderLocked;
    std::set<juce::String> prefixedNames;
    Rack_FileList presetFileList;
    juce::String presetListName;
    std::multimap<juce::String, juce::String> catalogue;

    std::set<const Rack_ListBox*> programmaticLists; // lists being selected by this section itself
    int quiet = 0;                                   // > 0 while lists are emptied: their callbacks do nothing
    Rack_ListFocusRow focusRow;                      // categories, plug-ins, presets, sub-folders

    // The panel and what it holds, made once by CreateComponents; they go before the names the lists show.
    std::unique_ptr<Rack_SeeThroughContainer> container;
    std::unique_ptr<Rack_ListBox> categoryList, plugInList, presetList, subFolderList;
    std::array<std::unique_ptr<Rack_ListBoxSeparator>, 4> separators;
    std::array<std::unique_ptr<juce::Label>, 5> labels;
    std::array<std::unique_ptr<Rack_TextButton>, 5> buttons;
    std::unique_ptr<Rack_KeyboardFocus> keyboardFocus;

    JUCE_DECLARE_NON_COPYABLE (Rack_PlugInAssign)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    Rack_SeeThroughContainer* GetContainer() const noexcept { return container.get(); }
    Rack_ListBox& GetCategoryList() const noexcept { return *categoryList; }
    Rack_ListBox& GetPlugInList() const noexcept { return *plugInList; }
    Rack_ListBox& GetPresetList() const noexcept { return *presetList; }
    Rack_ListBox& GetSubFolderList() const noexcept { return *subFolderList; }
    Rack_TextButton& GetButton (int index) const { return *buttons.at ((size_t) index); }
    const juce::StringArray& GetCategoryNames() const noexcept { return categoryNames; }
    const juce::StringArray& GetPlugInNames() const noexcept { return plugInNames; }
    const juce::StringArray& GetPresetNames() const noexcept { return presetNames; }
};
