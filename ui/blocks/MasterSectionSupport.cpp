/*
 * Answers small questions for the blocks, such as which mixer lies above an object or how a
 * setting stands, and gives labels and buttons a shared look. The functions keep no state of their
 * own: the mixer type and settings lookups return a fallback value when there is nothing to read,
 * and the style functions change the widget they are given.
 */
#include "ui/blocks/MasterSectionSupport.h"

#include "platform/files/SettingsFile.h"
#include "model/ApplicationServices.h"
#include "model/CMxBase.h"
#include "ui/look/VexaLookAndFeel.h"

namespace MasterSectionSupport
{
CMxBase* findMixerAbove (DMixer::CMxObject* object)
{
    // The cast turns a null object into a null CMxBase, which is handed on as it is.
    return FindAncestorOfType (dynamic_cast<CMxBase*> (object), kMixer);
}

int mixerTypeAbove (DMixer::CMxObject* object)
{
    auto* mixer = findMixerAbove (object);
    return mixer != nullptr ? mixer->GetIntValue (kPropMixerTypeId) : -1;
}

bool getSettingsFlag (const juce::String& key, bool defaultValue)
{
    auto* settings = ApplicationServices::get().getSettings();
    // The default covers two cases: no settings at all, and a key for which boolValue returns no
    // value.
    return settings != nullptr ? SettingsFile::boolValue (*settings, key).value_or (defaultValue) : defaultValue;
}

juce::String oneDecimal (float value)
{
    return juce::String (value, 1);
}

void styleCaption (juce::Label& label)
{
    label.setFont (VexaLookAndFeel::getLabelFont());
    label.setJustificationType (juce::Justification::centred);
    label.setEditable (false, false, false);
    label.setColour (juce::Label::textColourId, VexaLookAndFeel::getLabelColour (true));
    label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
}

void styleReadout (juce::Label& label)
{
    label.setFont (juce::Font (12.0f, juce::Font::plain));
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0xc0ffffff));
    label.setColour (juce::Label::outlineColourId, juce::Colour (0x66000000));
    // The TextEditor colours are for the editor a label opens while its text is being edited.
    label.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    label.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
}

void styleBlinkingButton (juce::ImageAnimationButton& button, const juce::String& artwork)
{
    button.setClickingTogglesState (true);
    button.setFilmstrip (juce::Filmstrip::fromArtwork (artwork, 37, 31));
    // At 95 ms a step, the strip advances about ten and a half frames a second.
    button.timerIntervalMs = 95;
    button.restartTimer();
    button.mouseOverOpacity = 0.78f;
    button.tick();
}
} // namespace MasterSectionSupport
