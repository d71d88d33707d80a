#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

class Rack_TextButton;

/** A row of a vertical list whose order the user changes by dragging: rows stack in a container; a row can be
    pressed, clicked or double-clicked, dragged up or down among its siblings, or slid sideways to uncover a
    remove button. What a row shows and does is up to its kind.

    One remove button exists at a time in the process: it belongs to the container of the row that slid and stays
    until it is clicked, a row is pressed, or the sliding row's visibility changes. Message thread only.
*/
class Rack_Ordered_View : public juce::Component, public juce::Button::Listener
{
public:
    /** A row at a position of its list (an insert slot or a unit index). */
    explicit Rack_Ordered_View (int index);
    ~Rack_Ordered_View() override;

    int GetIndex() const noexcept { return index; }

    /** Deletes the remove button and puts every row of its container back in full width. */
    static void CancelSlide();

    /** The remove button: the slide is cancelled, then the row is removed. */
    void buttonClicked (juce::Button* button) override;

    virtual juce::String GetText() = 0;
    virtual bool IsHighlighted() = 0;
    virtual void Pressed() = 0;
    virtual bool CanRemove() = 0;
    virtual bool CanReorder() = 0;
    virtual bool IsRemoveButtonOnLeft() = 0;
    virtual void Remove() = 0;
    virtual void MoveTo (int newIndex) = 0;
    virtual void Clicked() = 0;
    virtual void DoubleClicked() = 0;
    virtual bool IsInactive() = 0;
    /** Frame 4 when highlighted, else 0. */
    virtual int GetBackgroundFrame();

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;

private:
    void SlideStep (juce::Point<int> pointer);
    void ReorderStep (juce::Point<int> pointer);
    void FinishReorder();
    int ContainerWidth() const;

    const int index;
    int dragState = 0;
    juce::Point<int> pressPointer, pressPosition;
    std::map<int, Rack_Ordered_View*> siblings;
    int lowerLimit = 0;

    JUCE_DECLARE_NON_COPYABLE (Rack_Ordered_View)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** 0 none, 1 sliding sideways, 2 reordering. */
    int GetDragState() const noexcept { return dragState; }
    /** The process's uncovered remove button, or null. */
    static Rack_TextButton* GetRemoveButton();
};
