#pragma once

#include "rack/client/Rack_Client.h"
#include "rack/client/Rack_MIDI_Listener.h"
#include "rack/client/Rack_Session_Listener.h"
#include "rack/views/framework/Rack_Section.h"
#include "rack/views/widgets/Rack_Blink_Listener.h"

/** The status strip along the top or bottom of a rack window. From left to right it shows and changes the edit
    lock ("SAFE MODE" or "EDIT MODE"), the current snapshot (a click opens the snapshot page), the clock source
    with its lock state (a click opens a menu of sources), the tempo with the tap state (a click opens the tempo
    dialog), and the mixer server's three loads as bars. Without a server it shows "OFFLINE" only, and says why
    when the program's own engine cannot be reached: its network is off, or another program holds its port.
    Message thread only. */
class Rack_InfoSection : public Rack_Section,
                         public Rack_Session_Listener,
                         public Rack_Blink_Listener,
                         public Rack_MIDI_Listener
{
public:
    /** Left edges of the click zones and their widths. */
    static constexpr int editLockX = 0, editLockWidth = 152;
    static constexpr int snapshotX = 191, snapshotWidth = 392;
    static constexpr int clockX = 583, clockWidth = 240;
    static constexpr int tempoX = 823, tempoWidth = 200;
    static constexpr int loadsX = 1023, loadWidth = 130;
    static constexpr int edgeWidth = 6; ///< the line along the strip's edge to the window
    /** The width the layout table needs: a narrower strip draws the whole table scaled down to its width. */
    static constexpr int layoutWidth = 1413;

    explicit Rack_InfoSection (Rack_Document& document);
    ~Rack_InfoSection() override;

    /** The snapshot as shown: the title of the current snapshot's name within its folder, "[ HORMER CUE ]" as is,
        else "-". */
    static juce::String SnapshotText (const juce::String& currentSnapshot);

    /** Turns safe mode on at once, or off after the user confirms. */
    void ToggleEditMode();
    /** The menu of clock sources, while a unit is online and safe mode is off. */
    void ShowClockMenu();
    /** The clock sources as menu items: id = value + 1, the name in capitals, the current one ticked. */
    juce::PopupMenu BuildClockMenu() const;
    /** Reads a typed tempo (TempoText); false for text that is not a tempo the mixer takes. */
    static bool ParseTempo (const juce::String& text, float& tempo);
    /** The tempo dialog; cancelling puts back the tempo from before it, and a typed text that is no tempo is refused
        with a message, changing nothing. */
    void EditTempo();
    /** Takes the current snapshot's text anew and repaints. */
    void UpdateSnapshotText();
    /** What the strip shows without a server: why this program's own engine cannot be reached, when so; the port
        is that of the fixed local server. */
    static juce::String OfflineText (Rack_Client::EngineReach reach, int port);

    void MixerTreeChanged() override;
    void PathChanged (const juce::String& path, const juce::var& value) override;
    void preferenceChanged (int key) override;
    void clockSourceChanged() override { repaint(); }
    void clockLockedChanged() override { repaint(); }
    void tempoChanged() override { repaint(); }
    void deviceOnlineChanged (int) override { repaint(); }
    void connectionChanged() override { resized(); }
    void blinkTick() override;
    void tapStateChanged() override { repaint(); }

    /** The factor the table is drawn at: 1, or less for a strip narrower than the table. */
    float GetScale() const noexcept;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    bool IsSafeMode() const;
    bool IsAtTop() const;
    Rack_Client::EngineReach GetEngineReach() const;
    /** What a change of the zone at x repaints. */
    juce::Rectangle<int> GetZoneArea (int x, int width) const;
    juce::String ClockText() const;
    void DrawIcon (juce::Graphics& g, const juce::Drawable* drawable, int x, int size) const;
    void DrawLoad (juce::Graphics& g, const juce::String& label, int x, float load) const;
    /** A picker's arrow, caption and value, the zone starting at x. */
    void DrawPicker (juce::Graphics& g, int x, const juce::String& caption, const juce::String& value,
                     int valueWidth) const;

    juce::String snapshotText { "-" };
    float dspLoad = 0.0f, pgmLoad = 0.0f, memLoad = 0.0f;
    Rack_Client::EngineReach shownReach = Rack_Client::EngineReach::reachable; // as last painted while offline
    juce::String snapshotPath, dirtyPath, dspPath, pgmPath, memPath;

    JUCE_DECLARE_NON_COPYABLE (Rack_InfoSection)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    const juce::String& GetSnapshotText() const noexcept { return snapshotText; }
    float GetDSPLoad() const noexcept { return dspLoad; }
    float GetPGMLoad() const noexcept { return pgmLoad; }
    float GetMEMLoad() const noexcept { return memLoad; }
};
