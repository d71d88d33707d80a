/*
 * Turns mouse gestures on one row into presses, clicks, removals and moves, whose meaning is left
 * to the virtual hooks. mouseDown records the starting point and the siblings, then mouseDrag
 * settles on sliding or reordering once the pointer has moved more than 5 pixels, and that choice
 * holds until mouseUp finishes it. All rows share one remove button, so a press on one row also
 * closes a slide left open on another.
 */
#include "Rack_Ordered_View.h"

#include "rack/views/widgets/Rack_Images.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"
#include "rack/views/widgets/Rack_TextButton.h"

#include <memory>

namespace
{
/** The one remove button of the process and the row that uncovered it. */
struct RemoveButtonState
{
    // Owned here, because addAndMakeVisible gives the container no ownership.
    std::unique_ptr<Rack_TextButton> button;
    juce::Component::SafePointer<Rack_Ordered_View> row;
};

RemoveButtonState& removeState()
{
    static RemoveButtonState state;
    return state;
}
} // namespace

Rack_Ordered_View::Rack_Ordered_View (int rowIndex)
    : index (rowIndex)
{
}

Rack_Ordered_View::~Rack_Ordered_View()
{
    // The button holds this row as a listener, so it must go before the row does.
    if (removeState().row == this)
        CancelSlide();
}

Rack_TextButton* Rack_Ordered_View::GetRemoveButton()
{
    return removeState().button.get();
}

void Rack_Ordered_View::CancelSlide()
{
    auto& state = removeState();
    // The button is the only route to the container, so the parent is read before the button is
    // deleted.
    juce::Component* container = state.button != nullptr ? state.button->getParentComponent() : nullptr;
    state.button.reset();
    state.row = nullptr;

    if (container == nullptr)
        return;

    const int width = container->getWidth();

    for (auto* child : container->getChildren())
        if (dynamic_cast<Rack_Ordered_View*> (child) != nullptr)
            child->setBounds (0, child->getY(), width, child->getHeight());
}

void Rack_Ordered_View::buttonClicked (juce::Button*)
{
    // This deletes the button whose click is being delivered; it must not be used afterwards.
    CancelSlide();
    Remove();
}

int Rack_Ordered_View::GetBackgroundFrame()
{
    return IsHighlighted() ? 4 : 0;
}

int Rack_Ordered_View::ContainerWidth() const
{
    return getParentComponent() != nullptr ? getParentComponent()->getWidth() : getWidth();
}

void Rack_Ordered_View::mouseDown (const juce::MouseEvent& event)
{
    // Must come before pressPosition is read, since it can move this row back to x 0.
    CancelSlide();

    if (event.getNumberOfClicks() == 2)
    {
        DoubleClicked();
        return;
    }

    Pressed();

    // Screen coordinates, because the row moves under the pointer during a drag and local ones
    // would shift with it.
    pressPointer = event.getScreenPosition();
    pressPosition = getPosition();
    siblings.clear();
    auto* container = getParentComponent();
    lowerLimit = container != nullptr ? container->getHeight() : getHeight();

    if (container == nullptr)
        return;

    for (auto* child : container->getChildren())
    {
        auto* row = dynamic_cast<Rack_Ordered_View*> (child);

        if (row == nullptr || row == this)
            continue;

        // Keyed by top edge, so ReorderStep visits the siblings from top to bottom. The highest
        // row that cannot be reordered caps how far down a drag may go.
        if (row->CanReorder())
            siblings.emplace (row->getY(), row);
        else
            lowerLimit = juce::jmin (lowerLimit, row->getY());
    }
}

void Rack_Ordered_View::mouseDrag (const juce::MouseEvent& event)
{
    const auto pointer = event.getScreenPosition();

    if (dragState == 0)
    {
        const int dy = std::abs (pointer.y - pressPointer.y);
        // Signed, so only movement that uncovers the button is positive: with the button on the
        // left, 8 pixels right and 3 down slides, while 8 left cannot.
        const int dx = IsRemoveButtonOnLeft() ? pointer.x - pressPointer.x : pressPointer.x - pointer.x;

        if (dy < dx)
        {
            if (dx > 5 && CanRemove())
            {
                dragState = 1;
                SlideStep (pointer);
            }
        }
        else if (dy > 5 && CanReorder() && ! siblings.empty())
        {
            dragState = 2;
            toFront (false);
        }
    }

    if (dragState == 2)
        ReorderStep (pointer);
    else if (dragState == 1)
        SlideStep (pointer);

    repaint();
}

void Rack_Ordered_View::SlideStep (juce::Point<int> pointer)
{
    auto* container = getParentComponent();

    if (container == nullptr)
        return;

    auto& state = removeState();

    if (state.button == nullptr)
    {
        state.button = std::make_unique<Rack_TextButton> (juce::String());
        state.button->frameNormal = 6;
        state.button->onIcon = state.button->offIcon = Rack_Images::GetDrawable (Rack_Image_Remove);
        state.button->iconInset = 8;
        state.button->setWantsKeyboardFocus (false);
        container->addAndMakeVisible (*state.button);
        // The button was just added on top; raising the row hides it until the row moves aside.
        toFront (false);
        state.button->addListener (this);
        state.row = this;
    }

    const int w = container->getWidth(), h = getHeight();
    const int s = h - 6;
    int offset = pointer.x - pressPointer.x + pressPosition.x;

    if (IsRemoveButtonOnLeft())
    {
        state.button->setBounds (6, getY(), s, s);
        offset = juce::jmax (offset, 0);
    }
    else
    {
        state.button->setBounds (w - s - 6, getY(), s, s);
        offset = juce::jmin (offset, w - getWidth());
    }

    // With a row 50 high in a container 300 wide, the limit is 42: an offset of 60 gives x 42 and
    // width 258, and -60 gives x 0 and width 258.
    const int limit = h - 8;

    if (offset > 0)
    {
        const int x = juce::jmin (offset, limit);
        setBounds (x, getY(), w - x, h);
    }
    else
    {
        setBounds (0, getY(), w + juce::jmax (offset, -limit), h);
    }
}

void Rack_Ordered_View::ReorderStep (juce::Point<int> pointer)
{
    const int h = getHeight();
    int y = pointer.y - pressPointer.y + pressPosition.y;
    y = y < 0 ? 0 : juce::jmin (y, lowerLimit - h);
    setTopLeftPosition (getX(), y);

    // Siblings slide past the dragged row in the opposite direction.
    int a = 0;

    for (auto& [pressY, sibling] : siblings)
    {
        sibling->setTopLeftPosition (getX(), a);

        if (y >= a && y < a + sibling->getHeight())
        {
            // The sibling rises as the dragged row sinks. With all heights 40 and y 50, the first
            // sibling stays at 0, the second goes to 80 + 40 - 50 = 70, and the third to 120.
            sibling->setTopLeftPosition (getX(), 2 * a + h - y);
            a += h + sibling->getHeight();
        }
        else
        {
            a += sibling->getHeight();
        }
    }
}

void Rack_Ordered_View::FinishReorder()
{
    auto* container = getParentComponent();

    if (container == nullptr)
        return;

    // Sorted by top edge, because toFront has changed the child order and it no longer matches the
    // list.
    std::map<int, juce::Component*> byPosition;

    for (auto* child : container->getChildren())
        byPosition.emplace (child->getY(), child);

    int rank = 0;

    for (auto& [y, child] : byPosition)
    {
        if (child == this)
            break;

        ++rank;
    }

    if (rank != index)
    {
        // The rows are not restacked here after a move; that happens below only when the rank is
        // unchanged.
        MoveTo (rank);
        return;
    }

    int y = 0;

    for (auto& [position, child] : byPosition)
    {
        child->setTopLeftPosition (0, y);
        y += child->getHeight();
    }
}

void Rack_Ordered_View::mouseUp (const juce::MouseEvent&)
{
    const int state = dragState;
    // Reset before the hooks run; no member is touched after MoveTo or Clicked.
    dragState = 0;

    if (state == 2)
        FinishReorder();
    else if (state == 1)
    {
        // A slide stays open only at its full limit: with 300 and 50 as above, width 258 stays and
        // 270 closes.
        if (ContainerWidth() - (getHeight() - 8) < getWidth())
            CancelSlide();
    }
    else
        Clicked();
}

void Rack_Ordered_View::visibilityChanged()
{
    // The button is a child of the container, so it would remain on screen without its row.
    if (removeState().row == this)
        CancelSlide();
}

void Rack_Ordered_View::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // Stacked rows touch; the 6 pixels left free at the bottom form the visible gap.
    Rack_LookAndFeel::DrawFrameImage (g, GetBackgroundFrame(), 6, 0, w - 12, h - 6);
    g.setFont (Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::name,
                                          IsInactive() ? Rack_LookAndFeel::TextStyle::lightItalic
                                                       : Rack_LookAndFeel::TextStyle::bold));
    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text));
    Rack_LookAndFeel::DrawFittedText (g, GetText(), 10, 0, w - 20, h - 6, juce::Justification::centred, 1);
}
