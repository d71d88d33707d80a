#pragma once

#include "rack/client/Rack_Path_Listener.h"
#include "rack/client/Rack_Session_Listener.h"
#include "rack/views/framework/Rack_Selection_Listener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class Rack_Document;
class Rack_MeterBridge_OpenGL;

/** A strip of channels in the navigation bar.

    The group navigator shows every strip of the mixer in one row, with live meters and the displayed bank
    marked; a click or drag moves the bank and shows the overview. The channel navigator shows the strips of the
    displayed bank with the selected channel marked; a click selects a channel, and on the overview page with an
    operation pending it moves, copies, pastes and isolates whole channels by click and drag. Both move through
    channels, banks and pages with the arrow keys. Message thread only.
*/
class Rack_Overview_Navigator : public juce::Component,
                                public Rack_Selection_Listener,
                                public Rack_Path_Listener,
                                public Rack_Session_Listener,
                                private juce::Timer
{
public:
    /** The group navigator (isGroup) or the channel navigator of a window. */
    Rack_Overview_Navigator (Rack_Document& document, bool isGroup);
    ~Rack_Overview_Navigator() override;

    /** The number of columns: every strip (group navigator) or the bank's strips. */
    int GetNumColumns() const;
    /** The channel of the strip under x (a pair's left channel); -1 without channels. */
    int GetChannelAtX (float x) const;
    /** Whether a channel shows as isolated, the isolate gesture in progress included. */
    bool GetIsolatePreview (int channel) const;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType) override { repaint(); }
    void focusLost (FocusChangeType) override { repaint(); }

    void selectionChanged() override;
    void operationChanged() override { repaint(); }
    void MixerTreeChanged() override;
    void PathsChanged (const std::map<juce::String, juce::var>&) override {}
    void channelNameChanged (int channel) override;
    void stereoChanged (int channel) override;
    void isolateChanged (int channel) override;

    /** Repaints (and rebuilds the meters) 20 ms after the last change of a burst; nothing while hidden. */
    void RepaintSoon();

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void timerCallback() override;
    int GetColumnAtX (float x) const;
    int NextStrip (int channel) const;
    void ScrollOrSelect (float x, bool drag);
    /** Sets the bank with the pending operation locked, so that the bank change does not end it. */
    void SetBankLocked (int bankStart);
    void CopyStep();
    void Invoke (int commandID);
    void RepaintBar();
    void PaintChannels (juce::Graphics& g);
    void PaintGroups (juce::Graphics& g);
    bool IsOperationPending();

    Rack_Document& document;
    const bool isGroup;
    int dragStartColumn = 0, dragStartBank = 0;
    int lastBankStart = -1;
    bool doubleClicked = false;
    std::unique_ptr<Rack_MeterBridge_OpenGL> meterBridge;

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The meter bridge of the group navigator, else null. */
    Rack_MeterBridge_OpenGL* GetMeterBridge() const noexcept { return meterBridge.get(); }
};
