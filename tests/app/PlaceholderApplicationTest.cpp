/*
 * Checks how a command line is cut into words and when a "-test" line is carried out. The second
 * test drives a simulated mixer, first without a server and then with one running, and reads the
 * outcome from the simulation's call log and from a report file.
 */
#include "tests/mixer/EngineTestFixture.h"

#include "app/PlaceholderApplication.h"

TEST (PlaceholderApplicationCommandLine, QuotedStretchesStayOneWord)
{
    // Blanks, the tab and the final newline all separate words, while the quote marks stay part of
    // the word they enclose.
    EXPECT_EQ (PlaceholderApplication::splitCommandLine ("-test  GetParams\t\"/tmp/my report.txt\"\n"),
               juce::StringArray ("-test", "GetParams", "\"/tmp/my report.txt\""));
    EXPECT_EQ (PlaceholderApplication::splitCommandLine ("-test GetParams '/a b'"),
               juce::StringArray ("-test", "GetParams", "'/a b'"));
}

class PlaceholderApplicationTest : public EngineTest
{
};

TEST_F (PlaceholderApplicationTest, TestCommandLinesReachTheInterpreterOfTheRunningMixer)
{
    EXPECT_FALSE (PlaceholderApplication::handleCommandLine ("-test SetLEDMode 2")) << "before the mixer server";

    setUnits ({ makeUnit (32768, kTalvern) });
    start();
    // Emptied after start(), so the isEmpty() check below speaks only of the refused lines.
    Vexa2Simulation::clearCallLog();

    // A lone "-test", or "-test" anywhere but first, does not reach the interpreter.
    for (const auto* line : { "-test", "", "SetLEDMode 2 -test", "-quit -test SetLEDMode 2" })
        EXPECT_FALSE (PlaceholderApplication::handleCommandLine (line)) << line;

    EXPECT_TRUE (Vexa2Simulation::getCallLog().isEmpty());

    EXPECT_TRUE (PlaceholderApplication::handleCommandLine ("-TEST setledmode 3"));
    EXPECT_TRUE (Vexa2Simulation::getCallLog().contains ("SetDeviceParam(32768, 29, 3)"));

    const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("my report.txt");
    // The quotes keep the blank in the file name from splitting the path.
    EXPECT_TRUE (PlaceholderApplication::handleCommandLine ("-test GetParams \"" + file.getFullPathName() + "\""));
    EXPECT_TRUE (file.loadFileAsString().startsWith ("gain1 "));
}
