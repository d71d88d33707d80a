#include "tests/platform/PlatformTestAccess.h"
#include "platform/desktop/DesktopEntry.h"
#include "platform/desktop/VexaAppLoginItem.h"
#include "platform/paths/Paths.h"

#include "TempHome.h"
#include "TestPrinters.h"

#include <gtest/gtest.h>

TEST (DesktopEntryTest, ExecArgumentsSurviveQuoting)
{
    const juce::StringArray arguments = { "/opt/Fluxon Tools/Gaugewell & Control Panel",
                                          "plain",
                                          "quote\" back\\slash `tick` $HOME",
                                          "100%",
                                          "",
                                          juce::String::fromUTF8 ("K\xc3\xa4nal\ttab\nline"),
                                          "ends in a vertical tab\v" };

    juce::String exec;

    for (const auto& argument : arguments)
        exec << (exec.isEmpty() ? "" : " ") << DesktopEntry::quoteExecArgument (argument);

    const auto entry = DesktopEntry::parse ("[Desktop Entry]\nExec=" + exec + "\n");
    EXPECT_EQ (entry.getExecArguments(), arguments) << exec;

    // A bare path with reserved characters would have split or run a shell operator: it is quoted.
    EXPECT_EQ (DesktopEntry::quoteExecArgument ("/a b&c"), "\"/a b&c\"");
    EXPECT_EQ (DesktopEntry::quoteExecArgument ("/usr/bin/korvala"), "/usr/bin/korvala");
}

TEST (DesktopEntryTest, ReadsTheMainGroupOnly)
{
    const auto entry = DesktopEntry::parse ("# comment\n"
                                            "[Desktop Entry]\n"
                                            "Name=Gauge\\swell\n"
                                            "Name[de]=Anzeige\n"
                                            "Exec=gaugewell --open %F %% \"%u\"\n"
                                            "Exec=second\n"
                                            "[Desktop Action New]\n"
                                            "Icon=elsewhere\n");

    EXPECT_EQ (entry.getValue ("Name"), "Gauge well");
    EXPECT_EQ (entry.getValue ("Name[de]"), "Anzeige");
    EXPECT_EQ (entry.getValue ("Icon"), "");
    EXPECT_EQ (entry.getExecArguments(), juce::StringArray ({ "gaugewell", "--open", "%" }));

    EXPECT_TRUE (DesktopEntry::parse ("[Desktop Entry]\nExec=\"open quote\n").getExecArguments().isEmpty());
    EXPECT_TRUE (DesktopEntry::parse ("Exec=outside the group\n").getExecArguments().isEmpty());
}

// A file written by anything else may hold malformed UTF-8 (an overlong sequence, a lone continuation byte) and a
// byte-order mark: each malformed byte reads as U+FFFD, and the parse touches nothing past the text.
TEST (DesktopEntryTest, AFileOfMalformedUtf8ReadsAsReplacementCharacters)
{
    const TempHome home;
    const auto file = Paths::getAutostartFolder().getChildFile ("malformed.desktop");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    const char bytes[] = "\xef\xbb\xbf[Desktop Entry]\nName=T\xc1\x9cx\nExec=tool\xf3\xba\x87\x9a\xc1\x9c c\n";
    ASSERT_TRUE (file.replaceWithData (bytes, sizeof (bytes) - 1));

    const auto entry = DesktopEntry::read (file);
    EXPECT_EQ (entry.getValue ("Name"), juce::String::fromUTF8 ("T\xef\xbf\xbd\xef\xbf\xbdx"));
    EXPECT_EQ (entry.getExecArguments(),
               juce::StringArray (juce::String::fromUTF8 ("tool\xf3\xba\x87\x9a\xef\xbf\xbd\xef\xbf\xbd"), "c"));
}

class LoginItemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (program.getParentDirectory().createDirectory());
        ASSERT_TRUE (program.replaceWithText ("#!/bin/sh\n"));
        VexaAppLoginItem::TestAccess::setExecutableForTesting (program);
    }

    void TearDown() override { VexaAppLoginItem::TestAccess::setExecutableForTesting ({}); }

    juce::File autostart() const { return Paths::getAutostartFolder(); }

    TempHome temp;
    juce::File program = temp.getHome().getChildFile ("Fluxon Apps/Korvala & Co");
};

TEST_F (LoginItemTest, AddsAnEntryThatStartsTheProgram)
{
    VexaAppLoginItem::addLoginItem();

    const auto file = VexaAppLoginItem::getEntryFile();
    EXPECT_EQ (file.getParentDirectory(), temp.getHome().getChildFile (".config/autostart"));

    const auto entry = DesktopEntry::read (file);
    EXPECT_FALSE (file.loadFileAsString().containsChar ('\r'));
    EXPECT_EQ (entry.getValue ("Type"), "Application");
    EXPECT_EQ (entry.getValue ("Icon"), "com.brenmoor.korvala") << "the installed icon's name";
    EXPECT_EQ (entry.getExecArguments(), juce::StringArray (program.getFullPathName()));

    // Adding again keeps one entry.
    VexaAppLoginItem::addLoginItem();
    EXPECT_EQ (autostart().getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST_F (LoginItemTest, OneEntryWhateverTheExecutableIsCalledAndEitherRemovesIt)
{
    // The program built (Korvala) and installed (korvala): each writes the same entry, and each removes the other's.
    const auto built = temp.getHome().getChildFile ("build/app/Korvala");
    const auto installed = temp.getHome().getChildFile ("usr/bin/korvala");

    for (const auto& [adder, remover] : { std::pair (built, installed), std::pair (installed, built) })
    {
        VexaAppLoginItem::TestAccess::setExecutableForTesting (adder);
        VexaAppLoginItem::addLoginItem();
        const auto entry = VexaAppLoginItem::getEntryFile();
        EXPECT_EQ (entry.getFileName(), "com.brenmoor.korvala.desktop");
        EXPECT_EQ (DesktopEntry::read (entry).getValue ("Name"), "Korvala");
        EXPECT_EQ (DesktopEntry::read (entry).getExecArguments(), juce::StringArray (adder.getFullPathName()));

        VexaAppLoginItem::TestAccess::setExecutableForTesting (remover);
        VexaAppLoginItem::removeLoginItem();
        EXPECT_EQ (autostart().getNumberOfChildFiles (juce::File::findFiles), 0) << adder.getFullPathName();
    }

    // The entries earlier versions named after the executable go when one is added or removed, by either.
    const auto writeEarlier = [this, &built, &installed]
    {
        ASSERT_TRUE (autostart()
                         .getChildFile ("Korvala.desktop")
                         .replaceWithText ("[Desktop Entry]\nExec=" + built.getFullPathName() + "\n"));
        ASSERT_TRUE (autostart()
                         .getChildFile ("korvala.desktop")
                         .replaceWithText ("[Desktop Entry]\nExec=" + installed.getFullPathName() + "\n"));
    };

    writeEarlier();
    VexaAppLoginItem::addLoginItem();
    EXPECT_EQ (autostart().findChildFiles (juce::File::findFiles, false),
               juce::Array<juce::File> (VexaAppLoginItem::getEntryFile()));

    writeEarlier();
    VexaAppLoginItem::removeLoginItem();
    EXPECT_EQ (autostart().getNumberOfChildFiles (juce::File::findFiles), 0);
}

// Only the entries the program wrote go: its own, and those earlier versions named after the executable they start
// with nothing more. An entry the user wrote that starts the program (through a link, with "-silent") is the user's.
TEST_F (LoginItemTest, RemovesOnlyTheEntriesTheProgramWrote)
{
    const auto link = temp.getHome().getChildFile ("korvala-link");
    const auto renamed = temp.getHome().getChildFile ("Korvala-7");
    ASSERT_TRUE (program.createSymbolicLink (link, true));
    ASSERT_TRUE (program.createSymbolicLink (renamed, true));
    const auto write = [this] (const juce::String& name, const juce::String& exec)
    { ASSERT_TRUE (autostart().getChildFile (name).replaceWithText ("[Desktop Entry]\nExec=" + exec + "\n")); };
    const auto quoted = DesktopEntry::quoteExecArgument (program.getFullPathName());

    for (const auto adding : { true, false })
    {
        SCOPED_TRACE (adding ? "add" : "remove");
        ASSERT_TRUE (VexaAppLoginItem::addLoginItem());
        write ("my-mixer.desktop", quoted + " -silent");
        write ("linked.desktop", DesktopEntry::quoteExecArgument (link.getFullPathName()));
        write ("other.desktop", "/usr/bin/other-program");
        write ("Korvala & Co.desktop.bak.desktop", "korvala");
        // Named as earlier versions named theirs, but another program's, or with an argument no version wrote.
        write ("korvala.desktop", "/usr/bin/korvala-viewer");
        write ("Korvala.desktop", "/opt/Korvala -silent");
        // What an earlier version wrote when the program was started under another name.
        write ("Korvala-7.desktop", renamed.getFullPathName());

        juce::Array<juce::File> removed;
        ASSERT_TRUE (adding ? VexaAppLoginItem::addLoginItem() : VexaAppLoginItem::removeLoginItem (&removed));

        EXPECT_EQ (VexaAppLoginItem::getEntryFile().exists(), adding);
        EXPECT_FALSE (autostart().getChildFile ("Korvala-7.desktop").exists());

        for (const auto* kept : { "my-mixer.desktop", "linked.desktop", "other.desktop",
                                  "Korvala & Co.desktop.bak.desktop", "korvala.desktop", "Korvala.desktop" })
            EXPECT_TRUE (autostart().getChildFile (kept).exists()) << kept;

        EXPECT_EQ (removed.size(), adding ? 0 : 2);

        EXPECT_TRUE (program.existsAsFile());
        ASSERT_TRUE (autostart().deleteRecursively());
    }

    // With no autostart folder at all, removing does nothing; where a file stands in its place, adding fails.
    EXPECT_TRUE (VexaAppLoginItem::removeLoginItem());
    EXPECT_FALSE (autostart().exists());
    ASSERT_TRUE (autostart().replaceWithText ("not a folder"));
    EXPECT_FALSE (VexaAppLoginItem::addLoginItem());
}
