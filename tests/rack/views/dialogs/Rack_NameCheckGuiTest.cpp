#include "tests/rack/RackTestAccess.h"
#include "tests/rack/views/RackViewsFixture.h"
#include "tests/rack/views/WhenModal.h"

#include "rack/views/dialogs/Rack_NameCheck.h"
#include "rack/views/dialogs/Rack_Question.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

#include <optional>

namespace
{
class Rack_NameCheckGuiTest : public RackViewsFixture
{
protected:
    Rack_NameCheckGuiTest()
    {
        Rack_LookAndFeel::SetColourScheme (lookAndFeel);
        owner.setLookAndFeel (&lookAndFeel);
        owner.setBounds (0, 0, 1280, 800);
        owner.addToDesktop (0);
        owner.setVisible (true);
    }

    ~Rack_NameCheckGuiTest() override { owner.setLookAndFeel (nullptr); }

    Rack_LookAndFeel lookAndFeel;
    juce::Component owner;
    ModalWatchdog watchdog;
};
} // namespace

// Presets and snapshots share the check: a name that can be no plain path component is refused with the reason,
// one with characters no file name may hold is offered in its legal form, and a legal name passes at once.
TEST_F (Rack_NameCheckGuiTest, NamesThatAreNoPlainComponentAreRefusedAndOthersOfferedInTheirLegalForm)
{
    struct Case
    {
        const char* kind;
        const char* typed;
        const char* question; ///< empty: no question, the name passes
        const char* used;     ///< empty: nothing is used
    };
    const Case cases[] = {
        { "preset", "Fine", "", "Fine" },
        { "Snapshot", ".", "The Snapshot name \".\" is not valid: a name may not be \".\" or \"..\".", "" },
        { "Snapshot", "..", "The Snapshot name \"..\" is not valid: a name may not be \".\" or \"..\".", "" },
        { "preset", ".Hidden",
          "The preset name \".Hidden\" is not valid: \".Hidden\" begins with a dot, and such a name would be hidden.",
          "" },
        { "preset", "Long: Tail",
          "The preset name \"Long: Tail\" is not valid.  Would you like to use \"Long Tail\" instead?", "Long Tail" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        juce::String message;
        WhenModal<Rack_Question> question (
            [&message] (Rack_Question& asked)
            {
                message = testAccess (asked).GetMessageLabel().getText();
                testAccess (asked).GetButton (asked.GetNumButtons() - 1).triggerClick();
            });
        std::optional<juce::String> used;
        Rack_NameCheck::Check (owner, c.kind, c.typed, [&used] (const juce::String& name) { used = name; });

        if (juce::String (c.question).isEmpty())
        {
            pumpPendingMessages();
            EXPECT_FALSE (question.hasRun());
        }
        else
        {
            ASSERT_TRUE (question.hasRunAndClosed());
            EXPECT_EQ (message, c.question);
        }

        EXPECT_EQ (used.value_or ("(none)"), juce::String (c.used).isEmpty() ? "(none)" : c.used);
    }
}
