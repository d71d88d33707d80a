/*
 * Lets tests reach the debug page's inner widgets through a nested struct, which may use the
 * page's private members.
 */
#pragma once

#include "rack/views/settings/Rack_Settings_Debug.h"

/** What Rack_Settings_Debug keeps for its tests. */
struct Rack_Settings_Debug::TestAccess
{
    /* Held by reference, so the page must outlive this object; the getters still hand out widgets
       a test can change. */
    const Rack_Settings_Debug& self;

    Rack_ComboBox& GetServerChooser() const { return self.GetServerChooser(); }
    Rack_ComboBox& GetChannelChooser() const { return self.GetChannelChooser(); }
    Rack_ComboBox& GetEmulationChooser() const { return self.GetEmulationChooser(); }
    Rack_ComboBox& GetTestSizeChooser() const { return self.GetTestSizeChooser(); }
    juce::Label& GetFontOffsetCaption() const { return self.GetFontOffsetCaption(); }
    juce::Button& GetMinusButton() const { return self.GetMinusButton(); }
    Rack_TextButton& GetKorvalaButton() const { return self.GetKorvalaButton(); }
    juce::Label& GetKorvalaNote() const { return self.GetKorvalaNote(); }
};
