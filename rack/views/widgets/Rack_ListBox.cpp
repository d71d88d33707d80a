/*
 * Feeds a list box from its owner's texts and paints the rows, passing selection, double clicks,
 * focus and keys on to that owner. The object is both view and model, so ListBox calls back into
 * the same instance for row counts, painting and row components. The texts are held by reference
 * and read afresh on each call. Row indexes are checked against the current size, since a
 * selection or a visible row can outlast a shortened array until updateContent runs.
 */
#include "Rack_ListBox.h"

#include "rack/views/widgets/Rack_Images.h"
#include "rack/views/widgets/Rack_ListBoxRow.h"
#include "rack/views/widgets/Rack_ListOwner.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

// The ListBox base starts without a model because the ListBoxModel base is constructed after it.
// The body installs this object once both references are bound and rows can be counted.
Rack_ListBox::Rack_ListBox (Rack_ListOwner& listOwner, const juce::StringArray& shownTexts)
    : juce::ListBox (juce::String(), nullptr)
    , owner (listOwner)
    , texts (shownTexts)
{
    setRowHeight (rowHeight);
    setOutlineThickness (0);
    setModel (this);
    setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
}

Rack_ListBox::~Rack_ListBox()
{
    // Bases are destroyed in reverse order, ListBoxModel before ListBox, so the list box must drop
    // its model pointer while the model still exists.
    setModel (nullptr);
}

juce::String Rack_ListBox::GetSelectedText() const
{
    const int row = getSelectedRow();
    return juce::isPositiveAndBelow (row, texts.size()) ? texts[row] : juce::String();
}

void Rack_ListBox::paintListBoxItem (int row, juce::Graphics& g, int w, int h, bool rowIsSelected)
{
    // Only the alpha of this colour is used, as the opacity of the icon image; the text has a
    // fixed colour. Framed rows rank first, then the owner's colours, then the selection, so a row
    // coloured by its owner gets no selection fill. An owner that answers true has to set this
    // colour too: a default Colour is transparent and would hide the image.
    juce::Colour current;

    // 1. Background.
    if (framedRows)
    {
        Rack_LookAndFeel::DrawFrameImage (g, rowIsSelected ? 35 : 34, 3, 3, w - 6, h - 6);
        current = Rack_LookAndFeel::GetColour (rowIsSelected ? Rack_LookAndFeel::Palette::listSelectedText
                                                             : Rack_LookAndFeel::Palette::listText);
    }
    else if (juce::Colour background; owner.GetRowColours (*this, row, background, current))
    {
        g.setColour (background);
        g.fillRect (3, 3, w - 6, h - 6);
    }
    else if (rowIsSelected)
    {
        g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::selectionFill));
        g.fillRect (3, 3, w - 6, h - 6);
        current = Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::listSelectedText);
    }
    else
    {
        current = Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::listText);
    }

    // 2. Lock column: the same room on every row, left out altogether without the lock picture.
    int x = 0;

    if (owner.ShowsLockMarks (*this))
    {
        if (const auto* lock = Rack_Images::GetDrawable (Rack_Image_Lock))
        {
            if (owner.IsRowLocked (*this, row))
                lock->drawWithin (g, { 6.0f, 2.0f, 12.0f, (float) h - 4.0f }, juce::RectanglePlacement::centred, 1.0f);

            x = 18;
        }
    }

    // 3. Icon column.
    const juce::Image* image = nullptr;
    const juce::Drawable* drawable = nullptr;
    int inset = 0;

    // In a row 60 high the image gets 52 by 56 pixels at x 6, or at 24 beside the lock column.
    // Claiming the column moves the text by the row height even when the image stays null: it then
    // starts at 68, or at 86 with locks. The drawable is asked for only when the image is
    // declined.
    if (owner.GetRowImage (*this, row, rowIsSelected, image))
    {
        if (image != nullptr && image->isValid())
        {
            g.setOpacity (current.getFloatAlpha());
            g.drawImageWithin (*image, 6 + x, 2, h - 8, h - 4, juce::RectanglePlacement::centred);
            g.setOpacity (1.0f);
        }

        x += h;
    }
    else if (owner.GetRowDrawable (*this, row, rowIsSelected, drawable, inset))
    {
        if (drawable != nullptr)
            drawable->drawWithin (g, juce::Rectangle<int> (x + inset, inset, h - 2 * inset, h - 2 * inset).toFloat(),
                                  juce::RectanglePlacement::centred, 1.0f);

        x += h;
    }

    // 4. Text.
    auto text = juce::isPositiveAndBelow (row, texts.size()) ? texts[row] : juce::String();

    if (text.isEmpty())
        return;

    if (upperCase)
        text = text.toUpperCase();

    g.setFont (Rack_LookAndFeel::GetFont (textSize, owner.IsRowItalic (*this, row)
                                                        ? Rack_LookAndFeel::TextStyle::boldItalic
                                                        : Rack_LookAndFeel::TextStyle::bold));
    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text));

    // Framed rows centre the text over the whole frame and ignore the room taken by the columns.
    if (framedRows)
        Rack_LookAndFeel::DrawFittedText (g, text, 6, 3, w - 12, h - 6, juce::Justification::centred, 1);
    else
        Rack_LookAndFeel::DrawFittedText (g, text, x + 8, 0, w - x - 10, h, juce::Justification::centredLeft, 1);
}

int Rack_ListBox::getNumRows()
{
    return texts.size();
}

juce::String Rack_ListBox::getNameForRow (int row)
{
    return juce::isPositiveAndBelow (row, texts.size()) ? texts[row] : juce::String();
}

juce::Component* Rack_ListBox::refreshComponentForRow (int row, bool isRowSelected, juce::Component* existing)
{
    // The list box hands over the row it had and owns the one returned: a row that is not reused goes here.
    std::unique_ptr<juce::Component> unused (existing);

    if (! juce::isPositiveAndBelow (row, texts.size()))
        return nullptr;

    // release() hands the row back to the list box; without it, unused would delete a component
    // that stays in use.
    if (auto* rowComponent = dynamic_cast<Rack_ListBoxRow*> (unused.get()))
    {
        rowComponent->Update (row, isRowSelected);
        return unused.release();
    }

    return std::make_unique<Rack_ListBoxRow> (*this, row, isRowSelected).release();
}

void Rack_ListBox::selectedRowsChanged (int lastRowSelected)
{
    owner.listSelectionChanged (*this, lastRowSelected);
}

void Rack_ListBox::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    owner.listRowDoubleClicked (*this, row);
}

bool Rack_ListBox::keyPressed (const juce::KeyPress& key)
{
    if (owner.listKeyPressed (*this, key))
        return true;

    // Modified keys stop here instead of reaching ListBox, whose own handling can extend the
    // selection.
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    // Without a selection, up starts at the last row and down at the first. An empty list takes
    // the key as well, so it does not travel on to a parent.
    if (getSelectedRows().isEmpty())
    {
        const int numRows = texts.size();

        if (key.isKeyCode (juce::KeyPress::upKey))
        {
            if (numRows > 0)
                selectRow (numRows - 1);

            return true;
        }

        if (key.isKeyCode (juce::KeyPress::downKey))
        {
            if (numRows > 0)
                selectRow (0);

            return true;
        }
    }

    return juce::ListBox::keyPressed (key);
}

void Rack_ListBox::focusGained (FocusChangeType)
{
    repaint();
    owner.listFocusGained (*this);
}

void Rack_ListBox::focusLost (FocusChangeType)
{
    repaint();
}
