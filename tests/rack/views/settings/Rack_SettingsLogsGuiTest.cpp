#include "tests/rack/RackTestAccess.h"
#include "rack/client/Rack_MixerLog.h"
#include "rack/views/settings/Rack_Settings_Logs.h"
#include "remote/network/Ntwk_LogView.h"
#include "ui/Ntwk_LogText.h"

#include <gtest/gtest.h>

// The log is on from the page's making; its text editor comes when the page first shows, whether the page or its
// window turns visible last, before any paint, and is kept. Painting the page off screen does not make it.
TEST (Rack_SettingsLogsGuiTest, TheLogPageMakesItsViewWhenFirstShownAndTurnsTheLogOnAtOnce)
{
    for (const bool pageShownLast : { false, true })
    {
        SCOPED_TRACE (pageShownLast ? "page shown last" : "window shown last");
        juce::Component window;
        window.setBounds (40, 40, 600, 400);
        Rack_Settings_Logs logs;
        EXPECT_TRUE (Ntwk_LogView::anyViewExists());
        logs.setBounds (window.getLocalBounds());
        window.addChildComponent (logs);
        logs.setVisible (! pageShownLast);
        window.addToDesktop (0);

        juce::Image image (juce::Image::ARGB, 600, 400, true);
        juce::Graphics g (image);
        logs.paintEntireComponent (g, false);
        EXPECT_FALSE (testAccess (logs).HasLogView()) << "made while not showing";

        window.setVisible (true);

        if (pageShownLast)
        {
            EXPECT_FALSE (testAccess (logs).HasLogView()) << "made while hidden";
            logs.setVisible (true);
        }

        ASSERT_TRUE (testAccess (logs).HasLogView());
        EXPECT_EQ (logs.getNumChildComponents(), 1);
        EXPECT_EQ (logs.GetLogView().getBounds(), juce::Rectangle<int> (20, 20, 560, 360));

        const auto* view = &logs.GetLogView();
        logs.setVisible (false);
        logs.setVisible (true);
        EXPECT_EQ (&logs.GetLogView(), view) << "kept";
        window.removeFromDesktop();
    }
}

// The page shows what the mixer sent to the rack's log: the lines that came before it first showed, then each new
// one at the end.
TEST (Rack_SettingsLogsGuiTest, ThePageShowsTheMixersLinesOldestFirst)
{
    Rack_MixerLog mixerLog;
    mixerLog.Add ("ERROR: Unable to save snapshot \"001 - A/002 - B\": cannot make the folder\n");
    Rack_Settings_Logs logs (&mixerLog);
    logs.setBounds (0, 0, 600, 400);
    EXPECT_EQ (logs.GetLogView().getText(),
               "ERROR: Unable to save snapshot \"001 - A/002 - B\": cannot make the folder\n");

    mixerLog.Add ("ERROR: Unable to recall snapshot \"001 - A/003 - C\": there is no such snapshot");
    EXPECT_EQ (logs.GetLogView().getText(),
               "ERROR: Unable to save snapshot \"001 - A/002 - B\": cannot make the folder\n"
               "ERROR: Unable to recall snapshot \"001 - A/003 - C\": there is no such snapshot\n");

    // However much a mixer sends, the log and the view hold the newest lines only, each of a bounded length.
    for (int i = 0; i < Rack_MixerLog::kMostKept + 10; ++i)
        mixerLog.Add ("line " + juce::String (i) + " " + juce::String::repeatedString ("x", 10000));

    ASSERT_EQ (mixerLog.GetLines().size(), Rack_MixerLog::kMostKept);
    EXPECT_TRUE (mixerLog.GetLines()[0].startsWith ("line 10 "));
    EXPECT_EQ (mixerLog.GetLines()[0].length(), Rack_MixerLog::kLongestLine + 3);
    const auto shown = juce::StringArray::fromLines (logs.GetLogView().getText().trimEnd());
    EXPECT_LE (shown.size(), 2 * Rack_MixerLog::kMostKept);
    EXPECT_TRUE (shown[shown.size() - 1].startsWith ("line " + juce::String (Rack_MixerLog::kMostKept + 9) + " "));
}
