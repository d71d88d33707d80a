/*
 * Lists the rack's pictures in one constant table and gives each entry a name that is a pointer
 * into it. An entry holds a file name and no picture data, and what identifies a picture is the
 * entry's address, not its text. The names are tied to the table by written-out indexes alone, so
 * table and names must be changed together.
 */
#pragma once

/** One embedded picture of the rack, named by the file it was generated into. Views name a picture by the
    address of its entry (Rack_Image_Folder and the like); the image cache keys everything by that address. */
struct Rack_ImageResource
{
    // Points to a string literal, which lives as long as the program. Two entries with equal text
    // would still be two different pictures.
    const char* fileName;
};

/** Every picture of the rack, in one table so that an address can be recognised as one of them. */
namespace Rack_ImageTable
{
// Being inline, the table is one object with one address in the whole program. Were it static,
// each source file would have its own copy, and a picture named in one file would not match the
// same picture in another.
inline constexpr Rack_ImageResource entries[] = {
    { "rack_next.svg" },
    { "rack_previous.svg" },
    { "rack_triangle_left.svg" },
    { "rack_frames16.png" },
    { "rack_frames6.png" },
    { "rack_frames2.png" },
    { "rack_frames9.png" },
    { "rack_frames6_alt.png" },
    { "rack_remove.svg" },
    { "rack_fader_cap.png" },
    { "rack_list_item.svg" },
    { "rack_folder.svg" },
    { "rack_triangle_right.svg" },
    { "rack_nav_settings.svg" },
    { "rack_nav_channel.svg" },
    { "rack_nav_delay_groups.svg" },
    { "rack_nav_gains.svg" },
    { "rack_nav_inserts.svg" },
    { "rack_lock.svg" },
    { "rack_png_8x10.png" },
    { "rack_meter_bar.png" },
    { "rack_meter_dot.png" },
    { "rack_operation_green.svg" },
    { "rack_power_off.svg" },
    { "rack_power_off_glyph.svg" },
    { "rack_power_on.svg" },
    { "rack_power_on_glyph.svg" },
    { "rack_operation_red.svg" },
    { "rack_arrow_down.svg" },
    { "rack_arrow_left.svg" },
    { "rack_arrow_right.svg" },
    { "rack_arrow_up.svg" },
    { "rack_scroll_thumb.png" },
    { "rack_scroll_track.png" },
    { "rack_png_80x320.png" },
    { "rack_nav_snapshots.svg" },
    { "rack_png_6x6.png" },
    { "rack_png_28x19.png" },
    { "rack_emblem.svg" },
};

// Follows the table by itself: 39 entries now, with indexes 0 to 38. An address p from the table
// has the index p - entries.
inline constexpr int numEntries = (int) (sizeof (entries) / sizeof (entries[0]));
} // namespace Rack_ImageTable

using Rack_Image = const Rack_ImageResource*;

// These pointers are compile-time constants, so other static objects can use them whatever the
// order of initialisation. A wrong index inside the table still compiles and simply shows another
// picture: an entry inserted at the front would make this name mean the new one.
inline constexpr Rack_Image Rack_Image_Next = &Rack_ImageTable::entries[0];
inline constexpr Rack_Image Rack_Image_Previous = &Rack_ImageTable::entries[1];
inline constexpr Rack_Image Rack_Image_TriangleLeft = &Rack_ImageTable::entries[2];
inline constexpr Rack_Image Rack_Image_Frames16 = &Rack_ImageTable::entries[3];
inline constexpr Rack_Image Rack_Image_Frames6 = &Rack_ImageTable::entries[4];
inline constexpr Rack_Image Rack_Image_Frames2 = &Rack_ImageTable::entries[5];
inline constexpr Rack_Image Rack_Image_Frames9 = &Rack_ImageTable::entries[6];
// An entry of its own beside Rack_Image_Frames6, so the two have different addresses and do not
// stand in for each other.
inline constexpr Rack_Image Rack_Image_Frames6Alt = &Rack_ImageTable::entries[7];
inline constexpr Rack_Image Rack_Image_Remove = &Rack_ImageTable::entries[8];
inline constexpr Rack_Image Rack_Image_FaderCap = &Rack_ImageTable::entries[9];
inline constexpr Rack_Image Rack_Image_ListItem = &Rack_ImageTable::entries[10];
inline constexpr Rack_Image Rack_Image_Folder = &Rack_ImageTable::entries[11];
inline constexpr Rack_Image Rack_Image_TriangleRight = &Rack_ImageTable::entries[12];
inline constexpr Rack_Image Rack_Image_NavSettings = &Rack_ImageTable::entries[13];
inline constexpr Rack_Image Rack_Image_NavChannel = &Rack_ImageTable::entries[14];
inline constexpr Rack_Image Rack_Image_NavDelayGroups = &Rack_ImageTable::entries[15];
inline constexpr Rack_Image Rack_Image_NavGains = &Rack_ImageTable::entries[16];
inline constexpr Rack_Image Rack_Image_NavInserts = &Rack_ImageTable::entries[17];
inline constexpr Rack_Image Rack_Image_Lock = &Rack_ImageTable::entries[18];
inline constexpr Rack_Image Rack_Image_Png8x10 = &Rack_ImageTable::entries[19];
inline constexpr Rack_Image Rack_Image_MeterBar = &Rack_ImageTable::entries[20];
inline constexpr Rack_Image Rack_Image_MeterDot = &Rack_ImageTable::entries[21];
inline constexpr Rack_Image Rack_Image_OperationGreen = &Rack_ImageTable::entries[22];
inline constexpr Rack_Image Rack_Image_PowerOff = &Rack_ImageTable::entries[23];
inline constexpr Rack_Image Rack_Image_PowerOffGlyph = &Rack_ImageTable::entries[24];
inline constexpr Rack_Image Rack_Image_PowerOn = &Rack_ImageTable::entries[25];
inline constexpr Rack_Image Rack_Image_PowerOnGlyph = &Rack_ImageTable::entries[26];
// Not next to its green counterpart at 22, so go from one to the other by name, not by an offset.
inline constexpr Rack_Image Rack_Image_OperationRed = &Rack_ImageTable::entries[27];
inline constexpr Rack_Image Rack_Image_ArrowDown = &Rack_ImageTable::entries[28];
inline constexpr Rack_Image Rack_Image_ArrowLeft = &Rack_ImageTable::entries[29];
inline constexpr Rack_Image Rack_Image_ArrowRight = &Rack_ImageTable::entries[30];
inline constexpr Rack_Image Rack_Image_ArrowUp = &Rack_ImageTable::entries[31];
inline constexpr Rack_Image Rack_Image_ScrollThumb = &Rack_ImageTable::entries[32];
inline constexpr Rack_Image Rack_Image_ScrollTrack = &Rack_ImageTable::entries[33];
inline constexpr Rack_Image Rack_Image_Png80x320 = &Rack_ImageTable::entries[34];
// Lies apart from the other navigation pictures at 13 to 17, so a loop over that range would miss
// it.
inline constexpr Rack_Image Rack_Image_NavSnapshots = &Rack_ImageTable::entries[35];
inline constexpr Rack_Image Rack_Image_Png6x6 = &Rack_ImageTable::entries[36];
inline constexpr Rack_Image Rack_Image_Png28x19 = &Rack_ImageTable::entries[37];
// The last entry, at numEntries - 1. A picture added after it gets index 39 and leaves the names
// above as they are.
inline constexpr Rack_Image Rack_Image_Emblem = &Rack_ImageTable::entries[38];
