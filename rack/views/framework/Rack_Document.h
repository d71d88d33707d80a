#pragma once

#include "rack/views/framework/Rack_CommandManager.h"
#include "rack/views/framework/Rack_Selection.h"
#include "rack/views/framework/Rack_OverviewEditor.h"

class Rack_ApplicationAccess;
class Rack_BlinkManager;
class Rack_Client;
class Rack_ContentBase;
class Rack_Editor;
class Rack_MixerPaths;
class Rack_Preferences;
class Rack_Presets;
class Rack_Session;
class Rack_Snapshots;

/** What one rack window hands to each of its sections: the shared rack objects (owned by the application base)
    and the window's own selection and command manager. The window holds it by value. */
class Rack_Document
{
public:
    /** Stores the shared objects (not owned) and makes the window's selection and command manager. */
    Rack_Document (Rack_Session* session, Rack_Client* client, Rack_Preferences* preferences,
                   Rack_BlinkManager* blinkManager);
    virtual ~Rack_Document() = default;

    /** The client's index of mixer paths. */
    Rack_MixerPaths& GetMixerPaths() const;

    Rack_Session* const session;
    Rack_Client* const client;
    Rack_Preferences* const preferences;
    Rack_BlinkManager* const blinkManager;

    Rack_Selection selection;
    /** The overview's gesture in progress in this window. */
    Rack_OverviewEditor overviewEditor;
    Rack_CommandManager commandManager;

    /** The rack's channel and insert edits (shared by every window), set by the window; may be null. */
    Rack_Editor* editor = nullptr;
    /** The rack's snapshots (shared by every window), set by the window; may be null. */
    Rack_Snapshots* snapshots = nullptr;

    /** The rack's presets model (shared by every window), set by the window; may be null. */
    Rack_Presets* presets = nullptr;
    /** The application that owns the window, set by the window; may be null. */
    Rack_ApplicationAccess* application = nullptr;

    /** The window's content, set once the window has made it. */
    Rack_ContentBase* content = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE (Rack_Document)
};
