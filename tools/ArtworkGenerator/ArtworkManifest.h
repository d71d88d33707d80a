/*
 * Builds a constant table that says, picture by picture, what to draw and how large. Kind picks
 * the drawing, and the variant integer has a meaning only together with that Kind, often as a
 * value from one of the plain enums here. The helpers in detail expand a short row into a full
 * Entry and work out the image size from the frame size and count, so a row states each measure
 * once. entries() gathers the rows on its first call and hands out the same read-only vector from
 * then on.
 */
#pragma once

#include <vector>

/** What the artwork generator draws: one entry per embedded picture. The file names are the names the
    program loads them by (juce::Filmstrip::fromArtwork, ArtworkResources::find), so they stay stable.
    Strips hold their frames top to bottom. Header-only, so the tests read the same table. */
namespace ArtworkManifest
{
/** How an entry is drawn; the variant and legend refine it. */
enum class Kind
{
    texture,    // tiled background texture
    titleBar,   // window title-bar strip
    barSlider,  // variant 0 background, 1 fill
    // The on flag sits in the lowest bit here, unlike the kinds below that start from the state.
    // Pressed and on is 2 x 2 + 1 = 5, while over and off is 1 x 2 + 0 = 2.
    textButton, // variant: bit 0 on, bits 1-2 state (0 normal, 1 over, 2 pressed)
    scrollTrack,
    scrollThumb, // variant: state
    // The down arrow while pressed is 2 + 3 x 1 = 5, the highest variant in use.
    scrollArrow, // variant: state + 3 x direction (0 up, 1 down)
    groupHeader,
    // Ticked with the mouse over is 1 + 3 x 1 = 4; the unticked pictures take 0 to 2 and the
    // ticked ones 3 to 5.
    tickBox,    // variant: state + 3 x ticked
    comboArrow, // variant 1 pressed
    bezel,
    // Three states for each of three types fill 0 to 8 without gaps: a pressed close button is 2 +
    // 3 x 2 = 8.
    titleButton,  // variant: state + 3 x type (0 minimise, 1 maximise, 2 close)
    // The same variants appear at 11 x 5 and again at 7 x 5, so the variant gives the colour and
    // the Entry gives the size.
    meterSegment, // variant 0 green, 1 amber, 2 unlit
    meterClip,    // variant 1 lit
    needleMeter,
    // Variant 0 is the 28 x 52 cap of the main fader and 1 the 27 x 41 cap of the send fader;
    // faderTrack uses the same numbering.
    faderCap,
    faderTrack,
    // The style does not fix the number of positions. The gain and monitor rows have 61 frames,
    // the pan and send level rows 33, so take the count from the Entry.
    knob,         // variant: KnobStyle
    // The order is not on x 2 + pressed: frames 0 and 1 are off and off pressed, but on pressed is
    // frame 2 and on at rest is frame 3. In a 34 x 31 button the resting on picture therefore
    // starts at y = 3 x 31 = 93.
    button,       // four frames: off, off pressed, on pressed, on; variant: LampColour
    enableButton, // four small frames with a lamp
    // The pressed picture comes first, so a plate at rest shows frame 1; in a 69 x 20 plate that
    // frame starts at y = 20.
    plate,        // two frames: pressed, normal; variant: arrow on the left (1) or none (0)
    // The variant is a LampColour, as for button. The rows have 12 frames of 37 x 31, which makes
    // an image 372 high.
    animation,    // frames of a pulsing lamp behind the legend
    rocker,       // two frames: post, pre
    scaleTick,
    panel,         // window and strip backgrounds; variant: PanelStyle
    // The middle part of a selected tab is 1 + 3 x 1 = 4. The parts run left, middle, right here,
    // an order StripScrollPart does not share.
    tab,           // variant: part (0 left, 1 middle, 2 right) + 3 x selected
    moveIndicator, // variant 1 down
    linkButton,    // two frames: unlinked, linked
    separator,
    stripScroll, // variant: StripScrollPart
    // isSvg() tests for this kind alone, so another kind drawn as SVG would have to be added there
    // too.
    rackIcon,    // SVG text; variant: RackIcon
    rackFrames,  // nine-slice frames; variant: RackFrameSet
    rackTexture, // small rack bitmaps; variant: RackTexture
    programIcon, // the program's icon on the desktop, drawn at each size it is installed in
};

// Values of Entry::variant when the kind is Kind::knob. The enum is unscoped so that a table row
// can pass a name where an int is expected; the names then share the namespace with the other
// enums here, hence the prefixes.
enum KnobStyle
{
    knobGain,
    knobGainSelected,
    knobGainCustom,
    knobGainCustomSelected,
    knobPan,
    knobSendLevel,
    knobMonitor,
    knobMonitorMuted
};

// Variant for Kind::button and Kind::animation. The numbers overlap with the other enums: lampBlue
// and knobPan are both 4, so a variant must never be read without its kind.
enum LampColour
{
    lampAmber,
    lampRed,
    lampYellow,
    lampGreen,
    lampBlue
};

// Variant for Kind::panel. The style selects the look and not the size: panelEmptySlot and
// panelInputStrip are both drawn at 75 x 809.
enum PanelStyle
{
    panelMain,
    panelEmptySlot,
    panelEdgeLeft,
    panelEdgeRight,
    panelEdgeBottom,
    panelMainStrip,
    panelInputStrip,
    panelMasterType0,
    panelMasterType1,
    // There is no type 2 in the list, so this value is 9. Adding the type number to
    // panelMasterType0, which is 7, would give 10 and miss it; use the names.
    panelMasterType3
};

// Variant for Kind::stripScroll. The horizontal track and thumb are each split into left, right
// and middle pieces, in that order, while the vertical track and thumb are one picture each.
enum StripScrollPart
{
    htrackLeft,
    htrackRight,
    htrackMiddle,
    hthumbLeft,
    hthumbRight,
    hthumbMiddle,
    vtrack,
    vthumb,
    arrowLeft,
    arrowRight,
    arrowUp,
    arrowDown
};

// Variant for Kind::rackIcon, passed through rackSvg(), whose parameter type rejects a plain int
// or a name from another enum. Each icon has one row in entries(), where the rows follow a
// different order, so an enum value is not an index into the table.
enum RackIcon
{
    iconNext,
    iconPrevious,
    iconTriangleLeft,
    iconTriangleRight,
    iconRemove,
    iconListItem,
    iconFolder,
    iconNavSettings,
    iconNavChannel,
    iconNavDelayGroups,
    iconNavGains,
    iconNavInserts,
    iconNavSnapshots,
    iconLock,
    iconOperationGreen,
    iconOperationRed,
    iconPowerOff,
    iconPowerOffGlyph,
    iconPowerOn,
    iconPowerOnGlyph,
    iconArrowDown,
    iconArrowLeft,
    iconArrowRight,
    iconArrowUp,
    iconEmblem
};

// Variant for Kind::rackFrames. The number in a name matches the frame count of its row, but the
// value does not: frames16 is 0 and frames9 is 3. frames6 and frames6Alt have the same size and
// count, so the variant alone tells them apart.
enum RackFrameSet
{
    frames16,
    frames6,
    frames2,
    frames9,
    frames6Alt
};

// Variant for Kind::rackTexture. Size cannot stand in for it: textureMeterDot and texturePng6x6
// are both 6 x 6. A change to a size in a name here does nothing to the picture, whose size comes
// from its row.
enum RackTexture
{
    textureFaderCap,
    textureMeterBar,
    textureMeterDot,
    textureScrollThumb,
    textureScrollTrack,
    texturePng8x10,
    texturePng80x320,
    texturePng6x6,
    texturePng28x19
};

// One row of the table. It is an aggregate filled by position in the detail helpers, so a field
// added or moved here must be matched in each of their return statements. The text pointers are
// borrowed and must outlive the table, which the string literals in entries() do.
struct Entry
{
    const char* name;   // file name, unique across resources/
    const char* folder; // "artwork" (mixer window) or "rack"
    Kind kind;
    // Meaning depends on kind: a plain number, a state combined with a type, or a value from one
    // of the enums above. Kinds with a single look use 0.
    int variant;
    // May contain a line break for a legend on two lines, as in "LOW\nCUT". The helpers put in an
    // empty string and not a null pointer when a row has no legend.
    const char* legend; // text drawn into the picture, "" for none
    // Covers the whole image with its frames stacked, so for a strip the height is frameHeight x
    // frames and the width is that of one frame.
    float width;        // image size; an SVG's view box may be fractional
    float height;
    // Whole pixels even where width is fractional: for an SVG this is the width cut down to an
    // integer.
    int frameWidth; // one frame; frames lie top to bottom
    int frameHeight;
    int frames;

    bool isSvg() const noexcept { return kind == Kind::rackIcon; }
};

namespace detail
{
// Makes a picture with one frame, so the frame size equals the image size. The folder is fixed to
// "artwork", which is why rack and desktop pictures have helpers of their own.
inline Entry single (const char* name, Kind kind, int variant, int w, int h, const char* legend = "")
{
    // The casts are required, because narrowing an int variable to float inside braces does not
    // compile.
    return { name, "artwork", kind, variant, legend, (float) w, (float) h, w, h, 1 };
}

// Takes the size of one frame, not of the image, and multiplies the height by the frame count. The
// needle meter with 66 frames of 141 x 70 becomes an image of 141 x 4620, and frame n starts at y
// = n x 70.
inline Entry strip (const char* name, Kind kind, int variant, int fw, int fh, int frames, const char* legend = "")
{
    return { name, "artwork", kind, variant, legend, (float) fw, (float) (fh * frames), fw, fh, frames };
}

// Does for the rack folder what strip() does for artwork, without a legend. Single bitmaps come
// through here too with a count of 1, which leaves the image height equal to the frame height.
inline Entry rackPng (const char* name, Kind kind, int variant, int fw, int fh, int frames)
{
    return { name, "rack", kind, variant, "", (float) fw, (float) (fh * frames), fw, fh, frames };
}

// The default of 70 x 70 suits most icons; a row passes a size when its view box differs, such as
// 42 x 42 for the triangles.
inline Entry rackSvg (const char* name, RackIcon icon, float w = 70.0f, float h = 70.0f)
{
    // The casts drop the fraction and do not round: a 63.375 x 63.5 view box keeps those values in
    // width and height but gets a frame of 63 x 63.
    return { name, "rack", Kind::rackIcon, icon, "", w, h, (int) w, (int) h, 1 };
}

// Makes a square picture in a third folder, "desktop". The same drawing is listed once per size,
// so a new installed size needs a row of its own with a new file name.
inline Entry programIcon (const char* name, int side)
{
    return { name, "desktop", Kind::programIcon, 0, "", (float) side, (float) side, side, side, 1 };
}
} // namespace detail

/** Every picture, in the order of the contact sheet. */
inline const std::vector<Entry>& entries()
{
    using namespace detail;
    // Built on the first call, which C++ makes safe when threads race for it, and therefore ready
    // even for code that runs during static initialisation. Because the function is inline, the
    // files that include this header share one table. Row order sets the order of the pictures, so
    // a new row belongs in its group.
    static const std::vector<Entry> all {
        // Look-and-feel of the mixer window and its dialogs
        single ("background_texture.png", Kind::texture, 0, 512, 512),
        single ("title_bar.png", Kind::titleBar, 0, 512, 23),
        single ("bar_slider_background.png", Kind::barSlider, 0, 253, 13),
        single ("bar_slider_fill.png", Kind::barSlider, 1, 253, 13),
        single ("text_button_normal_off.png", Kind::textButton, 0, 118, 34),
        single ("text_button_normal_on.png", Kind::textButton, 1, 118, 34),
        single ("text_button_over_off.png", Kind::textButton, 2, 118, 34),
        single ("text_button_over_on.png", Kind::textButton, 3, 118, 34),
        single ("text_button_pressed_off.png", Kind::textButton, 4, 118, 34),
        single ("text_button_pressed_on.png", Kind::textButton, 5, 118, 34),
        single ("scrollbar_track.png", Kind::scrollTrack, 0, 24, 24),
        single ("scrollbar_thumb_normal.png", Kind::scrollThumb, 0, 24, 82),
        single ("scrollbar_thumb_over.png", Kind::scrollThumb, 1, 24, 82),
        single ("scrollbar_thumb_pressed.png", Kind::scrollThumb, 2, 24, 82),
        single ("scrollbar_up_normal.png", Kind::scrollArrow, 0, 24, 22),
        single ("scrollbar_up_over.png", Kind::scrollArrow, 1, 24, 22),
        single ("scrollbar_up_pressed.png", Kind::scrollArrow, 2, 24, 22),
        single ("scrollbar_down_normal.png", Kind::scrollArrow, 3, 24, 22),
        single ("scrollbar_down_over.png", Kind::scrollArrow, 4, 24, 22),
        single ("scrollbar_down_pressed.png", Kind::scrollArrow, 5, 24, 22),
        single ("group_header.png", Kind::groupHeader, 0, 24, 13),
        single ("tick_box_unticked_normal.png", Kind::tickBox, 0, 24, 24),
        single ("tick_box_unticked_over.png", Kind::tickBox, 1, 24, 24),
        single ("tick_box_unticked_pressed.png", Kind::tickBox, 2, 24, 24),
        single ("tick_box_ticked_normal.png", Kind::tickBox, 3, 24, 24),
        single ("tick_box_ticked_over.png", Kind::tickBox, 4, 24, 24),
        single ("tick_box_ticked_pressed.png", Kind::tickBox, 5, 24, 24),
        single ("combo_arrow_normal.png", Kind::comboArrow, 0, 20, 34),
        single ("combo_arrow_pressed.png", Kind::comboArrow, 1, 20, 34),
        single ("bezel.png", Kind::bezel, 0, 94, 32),
        single ("title_minimise_normal.png", Kind::titleButton, 0, 22, 22),
        single ("title_minimise_over.png", Kind::titleButton, 1, 22, 22),
        single ("title_minimise_pressed.png", Kind::titleButton, 2, 22, 22),
        single ("title_maximise_normal.png", Kind::titleButton, 3, 22, 22),
        single ("title_maximise_over.png", Kind::titleButton, 4, 22, 22),
        single ("title_maximise_pressed.png", Kind::titleButton, 5, 22, 22),
        single ("title_close_normal.png", Kind::titleButton, 6, 22, 22),
        single ("title_close_over.png", Kind::titleButton, 7, 22, 22),
        single ("title_close_pressed.png", Kind::titleButton, 8, 22, 22),

        // Meters
        single ("meter_segment_a.png", Kind::meterSegment, 0, 11, 5),
        single ("meter_segment_b.png", Kind::meterSegment, 1, 11, 5),
        single ("meter_segment_unlit.png", Kind::meterSegment, 2, 11, 5),
        single ("meter_clip_off.png", Kind::meterClip, 0, 14, 13),
        single ("meter_clip_on.png", Kind::meterClip, 1, 14, 13),
        single ("small_meter_segment_a.png", Kind::meterSegment, 0, 7, 5),
        single ("small_meter_segment_b.png", Kind::meterSegment, 1, 7, 5),
        single ("small_meter_segment_unlit.png", Kind::meterSegment, 2, 7, 5),
        single ("small_meter_clip_off.png", Kind::meterClip, 0, 7, 6),
        single ("small_meter_clip_on.png", Kind::meterClip, 1, 7, 6),
        strip ("needle_meter.png", Kind::needleMeter, 0, 141, 70, 66),

        // Faders
        single ("fader_cap.png", Kind::faderCap, 0, 28, 52),
        single ("fader_track.png", Kind::faderTrack, 0, 24, 200),
        single ("send_fader_cap.png", Kind::faderCap, 1, 27, 41),
        single ("send_fader_track.png", Kind::faderTrack, 1, 3, 63),
        single ("scale_tick.png", Kind::scaleTick, 0, 5, 1),

        // Input strip: preamp, reference, inserts, fader block
        strip ("gain_knob.png", Kind::knob, knobGain, 36, 36, 61),
        strip ("gain_knob_selected.png", Kind::knob, knobGainSelected, 36, 36, 61),
        strip ("gain_knob_custom.png", Kind::knob, knobGainCustom, 36, 36, 61),
        strip ("gain_knob_custom_selected.png", Kind::knob, knobGainCustomSelected, 36, 36, 61),
        strip ("mic_line_button.png", Kind::button, lampAmber, 34, 31, 4, "LINE"),
        strip ("hiz_button.png", Kind::button, lampYellow, 34, 31, 4, "HI-Z"),
        strip ("low_cut_button.png", Kind::button, lampAmber, 34, 31, 4, "LOW\nCUT"),
        strip ("phantom_button.png", Kind::button, lampRed, 34, 31, 4, "+48V"),
        strip ("pad_button.png", Kind::button, lampAmber, 34, 31, 4, "PAD"),
        strip ("phase_button.png", Kind::button, lampAmber, 34, 31, 4, "\xc3\x98"),
        strip ("link_button.png", Kind::button, lampBlue, 34, 31, 4, "LINK"),
        strip ("line_reference_plate.png", Kind::plate, 1, 69, 20, 2),
        strip ("enable_button.png", Kind::enableButton, 0, 21, 19, 4),
        strip ("insert_selector_plate.png", Kind::plate, 1, 69, 20, 2),
        strip ("mute_button.png", Kind::button, lampRed, 37, 35, 4, "MUTE"),
        strip ("solo_button.png", Kind::button, lampYellow, 37, 35, 4, "SOLO"),
        strip ("pan_knob_mono.png", Kind::knob, knobPan, 46, 40, 33),
        strip ("pan_knob_stereo.png", Kind::knob, knobPan, 35, 32, 33),

        // Sends
        strip ("send_selector_plate.png", Kind::plate, 1, 52, 20, 2),
        strip ("send_pan_knob.png", Kind::knob, knobPan, 35, 32, 33),
        strip ("cue_send_knob.png", Kind::knob, knobSendLevel, 35, 32, 33),

        // Aux strips
        strip ("aux_mono_button.png", Kind::button, lampAmber, 37, 31, 4, "MONO"),
        strip ("aux_pre_button.png", Kind::button, lampBlue, 37, 31, 4, "PRE"),
        strip ("aux_post_button.png", Kind::button, lampBlue, 37, 31, 4, "POST"),
        strip ("aux_output_plate.png", Kind::plate, 1, 69, 18, 2),

        // Master section: control room, insert pre/post, cue routing, session
        strip ("monitor_source_mon_button.png", Kind::button, lampGreen, 34, 31, 4, "MON"),
        strip ("monitor_source_hp1_button.png", Kind::button, lampGreen, 34, 31, 4, "HP 1"),
        strip ("monitor_source_hp2_button.png", Kind::button, lampGreen, 34, 31, 4, "HP 2"),
        strip ("monitor_source_cue1_button.png", Kind::button, lampGreen, 34, 31, 4, "CUE 1"),
        strip ("monitor_source_cue2_button.png", Kind::button, lampGreen, 34, 31, 4, "CUE 2"),
        strip ("monitor_source_cue3_button.png", Kind::button, lampGreen, 34, 31, 4, "CUE 3"),
        strip ("monitor_source_cue4_button.png", Kind::button, lampGreen, 34, 31, 4, "CUE 4"),
        strip ("monitor_knob.png", Kind::knob, knobMonitor, 90, 90, 61),
        strip ("monitor_knob_muted.png", Kind::knob, knobMonitorMuted, 90, 90, 61),
        strip ("solo_clear_animation.png", Kind::animation, lampYellow, 37, 31, 12, "SOLO\nCLEAR"),
        strip ("clip_clear_button.png", Kind::button, lampRed, 34, 31, 4, "CLIP\nCLEAR"),
        strip ("monitor_mono_button.png", Kind::button, lampAmber, 34, 31, 4, "MONO"),
        strip ("monitor_mute_button.png", Kind::button, lampRed, 34, 31, 4, "MUTE"),
        strip ("inserts_pre_button.png", Kind::button, lampBlue, 37, 31, 4, "PRE"),
        strip ("inserts_post_animation.png", Kind::animation, lampBlue, 37, 31, 12, "POST"),
        strip ("inserts_rocker.png", Kind::rocker, 0, 55, 35, 2),
        strip ("cue_chooser_plate_small.png", Kind::plate, 1, 52, 20, 2),
        strip ("cue_chooser_plate.png", Kind::plate, 1, 69, 20, 2),
        strip ("cue_source_hp1_button.png", Kind::button, lampGreen, 37, 31, 4, "HP 1"),
        strip ("cue_source_hp2_button.png", Kind::button, lampGreen, 37, 31, 4, "HP 2"),
        strip ("cue_source_cue1_button.png", Kind::button, lampGreen, 37, 31, 4, "CUE 1"),
        strip ("cue_source_cue2_button.png", Kind::button, lampGreen, 37, 31, 4, "CUE 2"),
        strip ("cue_source_cue3_button.png", Kind::button, lampGreen, 37, 31, 4, "CUE 3"),
        strip ("cue_source_cue4_button.png", Kind::button, lampGreen, 37, 31, 4, "CUE 4"),
        strip ("cue_source_mon_button.png", Kind::button, lampGreen, 37, 31, 4, "MON"),
        strip ("cue_mono_button.png", Kind::button, lampAmber, 37, 30, 4, "MONO"),
        strip ("session_menu_plate.png", Kind::plate, 1, 123, 21, 2),
        strip ("session_save_button.png", Kind::button, lampAmber, 37, 31, 4, "SAVE"),
        strip ("routing_chooser_plate.png", Kind::plate, 1, 68, 20, 2),

        // Window frame, device tabs and strip backgrounds
        single ("main_background.png", Kind::panel, panelMain, 1404, 737),
        single ("main_empty_slot.png", Kind::panel, panelEmptySlot, 75, 809),
        single ("main_edge_left.png", Kind::panel, panelEdgeLeft, 16, 830),
        single ("main_edge_right.png", Kind::panel, panelEdgeRight, 16, 830),
        single ("main_edge_bottom.png", Kind::panel, panelEdgeBottom, 1408, 28),
        single ("main_background_strip.png", Kind::panel, panelMainStrip, 1408, 16),
        single ("tab_normal_left.png", Kind::tab, 0, 61, 24),
        single ("tab_normal_middle.png", Kind::tab, 1, 576, 24),
        single ("tab_normal_right.png", Kind::tab, 2, 30, 24),
        single ("tab_selected_left.png", Kind::tab, 3, 61, 24),
        single ("tab_selected_middle.png", Kind::tab, 4, 576, 24),
        single ("tab_selected_right.png", Kind::tab, 5, 30, 24),
        single ("tab_move_normal.png", Kind::moveIndicator, 0, 45, 20),
        single ("tab_move_down.png", Kind::moveIndicator, 1, 45, 20),
        strip ("stereo_link_button.png", Kind::linkButton, 0, 51, 13, 2),
        single ("input_strip_background.png", Kind::panel, panelInputStrip, 75, 809),
        single ("input_strip_separator.png", Kind::separator, 0, 74, 2),
        single ("strip_scroll_htrack_left.png", Kind::stripScroll, htrackLeft, 11, 15),
        single ("strip_scroll_htrack_right.png", Kind::stripScroll, htrackRight, 11, 15),
        single ("strip_scroll_htrack_middle.png", Kind::stripScroll, htrackMiddle, 126, 15),
        single ("strip_scroll_hthumb_left.png", Kind::stripScroll, hthumbLeft, 11, 15),
        single ("strip_scroll_hthumb_right.png", Kind::stripScroll, hthumbRight, 11, 15),
        single ("strip_scroll_hthumb_middle.png", Kind::stripScroll, hthumbMiddle, 33, 15),
        single ("strip_scroll_vtrack.png", Kind::stripScroll, vtrack, 15, 45),
        single ("strip_scroll_vthumb.png", Kind::stripScroll, vthumb, 15, 45),
        single ("strip_scroll_left.png", Kind::stripScroll, arrowLeft, 18, 15),
        single ("strip_scroll_right.png", Kind::stripScroll, arrowRight, 18, 15),
        single ("strip_scroll_up.png", Kind::stripScroll, arrowUp, 15, 15),
        single ("strip_scroll_down.png", Kind::stripScroll, arrowDown, 15, 15),
        single ("master_background.png", Kind::panel, panelMasterType0, 325, 809),
        single ("master_background_type1.png", Kind::panel, panelMasterType1, 325, 809),
        single ("master_background_type3.png", Kind::panel, panelMasterType3, 325, 809),

        // The rack
        rackSvg ("rack_next.svg", iconNext),
        rackSvg ("rack_previous.svg", iconPrevious),
        rackSvg ("rack_triangle_left.svg", iconTriangleLeft, 42.0f, 42.0f),
        rackPng ("rack_frames16.png", Kind::rackFrames, frames16, 12, 12, 16),
        rackPng ("rack_frames6.png", Kind::rackFrames, frames6, 12, 24, 6),
        rackPng ("rack_frames2.png", Kind::rackFrames, frames2, 12, 24, 2),
        rackPng ("rack_frames9.png", Kind::rackFrames, frames9, 12, 12, 9),
        rackPng ("rack_frames6_alt.png", Kind::rackFrames, frames6Alt, 12, 24, 6),
        rackSvg ("rack_remove.svg", iconRemove),
        rackPng ("rack_fader_cap.png", Kind::rackTexture, textureFaderCap, 8, 62, 1),
        rackSvg ("rack_list_item.svg", iconListItem),
        rackSvg ("rack_folder.svg", iconFolder),
        rackSvg ("rack_triangle_right.svg", iconTriangleRight, 42.0f, 42.0f),
        rackSvg ("rack_nav_settings.svg", iconNavSettings, 63.375f, 63.5f),
        rackSvg ("rack_nav_channel.svg", iconNavChannel),
        rackSvg ("rack_nav_delay_groups.svg", iconNavDelayGroups),
        rackSvg ("rack_nav_gains.svg", iconNavGains),
        rackSvg ("rack_nav_inserts.svg", iconNavInserts),
        rackSvg ("rack_lock.svg", iconLock),
        rackPng ("rack_png_8x10.png", Kind::rackTexture, texturePng8x10, 8, 10, 1),
        rackPng ("rack_meter_bar.png", Kind::rackTexture, textureMeterBar, 1, 50, 1),
        rackPng ("rack_meter_dot.png", Kind::rackTexture, textureMeterDot, 6, 6, 1),
        rackSvg ("rack_operation_green.svg", iconOperationGreen),
        rackSvg ("rack_power_off.svg", iconPowerOff),
        rackSvg ("rack_power_off_glyph.svg", iconPowerOffGlyph),
        rackSvg ("rack_power_on.svg", iconPowerOn),
        rackSvg ("rack_power_on_glyph.svg", iconPowerOnGlyph),
        rackSvg ("rack_operation_red.svg", iconOperationRed),
        rackSvg ("rack_arrow_down.svg", iconArrowDown),
        rackSvg ("rack_arrow_left.svg", iconArrowLeft),
        rackSvg ("rack_arrow_right.svg", iconArrowRight),
        rackSvg ("rack_arrow_up.svg", iconArrowUp),
        rackPng ("rack_scroll_thumb.png", Kind::rackTexture, textureScrollThumb, 9, 15, 1),
        rackPng ("rack_scroll_track.png", Kind::rackTexture, textureScrollTrack, 15, 15, 1),
        rackPng ("rack_png_80x320.png", Kind::rackTexture, texturePng80x320, 80, 320, 1),
        rackSvg ("rack_nav_snapshots.svg", iconNavSnapshots),
        rackPng ("rack_png_6x6.png", Kind::rackTexture, texturePng6x6, 6, 6, 1),
        rackPng ("rack_png_28x19.png", Kind::rackTexture, texturePng28x19, 28, 19, 1),
        rackSvg ("rack_emblem.svg", iconEmblem, 181.25f, 110.25f),
        programIcon ("korvala_icon_48.png", 48),
        programIcon ("korvala_icon_128.png", 128),
        programIcon ("korvala_icon_256.png", 256),
    };
    // The vector is const and lives until the program ends, so callers may keep this reference or
    // pointers to its entries.
    return all;
}
} // namespace ArtworkManifest
