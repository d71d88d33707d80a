/*
 * Checks the embedded artwork and typefaces from several sides. One test walks the manifest and
 * compares each entry with its embedded bytes; another walks a table of expected pictures and
 * looks each one up in the manifest. A third decodes the bitmap strips and compares frames pixel
 * by pixel, so that states and values can be told apart on screen. The last loads typefaces by
 * file name. The tests share no state, only the small image helpers at the top.
 */
#include "tools/ArtworkGenerator/ArtworkManifest.h"
#include "ui/look/ArtworkResources.h"
#include "ui/look/VexaTypefaceCache.h"
#include "ui/widgets/Filmstrip.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Bitmap formats only; SVG entries have to be kept away from it. Bytes that cannot be decoded give
// an invalid image, which the callers assert on before they read its pixels.
juce::Image decode (const ArtworkResources::Data& data)
{
    return juce::ImageFileFormat::loadFrom (data.bytes, (size_t) data.size);
}

// Mean colour of one frame of a vertical strip.
juce::Colour meanColour (const juce::Image& strip, int frameHeight, int frame)
{
    // Sums over the frame's own rows only: with a frame height of 31, frame 3 covers rows 93 to
    // 123.
    double r = 0, g = 0, b = 0, a = 0;
    for (int y = frame * frameHeight; y < (frame + 1) * frameHeight; ++y)
        for (int x = 0; x < strip.getWidth(); ++x)
        {
            const auto p = strip.getPixelAt (x, y);
            // Each pixel counts by its opacity, so the transparent surroundings of a button do not
            // darken the mean. One opaque red pixel beside one clear pixel gives pure red, not
            // half red.
            const auto alpha = p.getFloatAlpha();
            r += p.getFloatRed() * alpha;
            g += p.getFloatGreen() * alpha;
            b += p.getFloatBlue() * alpha;
            a += alpha;
        }
    // A fully transparent frame has no weight to divide by.
    if (a <= 0.0)
        return juce::Colours::transparentBlack;
    // The result is made opaque because the weighting has already used the alpha up.
    return juce::Colour::fromFloatRGBA ((float) (r / a), (float) (g / a), (float) (b / a), 1.0f);
}

// Counts the pixels that are not exactly equal at the same place in two frames of one strip. There
// is no tolerance: a difference of one level in one channel counts, and callers ask only for a
// count above zero.
int differingPixels (const juce::Image& strip, int frameHeight, int frameA, int frameB)
{
    int count = 0;
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < strip.getWidth(); ++x)
            if (strip.getPixelAt (x, frameA * frameHeight + y) != strip.getPixelAt (x, frameB * frameHeight + y))
                ++count;
    return count;
}
} // namespace

// Goes from the manifest to the embedded data: what an entry promises about size and frames must
// hold for the bytes found under its name. SVG entries are checked through their viewBox, bitmaps
// through their pixel size and the filmstrip made from them.
TEST (ArtworkManifestTest, EveryEntryIsEmbeddedWithItsNameSizeAndFrames)
{
    std::set<juce::String> names;
    for (const auto& entry : ArtworkManifest::entries())
    {
        SCOPED_TRACE (entry.name);
        // The insertion reports false for a name already in the set. Artwork is looked up by bare
        // file name, so two entries of one name could not be told apart.
        EXPECT_TRUE (names.insert (entry.name).second) << "file names must be unique across resources/";

        const auto data = ArtworkResources::find (entry.name);
        // An assertion rather than an expectation, because the code below reads these bytes; a
        // missing resource ends the whole test, not just this entry.
        ASSERT_TRUE (data.isValid());

        if (entry.isSvg())
        {
            const auto text = juce::String::fromUTF8 ((const char*) data.bytes, data.size);
            // The XML declaration has to be the very first text; even a blank before it fails
            // here.
            EXPECT_TRUE (text.startsWith ("<?xml"));
            const auto svg = juce::XmlDocument::parse (text);
            ASSERT_NE (svg, nullptr);
            // Splits at spaces only, so "0 0 70 70" gives the four tokens needed, while a list
            // separated by commas alone would give one. Tokens 2 and 3 are the width and height.
            const auto viewBox = juce::StringArray::fromTokens (svg->getStringAttribute ("viewBox"), " ", "");
            ASSERT_EQ (viewBox.size(), 4);
            EXPECT_FLOAT_EQ (viewBox[2].getFloatValue(), entry.width);
            EXPECT_FLOAT_EQ (viewBox[3].getFloatValue(), entry.height);
            // Well-formed XML can still draw nothing, so the file is also turned into a drawable,
            // whose bounds must not be empty.
            const auto drawable = juce::Drawable::createFromImageData (data.bytes, (size_t) data.size);
            ASSERT_NE (drawable, nullptr);
            EXPECT_FALSE (drawable->getDrawableBounds().isEmpty());
            // The checks below need pixels and frames, which a vector picture does not have here.
            continue;
        }

        const auto image = decode (data);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), (int) entry.width);
        EXPECT_EQ (image.getHeight(), (int) entry.height);
        // Frames are stacked vertically, so the height must be a whole number of them: 61 frames
        // of 36 pixels need an image 2196 pixels high.
        EXPECT_EQ (image.getHeight(), entry.frameHeight * entry.frames);

        // The strip is given only the frame size, not the count, so the count it reports is a
        // check of its own against the manifest.
        const auto strip = juce::Filmstrip::fromArtwork (entry.name, entry.frameWidth, entry.frameHeight);
        EXPECT_EQ (strip->getFrameCount(), entry.frames);
        // Frames count from 0, so the last one is frames - 1, and its lower edge must meet the
        // image's: in a strip of 61 frames of 36 pixels, frame 60 ends at 2196.
        EXPECT_EQ (strip->getFrameBounds (entry.frames - 1).getBottom(), image.getHeight());
    }
}

// Goes the other way from the test above: it starts from names and geometry written out here, so a
// picture dropped from the manifest or given another frame size is noticed. Manifest entries that
// are not in the table pass unremarked; a picture newly used by the program needs a row or a name
// here to be covered.
TEST (ArtworkManifestTest, EveryPictureTheProgramLoadsIsInTheManifest)
{
    struct Group
    {
        // The size is that of one frame, not of the whole strip: { 141, 70, 66 } stands for 66
        // frames of 141 by 70, an image 4620 pixels high.
        int frameWidth, frameHeight, frames;
        // Pictures with the same geometry share one row; each name is still looked up and checked
        // separately.
        std::vector<const char*> names;
    };
    // Geometry as the blocks and windows place the pictures.
    const Group groups[] = {
        { 512, 512, 1, { "background_texture.png" } },
        { 512, 23, 1, { "title_bar.png" } },
        { 253, 13, 1, { "bar_slider_fill.png", "bar_slider_background.png" } },
        { 118,
          34,
          1,
          { "text_button_normal_off.png", "text_button_normal_on.png", "text_button_over_off.png",
            "text_button_over_on.png", "text_button_pressed_off.png", "text_button_pressed_on.png" } },
        { 24,
          24,
          1,
          { "scrollbar_track.png", "tick_box_unticked_normal.png", "tick_box_unticked_over.png",
            "tick_box_unticked_pressed.png", "tick_box_ticked_normal.png", "tick_box_ticked_over.png",
            "tick_box_ticked_pressed.png" } },
        { 24, 82, 1, { "scrollbar_thumb_normal.png", "scrollbar_thumb_over.png", "scrollbar_thumb_pressed.png" } },
        { 24,
          22,
          1,
          { "scrollbar_up_normal.png", "scrollbar_up_over.png", "scrollbar_up_pressed.png", "scrollbar_down_normal.png",
            "scrollbar_down_over.png", "scrollbar_down_pressed.png" } },
        { 24, 13, 1, { "group_header.png" } },
        { 20, 34, 1, { "combo_arrow_normal.png", "combo_arrow_pressed.png" } },
        { 94, 32, 1, { "bezel.png" } },
        { 22,
          22,
          1,
          { "title_minimise_normal.png", "title_minimise_over.png", "title_minimise_pressed.png",
            "title_maximise_normal.png", "title_maximise_over.png", "title_maximise_pressed.png",
            "title_close_normal.png", "title_close_over.png", "title_close_pressed.png" } },
        { 11, 5, 1, { "meter_segment_a.png", "meter_segment_b.png", "meter_segment_unlit.png" } },
        { 14, 13, 1, { "meter_clip_off.png", "meter_clip_on.png" } },
        { 7, 5, 1, { "small_meter_segment_a.png", "small_meter_segment_b.png", "small_meter_segment_unlit.png" } },
        { 7, 6, 1, { "small_meter_clip_off.png", "small_meter_clip_on.png" } },
        { 141, 70, 66, { "needle_meter.png" } },
        { 28, 52, 1, { "fader_cap.png" } },
        { 24, 200, 1, { "fader_track.png" } },
        { 27, 41, 1, { "send_fader_cap.png" } },
        { 3, 63, 1, { "send_fader_track.png" } },
        { 5, 1, 1, { "scale_tick.png" } },
        { 36,
          36,
          61,
          { "gain_knob.png", "gain_knob_selected.png", "gain_knob_custom.png", "gain_knob_custom_selected.png" } },
        { 34,
          31,
          4,
          { "mic_line_button.png", "hiz_button.png", "low_cut_button.png", "phantom_button.png", "pad_button.png",
            "phase_button.png", "link_button.png", "monitor_source_mon_button.png", "monitor_source_hp1_button.png",
            "monitor_source_hp2_button.png", "monitor_source_cue1_button.png", "monitor_source_cue2_button.png",
            "monitor_source_cue3_button.png", "monitor_source_cue4_button.png", "clip_clear_button.png",
            "monitor_mono_button.png", "monitor_mute_button.png" } },
        { 69, 20, 2, { "line_reference_plate.png", "insert_selector_plate.png", "cue_chooser_plate.png" } },
        { 21, 19, 4, { "enable_button.png" } },
        { 37, 35, 4, { "mute_button.png", "solo_button.png" } },
        { 46, 40, 33, { "pan_knob_mono.png" } },
        { 35, 32, 33, { "pan_knob_stereo.png", "send_pan_knob.png", "cue_send_knob.png" } },
        { 52, 20, 2, { "send_selector_plate.png", "cue_chooser_plate_small.png" } },
        { 37,
          31,
          4,
          { "aux_mono_button.png", "aux_pre_button.png", "aux_post_button.png", "inserts_pre_button.png",
            "cue_source_hp1_button.png", "cue_source_hp2_button.png", "cue_source_cue1_button.png",
            "cue_source_cue2_button.png", "cue_source_cue3_button.png", "cue_source_cue4_button.png",
            "cue_source_mon_button.png", "session_save_button.png" } },
        { 69, 18, 2, { "aux_output_plate.png" } },
        { 90, 90, 61, { "monitor_knob.png", "monitor_knob_muted.png" } },
        { 37, 31, 12, { "solo_clear_animation.png", "inserts_post_animation.png" } },
        { 55, 35, 2, { "inserts_rocker.png" } },
        { 37, 30, 4, { "cue_mono_button.png" } },
        { 123, 21, 2, { "session_menu_plate.png" } },
        { 68, 20, 2, { "routing_chooser_plate.png" } },
        { 1404, 737, 1, { "main_background.png" } },
        { 16, 830, 1, { "main_edge_left.png", "main_edge_right.png" } },
        { 1408, 28, 1, { "main_edge_bottom.png" } },
        { 1408, 16, 1, { "main_background_strip.png" } },
        { 61, 24, 1, { "tab_normal_left.png", "tab_selected_left.png" } },
        { 576, 24, 1, { "tab_normal_middle.png", "tab_selected_middle.png" } },
        { 30, 24, 1, { "tab_normal_right.png", "tab_selected_right.png" } },
        { 45, 20, 1, { "tab_move_normal.png", "tab_move_down.png" } },
        { 51, 13, 2, { "stereo_link_button.png" } },
        { 75, 809, 1, { "input_strip_background.png" } },
        { 74, 2, 1, { "input_strip_separator.png" } },
        { 11,
          15,
          1,
          { "strip_scroll_htrack_left.png", "strip_scroll_htrack_right.png", "strip_scroll_hthumb_left.png",
            "strip_scroll_hthumb_right.png" } },
        { 126, 15, 1, { "strip_scroll_htrack_middle.png" } },
        { 33, 15, 1, { "strip_scroll_hthumb_middle.png" } },
        { 15, 45, 1, { "strip_scroll_vtrack.png", "strip_scroll_vthumb.png" } },
        { 18, 15, 1, { "strip_scroll_left.png", "strip_scroll_right.png" } },
        { 15, 15, 1, { "strip_scroll_up.png", "strip_scroll_down.png" } },
        { 325, 809, 1, { "master_background.png", "master_background_type1.png", "master_background_type3.png" } },
        { 12, 12, 16, { "rack_frames16.png" } },
        { 12, 24, 6, { "rack_frames6.png", "rack_frames6_alt.png" } },
        { 12, 24, 2, { "rack_frames2.png" } },
        { 12, 12, 9, { "rack_frames9.png" } },
        { 8, 62, 1, { "rack_fader_cap.png" } },
        { 1, 50, 1, { "rack_meter_bar.png" } },
        { 6, 6, 1, { "rack_meter_dot.png", "rack_png_6x6.png" } },
        { 9, 15, 1, { "rack_scroll_thumb.png" } },
        { 15, 15, 1, { "rack_scroll_track.png" } },
        { 8, 10, 1, { "rack_png_8x10.png" } },
        { 80, 320, 1, { "rack_png_80x320.png" } },
        { 28, 19, 1, { "rack_png_28x19.png" } },
        { 70,
          70,
          1,
          { "rack_next.svg",
            "rack_previous.svg",
            "rack_remove.svg",
            "rack_list_item.svg",
            "rack_folder.svg",
            "rack_nav_channel.svg",
            "rack_nav_delay_groups.svg",
            "rack_nav_gains.svg",
            "rack_nav_inserts.svg",
            "rack_nav_snapshots.svg",
            "rack_lock.svg",
            "rack_operation_green.svg",
            "rack_operation_red.svg",
            "rack_power_off.svg",
            "rack_power_off_glyph.svg",
            "rack_power_on.svg",
            "rack_power_on_glyph.svg",
            "rack_arrow_down.svg",
            "rack_arrow_left.svg",
            "rack_arrow_right.svg",
            "rack_arrow_up.svg" } },
        { 42, 42, 1, { "rack_triangle_left.svg", "rack_triangle_right.svg" } },
        { 63, 63, 1, { "rack_nav_settings.svg" } },
        { 181, 110, 1, { "rack_emblem.svg" } },
    };

    const auto& manifest = ArtworkManifest::entries();
    for (const auto& group : groups)
        for (const auto* name : group.names)
        {
            SCOPED_TRACE (name);
            // Wrapping the entry's name in a String makes this a comparison of text, not of
            // pointers.
            const auto found = std::find_if (manifest.begin(), manifest.end(),
                                             [name] (const auto& e) { return juce::String (e.name) == name; });
            // Must stop the test here, since the lines below dereference the iterator. A wrong
            // size or count only records a failure, so the remaining names are still checked.
            ASSERT_NE (found, manifest.end());
            EXPECT_EQ (found->frameWidth, group.frameWidth);
            EXPECT_EQ (found->frameHeight, group.frameHeight);
            EXPECT_EQ (found->frames, group.frames);
        }
}

// Looks at the pixels themselves, since a strip can have the right size and count and still show
// the same picture in every frame. Buttons are compared between states; knobs and needle meters
// between neighbours, which makes 60 comparisons for 61 frames. Bitmaps of other kinds only have
// to decode.
TEST (ArtworkManifestTest, ButtonsShowTheirOnStateAndKnobsTheirValue)
{
    for (const auto& entry : ArtworkManifest::entries())
    {
        if (entry.isSvg())
            continue;
        SCOPED_TRACE (entry.name);
        const auto image = decode (ArtworkResources::find (entry.name));
        ASSERT_TRUE (image.isValid());

        // These kinds need four frames in a fixed order: off, off pressed, on pressed, on. The
        // frame numbers below depend on it.
        if (entry.kind == ArtworkManifest::Kind::button || entry.kind == ArtworkManifest::Kind::enableButton)
        {
            // On (frame 3) against off (frame 0): a lamp colour, not a shade of the same grey.
            const auto off = meanColour (image, entry.frameHeight, 0);
            const auto on = meanColour (image, entry.frameHeight, 3);
            // Grey has saturation 0 however bright it is, so a lamp that merely gets lighter
            // fails. From a grey off state, a mean of (0.6, 0.4, 0.4) has saturation 0.33 and
            // passes, while (0.6, 0.5, 0.5) has 0.17 and does not. The difference is signed: the
            // on state must be the more saturated one.
            EXPECT_GT (on.getSaturation() - off.getSaturation(), 0.2f);
            // Pressed frames differ from the frames they press.
            EXPECT_GT (differingPixels (image, entry.frameHeight, 0, 1), 0);
            // The pressed picture of the on state is frame 2, just before the on frame, so the
            // pair runs 3 and 2, not 2 and 3 as pressed after released.
            EXPECT_GT (differingPixels (image, entry.frameHeight, 3, 2), 0);
        }
        else if (entry.kind == ArtworkManifest::Kind::knob || entry.kind == ArtworkManifest::Kind::needleMeter)
        {
            // Neighbouring positions differ, so every step of the value shows.
            for (int frame = 1; frame < entry.frames; ++frame)
                EXPECT_GT (differingPixels (image, entry.frameHeight, frame - 1, frame), 0) << "frame " << frame;
        }
    }
}

// Loads each font by file name and checks the family and style it reports, so a file embedded
// under another face's name is caught, not just a missing one.
TEST (ArtworkManifestTest, TypefacesAreEmbeddedAndLoad)
{
    struct Case
    {
        const char* file;
        const char* family;
        const char* style;
    };
    // The first three rows take their file names from the cache's own constants, so they follow if
    // those change; the expected family and style then have to be changed here too.
    const Case cases[] = {
        { VexaTypefaceCache::textFaceFile, "Roboto", "Regular" },
        { VexaTypefaceCache::titleFaceFile, "Roboto", "Medium" },
        { VexaTypefaceCache::labelFaceFile, "Roboto Condensed", "Medium" },
        { "Roboto-Light.ttf", "Roboto", "Light" },
        { "Roboto-LightItalic.ttf", "Roboto", "Light Italic" },
        { "Roboto-Bold.ttf", "Roboto", "Bold" },
        { "Roboto-BoldItalic.ttf", "Roboto", "Bold Italic" },
        { "LiberationSans-Regular.ttf", "Liberation Sans", "Regular" },
        { "LiberationSans-Bold.ttf", "Liberation Sans", "Bold" },
        { "LiberationSans-Italic.ttf", "Liberation Sans", "Italic" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        const auto face = VexaTypefaceCache::getEmbeddedTypeface (c.file);
        // Guards the calls through the pointer below.
        ASSERT_NE (face, nullptr);
        EXPECT_EQ (face->getName(), c.family);
        EXPECT_EQ (face->getStyle(), c.style);
        // Measures real text, because a face can report the right names and still have no usable
        // glyphs. Four letters at height 14 must come out wider than 10 pixels, an average of just
        // 2.5 each.
        EXPECT_GT (juce::Font (face).withHeight (14.0f).getStringWidthFloat ("Mute"), 10.0f);
    }
}
