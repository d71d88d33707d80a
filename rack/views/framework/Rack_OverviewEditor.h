#pragma once

class Rack_Session;

/** The overview's mouse gesture in progress in one window: what it does and the rectangle of cells it covers,
    from the cell where it began (the anchor) to the cell under the mouse now (the current cell). The overview
    layers and the channel navigator share it. Message thread only.
*/
class Rack_OverviewEditor
{
public:
    /** What a gesture does. */
    enum Mode
    {
        kModeNone = 0,
        kModeChannelDrag = 1,  ///< dragging a whole channel to another place (channel navigator)
        kModeInsertDrag = 2,   ///< dragging one insert to another slot
        kModeRemove = 3,       ///< selecting inserts to remove
        kModeCopySource = 4,   ///< picking the copy source
        kModePasteTargets = 5, ///< selecting paste targets
        kModePower = 6,        ///< selecting inserts to switch on or off
        kModeIsolate = 7,      ///< selecting channels to isolate
        kModeDelayGroup = 8    ///< selecting channels for a delay-compensation group
    };

    /** No gesture, on the session whose values a gesture edits (may be null). */
    explicit Rack_OverviewEditor (Rack_Session* session);
    virtual ~Rack_OverviewEditor() = default;

    int GetFirstChannel() const noexcept { return anchorChannel < currentChannel ? anchorChannel : currentChannel; }
    int GetLastChannel() const noexcept { return anchorChannel < currentChannel ? currentChannel : anchorChannel; }
    int GetFirstSlot() const noexcept { return anchorSlot < currentSlot ? anchorSlot : currentSlot; }
    int GetLastSlot() const noexcept { return anchorSlot < currentSlot ? currentSlot : anchorSlot; }

    /** Orders the anchor (first) and current (last) cell. A range over several channels keeps one row only:
        the row where the gesture began. */
    void Normalise();

    /** Whether a cell lies in the gesture's selection: the slots between anchor and current slot when both lie
        in one channel, else the anchor's row in every channel between the two. This is the selection the
        insert edits act on. */
    bool Contains (int channel, int slot) const noexcept;
    /** Whether a channel lies between the anchor and the current channel. */
    bool ContainsChannel (int channel) const noexcept
    {
        return channel >= GetFirstChannel() && channel <= GetLastChannel();
    }

    /** Whether a channel shows the move mark during a move: not while inserts are dragged, and while a channel is
        dragged only on the channel under the mouse. */
    bool ShowsMoveMark (int channel) const noexcept
    {
        return mode != kModeInsertDrag && (mode != kModeChannelDrag || channel == currentChannel);
    }

    /** Gives every channel of the range the opposite of the anchor channel's "Isolate" (sent to the server). */
    void ToggleIsolate();

    Rack_Session* const session;
    int mode = kModeNone;
    int anchorChannel = 0, anchorSlot = 0, anchorGroup = 0;
    int currentChannel = 0, currentSlot = 0, currentGroup = 0;
};
