#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class Rack_ComboBox;
class Rack_Section;

/** The grid the settings pages lay their rows on, and the parts they place there. A row is a right-aligned
    caption with its control beside it; the first row lies 20 pixels from the top and the next ones follow every
    70 pixels. A chooser or button fills its row's control place; a number field sits inset within it. */
class Rack_SettingsGrid
{
public:
    static constexpr int top = 20;                                 ///< y of the first row
    static constexpr int rowStep = 70;                             ///< distance from one row to the next
    static constexpr int rowHeight = 50;                           ///< height of a caption and of a control
    static constexpr int captionX = 20;                            ///< x of a caption
    static constexpr int captionWidth = 200;                       ///< width of a caption
    static constexpr int controlX = captionX + captionWidth;       ///< x of a control, right of its caption
    static constexpr int controlWidth = 300;                       ///< width of a control
    static constexpr int fieldInset = 6;                           ///< a number field's distance from its row's edges
    static constexpr int fieldHeight = rowHeight - 2 * fieldInset; ///< height of a number field

    /** The y of a row, counted from 0. */
    static constexpr int RowY (int row) { return top + rowStep * row; }
    /** A caption's place on the row at y. */
    static juce::Rectangle<int> CaptionAt (int y) { return { captionX, y, captionWidth, rowHeight }; }
    /** A chooser's or button's place on the row at y. */
    static juce::Rectangle<int> ControlAt (int y) { return { controlX, y, controlWidth, rowHeight }; }
    /** A number field's place on the row at y. */
    static juce::Rectangle<int> FieldAt (int y) { return { controlX, y + fieldInset, controlWidth, fieldHeight }; }
    /** Places a caption and its chooser or button on the row at y and moves y to the next row. */
    static void PlaceRow (juce::Component& caption, juce::Component& control, int& y);

    /** A caption in the settings' bold type, right-aligned towards its control. */
    static std::unique_ptr<juce::Label> MakeCaption (const juce::String& text);
    /** A chooser of fixed items with centred text; only a chooser that takes the keyboard focus gets it. */
    static std::unique_ptr<Rack_ComboBox> MakeChooser (bool takesFocus = false);
    /** An editable number field with centred text, edited on a single click. */
    static std::unique_ptr<juce::Label> MakeField();

    /** Refuses text typed into a field of a page, after the field was made to show its setting again: once the
        edit has ended a message with the title says why, and after it the field is edited again with its setting
        selected, so what the user types next replaces it. */
    static void RefuseTyped (Rack_Section& page, juce::Label& field, const juce::String& title,
                             const juce::String& message);
};
