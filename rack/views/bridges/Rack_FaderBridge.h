#pragma once

#include "rack/client/Rack_Path_Listener.h"
#include "rack/client/Rack_Session_Listener.h"
#include "rack/views/bridges/Rack_FaderBridge_OpenGL.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class Rack_Document;

/** A labelled fader bridge: a label row ("IN", "OUT"), a row of boxes with each strip's gain or fader level in
    dB, and below them the OpenGL bridge with the meters and fader caps. It shows the bank of its window or one
    fixed channel. */
class Rack_FaderBridge : public juce::Component, public Rack_Path_Listener, public Rack_Session_Listener
{
public:
    Rack_FaderBridge (Rack_Document& document, const juce::String& label);
    ~Rack_FaderBridge() override;

    /** Shows a fixed channel (-1: follow the bank) with its gain (isGain) or fader level. */
    void SetChannel (int fixedChannel, bool isGain);
    /** Shows gains (true) or fader levels. */
    void SetIsGain (bool isGain);

    /** The text of a value box: one decimal and " dB", or "-INF" below -143.9 dB. */
    static juce::String FormatLevel (float decibels);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void levelChanged (int channel, bool isGain) override;

    static constexpr int labelHeight = 25; ///< height of the label row and of a value box

    /** The box that shows the value of the strip at an index of the row. */
    juce::Rectangle<int> GetValueBox (int strip) const;

private:
    int GetStripCount() const;
    int GetFirstChannel() const;

    Rack_Document& document;
    int fixedChannel = -1;
    bool isGain = false;
    const juce::String label;
    std::unique_ptr<Rack_FaderBridge_OpenGL> openGLBridge;

    JUCE_DECLARE_NON_COPYABLE (Rack_FaderBridge)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    int GetFixedChannel() const noexcept { return fixedChannel; }
    bool IsGain() const noexcept { return isGain; }
    Rack_FaderBridge_OpenGL& GetOpenGLBridge() noexcept { return *openGLBridge; }
};
