#include "MessagePump.h"

#include "ui/prompt/QuestionWindow.h"
#include "ui/settings/SessionHasBeenModifiedDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

// Xlib's event-type macro would hide juce::KeyPress.
#undef KeyPress

namespace
{
/** A window property as another client reads it from the X server. */
class PropertyReader
{
public:
    PropertyReader()
        : display (XOpenDisplay (nullptr))
    {
    }

    ~PropertyReader()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    /** The window a window is transient for, 0 for none. */
    unsigned long transientFor (const juce::Component& window) const
    {
        const auto data = read (window, XA_WM_TRANSIENT_FOR, XA_WINDOW);
        return data.has_value() && data->size() == sizeof (::Window) ? *reinterpret_cast<const ::Window*> (data->data())
                                                                     : 0;
    }

    /** The window's _NET_WM_NAME, when it has one. */
    std::optional<juce::String> netName (const juce::Component& window) const
    {
        const auto data =
            read (window, XInternAtom (display, "_NET_WM_NAME", False), XInternAtom (display, "UTF8_STRING", False));
        return data.has_value()
                   ? std::optional<juce::String> (juce::String::fromUTF8 (data->data(), (int) data->size()))
                   : std::nullopt;
    }

    /** The window's WM_NAME, when it has one. */
    std::optional<juce::String> name (const juce::Component& window) const
    {
        const auto data = read (window, XA_WM_NAME, AnyPropertyType);
        return data.has_value() ? std::optional<juce::String> (juce::String (data->data(), data->size()))
                                : std::nullopt;
    }

    bool isOpen() const noexcept { return display != nullptr; }

private:
    std::optional<std::string> read (const juce::Component& window, Atom property, Atom type) const
    {
        Atom actualType = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        XSync (display, False);

        if (XGetWindowProperty (display, handleOf (window), property, 0, 1024, False, type, &actualType, &format,
                                &items, &after, &data)
                != Success
            || data == nullptr)
            return std::nullopt;

        const auto bytes = items * (unsigned long) (format == 32 ? sizeof (long) : (unsigned long) format / 8);
        std::string value (reinterpret_cast<const char*> (data), bytes);
        XFree (data);
        return actualType == type || (type == AnyPropertyType && actualType != None)
                   ? std::optional<std::string> (value)
                   : std::nullopt;
    }

    ::Display* display;

public:
    static ::Window handleOf (const juce::Component& window)
    {
        auto* peer = window.getPeer();
        return peer != nullptr ? (::Window) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
    }
};

/** A top-level window of the program, on the desktop and showing. */
struct OwnerWindow : juce::DocumentWindow
{
    explicit OwnerWindow (const juce::String& name)
        : juce::DocumentWindow (name, juce::Colours::grey, 0)
    {
        setBounds (200, 150, 600, 400);
        setVisible (true);
    }
};
} // namespace

// A question tells the window manager which window it belongs to (the one it was asked over, else the program's
// active window) and its title in the form window managers read, before it maps, so that it is placed over that
// window rather than by the window manager's own rules.
TEST (DialogWindowHintsGuiTest, AQuestionBelongsToItsOwnerOrElseTheActiveWindowAndIsNamed)
{
    PropertyReader x;
    ASSERT_TRUE (x.isOpen());
    OwnerWindow chooser ("Save session file as:"), mixer ("Korvala: Show");

    struct Case
    {
        const char* what;
        juce::Component* owner;
        juce::Component* expectedParent;
    };

    const Case cases[] = {
        { "asked over the chooser", &chooser, &chooser },
        { "asked without an owner", nullptr, &mixer },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The question before took the focus and, without a window manager, left no window active as it closed.
        mixer.toFront (true);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return juce::TopLevelWindow::getActiveTopLevelWindow() == &mixer; }));
        QuestionWindow question ("File already exists", "Replace it?", juce::MessageBoxIconType::WarningIcon, c.owner);
        question.setButtons ({ "Replace", "Cancel" }, 1);
        question.setVisible (true);
        // The program's connection sends its requests when the message loop runs.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return x.netName (question).has_value(); }));
        EXPECT_EQ (x.transientFor (question), PropertyReader::handleOf (*c.expectedParent));
        EXPECT_EQ (x.netName (question), std::optional<juce::String> ("File already exists"));
    }

    // The question asked before a modified session is replaced is named and belongs to the window the user works in,
    // as every other question.
    {
        mixer.toFront (true);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return juce::TopLevelWindow::getActiveTopLevelWindow() == &mixer; }));
        std::unique_ptr<SessionHasBeenModifiedDialog> modified (SessionHasBeenModifiedDialog::create ("Live Set"));
        modified->setVisible (true);
        EXPECT_TRUE (pumpMessagesUntil ([&] { return x.netName (*modified).has_value(); }));
        EXPECT_EQ (x.transientFor (*modified), PropertyReader::handleOf (mixer));
        EXPECT_EQ (x.netName (*modified), std::optional<juce::String> ("Session Modified"));
        EXPECT_EQ (x.name (*modified), std::optional<juce::String> ("Session Modified"));
    }

    // With no window of the program active and no owner, it belongs to none.
    mixer.setVisible (false);
    chooser.setVisible (false);
    mixer.removeFromDesktop();
    chooser.removeFromDesktop();
    QuestionWindow alone ("Korvala", "Alone", juce::MessageBoxIconType::NoIcon, nullptr);
    alone.setButtons ({ "OK" }, 0);
    alone.setVisible (true);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return x.netName (alone).has_value(); }));
    EXPECT_EQ (x.transientFor (alone), 0ul);
    EXPECT_EQ (x.netName (alone), std::optional<juce::String> ("Korvala"));
}
