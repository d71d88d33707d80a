/*
 * Shows the mixer log in a text view that is created late. Lines arriving before then are not
 * copied here; GetLogView fetches what the log has kept, and from then on the watcher appends each
 * new line.
 */
#include "Rack_Settings_Logs.h"

#include "rack/client/Rack_MixerLog.h"
#include "ui/Ntwk_LogText.h"

// firstShowing is the last data member, so its callback finds lookAndFeel, mixerLog and logView
// already initialised.
Rack_Settings_Logs::Rack_Settings_Logs (Rack_MixerLog* mixerLogToShow)
    : mixerLog (mixerLogToShow)
    , lookAndFeel (std::make_unique<juce::LookAndFeel_V4>())
    , firstShowing (*this,
                    [this] (bool showing)
                    {
                        if (showing && logView == nullptr)
                            (void) GetLogView();
                    })
{
    if (mixerLog != nullptr)
        mixerLogWatcher = mixerLog->AddWatcher (
            [this] (const juce::String& line)
            {
                if (logView != nullptr)
                    Append (line);
            });
}

Rack_Settings_Logs::~Rack_Settings_Logs()
{
    if (mixerLog != nullptr)
        mixerLog->RemoveWatcher (mixerLogWatcher);

    logView.reset();
    lookAndFeel.reset();
}

Ntwk_LogText& Rack_Settings_Logs::GetLogView()
{
    if (logView == nullptr)
    {
        logView = std::make_unique<Ntwk_LogText>();
        logView->setLookAndFeel (lookAndFeel.get());
        addAndMakeVisible (*logView);
        // Earlier calls of resized found no view to place, so the new one gets its bounds here.
        resized();

        // The lines that came before the page first showed.
        if (mixerLog != nullptr)
            for (const auto& line : mixerLog->GetLines())
                Append (line);
    }

    return *logView;
}

void Rack_Settings_Logs::Append (const juce::String& line)
{
    // Once as many lines as the log keeps were added, the view shows the log's lines again: it never holds more
    // than twice them.
    if (++shownLines > Rack_MixerLog::kMostKept && mixerLog != nullptr)
    {
        // The new line is not inserted on this path, which relies on the log already holding it
        // when the watcher is called.
        shownLines = 0;
        logView->setText (mixerLog->GetLines().joinIntoString ("\n") + "\n", false);
        logView->moveCaretToEnd();
        return;
    }

    // The user may have put the caret elsewhere by clicking in the text.
    logView->moveCaretToEnd();
    logView->insertTextAtCaret (line + "\n");
}

void Rack_Settings_Logs::resized()
{
    if (logView != nullptr)
        logView->setBounds (20, 20, getWidth() - 40, getHeight() - 40);
}
