/*
 * Being nested, the struct may read Rack_Question's private members, which it hands to tests as
 * references.
 */
#pragma once

#include "rack/views/dialogs/Rack_Question.h"

/** What Rack_Question keeps for its tests. */
struct Rack_Question::TestAccess
{
    const Rack_Question& self;

    /* at() throws on an index out of range, a negative one included, since the cast makes it huge. */
    Rack_TextButton& GetButton (int index) const { return *self.buttons.at ((size_t) index); }
    juce::Label& GetMessageLabel() const { return *self.messageLabel; }
};
