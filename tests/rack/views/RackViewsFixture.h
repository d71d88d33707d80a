#pragma once

#include "MessagePump.h"
#include "ScopedScriptedPrompts.h"
#include "TempHome.h"

#include "rack/client/Rack_Client.h"
#include "rack/client/Rack_Editor.h"
#include "rack/client/Rack_Preferences.h"
#include "rack/client/Rack_Session.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/framework/Rack_Selection_Listener.h"
#include "rack/views/widgets/Rack_BlinkManager.h"
#include "rack/views/widgets/Rack_Images.h"

#include <gtest/gtest.h>

#include <memory>

/** The shared rack objects a window's document points at, without a window and without a server: a session of
    a chosen channel count (its client never started), the preferences, the blink clock and the picture cache. The
    rack's questions and dialogs show their windows; a test answers them through the script by turning that off. */
class RackViewsFixture : public ::testing::Test
{
protected:
    RackViewsFixture() { Rack_Images::CreateInstance(); }

    /** Sets the channel count and bank size; the channels listed become stereo pairs (left channels). */
    void setChannels (int numChannels, int bankSize, std::initializer_list<int> pairs = {})
    {
        session.SetNumChannels (numChannels);
        preferences.SetChannelsPerGroup (bankSize);

        for (const int left : pairs)
            session.SetStereo (left, true, false);
    }

    /** A document on the shared objects. */
    std::unique_ptr<Rack_Document> makeDocument()
    {
        auto document = std::make_unique<Rack_Document> (&session, &client, &preferences, &blinkManager);
        document->editor = &editor;
        return document;
    }

    TempHome home;
    ScopedScriptedPrompts prompts { true };
    Rack_Preferences preferences;
    Rack_Client client { &session, &preferences };
    Rack_Session session { client, &preferences };
    Rack_Editor editor { client, session };
    Rack_BlinkManager blinkManager;
};

/** Counts what a selection tells its listeners. */
class CountingSelectionListener : public Rack_Selection_Listener
{
public:
    void selectionChanged() override { ++selections; }
    void operationChanged() override { ++operations; }
    void overviewViewChanged() override { ++views; }
    void groupsChanged() override { ++groups; }
    void gainsViewChanged() override { ++gains; }

    int selections = 0, operations = 0, views = 0, groups = 0, gains = 0;
};
