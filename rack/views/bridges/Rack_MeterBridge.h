#pragma once

#include "rack/views/bridges/Rack_Meter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class Rack_Document;

/** The base of every meter bridge: a row of meters, one per mono strip and two per stereo strip, in strips of
    equal width. It shows the bank selected in its window, one fixed channel, or every strip of the session.
    Meters are made when the row grows and only hidden when it shrinks. Its lock guards the meter list and the
    meters' drawing geometry, which an OpenGL render thread reads. Mouse events pass through it.
*/
class Rack_MeterBridge : public juce::Component
{
public:
    /** The meter area of a strip: left edge, width, and the width of each meter of a stereo strip. */
    struct MeterBounds
    {
        int left = 0, right = 0, width = 0, stereoMeterWidth = 0;
    };

    Rack_MeterBridge (Rack_Document& document, bool showAll);
    ~Rack_MeterBridge() override;

    /** Assigns the meters to the strips shown now, making meters as needed and hiding the rest. */
    void CreateMeters (bool meterPair);
    /** Shows a fixed channel (-1: follow the bank), then assigns the meters and lays them out. */
    void SetBankStart (int fixedChannel, bool meterPair);

    bool GetMeterPair() const noexcept { return meterPair; }
    int GetFirstChannel() const;
    int GetStripCount() const;
    float GetStripWidth() const;
    /** The meter area of a strip starting at x with width w: 4 pixels in from each side, at most 30 wide and
        centred. */
    static MeterBounds GetMeterBounds (float x, float w);

    /** Whether the meters are drawn by OpenGL (their bridge draws them). */
    virtual bool IsOpenGL() const { return false; }

    bool hitTest (int, int) override { return false; }
    void resized() override;

    /** Height in pixels of the peak marker handed to every meter. */
    float peakHeight = 1.0f;

protected:
    Rack_Document& document;
    mutable juce::CriticalSection lock;
    int fixedChannel = -1;
    bool meterPair = false;
    const bool showAll;
    std::vector<std::unique_ptr<Rack_Meter>> meters;
    std::vector<bool> assigned; ///< the meters in use, as the render thread sees them

private:
    JUCE_DECLARE_NON_COPYABLE (Rack_MeterBridge)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The meters, in strip order (read under the lock off the message thread). */
    const std::vector<std::unique_ptr<Rack_Meter>>& GetMeters() const noexcept { return meters; }
};
