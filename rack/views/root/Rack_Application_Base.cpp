/*
 * Starts, rebuilds and ends the rack's windows around one shared client, session and set of
 * preferences. Initialise loads the settings before it listens for changes; CreateWindows starts
 * the client and fills a map from display index to window, and later changes of preferences or
 * displays add, drop or rebuild its entries. The shutDown flag stops window work that arrives
 * late, and preferencesLoaded keeps a save from running before a load. Preferences, session and
 * viewport data share one properties file.
 */
#include "Rack_Application_Base.h"

#include "rack/views/plugins/PlugInsViewport.h"
#include "rack/views/root/Rack_HideApplication.h"
#include "rack/views/root/Rack_Message_RecreateWindows.h"
#include "rack/views/widgets/Rack_Images.h"

#include "platform/files/SettingsFile.h"
#include "platform/paths/Paths.h"

Rack_Application_Base::Rack_Application_Base()
{
    // The snapshots are constructed after the client and from it; the client and its MIDI part get
    // the pointer here, when both ends exist.
    client.SetSnapshotList (&snapshots);
    client.GetMIDI().SetSnapshots (&snapshots);
}

Rack_Application_Base::~Rack_Application_Base()
{
    // Runs while the members still exist; clearing the master reference then turns weak references
    // to this object null before its members go.
    Shutdown();
    masterReference.clear();
}

juce::PropertiesFile::Options Rack_Application_Base::GetPropertiesOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "QX Rack";
    options.filenameSuffix = "ini";
    options.folderName = "Brenmoor";
    options.osxLibrarySubFolder = "Preferences";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    // Zero has JUCE write the file as soon as a value changes, without a delay timer.
    options.millisecondsBeforeSaving = 0;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

std::unique_ptr<juce::PropertiesFile> Rack_Application_Base::OpenPropertiesFile()
{
    return SettingsFile::open (Paths::getSettingsFile ("QX Rack"), GetPropertiesOptions());
}

//==============================================================================
void Rack_Application_Base::Initialise (bool createWindows)
{
    // Loading comes before listening because preferenceChanged saves everything: a save halfway
    // through would write session data that has not been read yet.
    LoadPreferences();
    Rack_LookAndFeel::SetColourScheme (lookAndFeel);
    preferences.AddListener (static_cast<Rack_Preferences_Listener*> (this));
    Rack_Images::CreateInstance();

    if (createWindows)
        CreateWindows();

    automationServer.start();
}

void Rack_Application_Base::CreateWindows()
{
    client.Start (this);
    Rack_ShowApplication();

    if (! windows.empty())
    {
        // Highest display first, so the window of display 0 comes to the front last and ends on
        // top.
        for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        {
            it->second->setVisible (true);
            it->second->toFront (true);
        }

        return;
    }

    const int numDisplays = juce::Desktop::getInstance().getDisplays().displays.size();

    for (int index = 0; index < numDisplays; ++index)
        if (index == 0 || preferences.GetShowOnAllMonitors())
            CreateWindow (index);

    displayWatcher.Start();
}

void Rack_Application_Base::CreateWindow (int displayIndex)
{
    windows[displayIndex] =
        std::make_unique<Rack_Window> (displayIndex, this, &session, &client, &preferences, &blinkManager, lookAndFeel);
}

void Rack_Application_Base::DeleteWindows()
{
    displayWatcher.Stop();

    while (! windows.empty())
        windows.erase (std::prev (windows.end()));
}

void Rack_Application_Base::RecreateWindows()
{
    // Cleared first, so a request that arrives during the rebuild can post another one instead of
    // being dropped.
    recreatePosted = false;

    if (shutDown)
        return;

    DeleteWindows();
    CreateWindows();
}

void Rack_Application_Base::PostRecreateWindows()
{
    if (recreatePosted || shutDown)
        return;

    recreatePosted = true;
    (new Rack_Message_RecreateWindows (*this))->post();
}

void Rack_Application_Base::RefreshWindows()
{
    for (auto& [index, window] : windows)
    {
        window->repaint();
        window->GetDocument().selection.NotifySelectionChanged();
    }
}

void Rack_Application_Base::SavePreferences()
{
    // A rack that never read its preferences (a start that only ends, as a first `-quit`) would write defaults over
    // the user's.
    if (! preferencesLoaded)
        return;

    auto file = OpenPropertiesFile();
    preferences.Save (*file);
    session.SaveToProperties (*file);
    PlugInsViewport::saveSessionData (*file);
    file->saveIfNeeded();
}

void Rack_Application_Base::LoadPreferences()
{
    // Set even when there is no valid file, as on a first start, so that later saves may create
    // it.
    preferencesLoaded = true;
    auto file = OpenPropertiesFile();

    if (! file->isValidFile())
        return;

    preferences.Load (*file);
    session.LoadFromProperties (*file);
    PlugInsViewport::loadSessionData (*file);
}

void Rack_Application_Base::Shutdown()
{
    if (shutDown)
        return;

    // Set before the rest, so a posted recreation or a preference change during the shutdown opens
    // no window; SavePreferences does not test it and still runs.
    shutDown = true;
    SavePreferences();
    automationServer.stop();
    displayWatcher.Stop();

    // The windows go before the connection: its end tells whatever still waits for the mixer's answer that none
    // comes, and a window still there would open a question about it that outlives the rack.
    while (! windows.empty())
        windows.erase (windows.begin());

    client.Stop();
}

void Rack_Application_Base::preferenceChanged (int key)
{
    // Only a rack that shows its windows gains or loses those of the further displays.
    if (key == Rack_Preferences::kShowOnAllMonitors && ! shutDown && ! windows.empty())
    {
        const bool showAll = preferences.GetShowOnAllMonitors();
        const int numDisplays = juce::Desktop::getInstance().getDisplays().displays.size();

        // Display 0 keeps its window either way. With three displays, switching on creates or
        // shows 1 and 2, switching off erases both.
        for (int index = 1; index < numDisplays; ++index)
        {
            if (auto* window = GetWindow (index))
            {
                if (showAll)
                {
                    window->setVisible (true);
                    window->toFront (true);
                }
                else
                {
                    windows.erase (index);
                }
            }
            else if (showAll)
            {
                CreateWindow (index);
            }
        }
    }

    SavePreferences();
}

Rack_Window* Rack_Application_Base::GetWindow (int displayIndex) const
{
    const auto found = windows.find (displayIndex);
    return found != windows.end() ? found->second.get() : nullptr;
}
