#pragma once

#include "ui/widgets/ImageStripButton.h"

/** What ImageStripButton keeps for its tests. */
struct juce::ImageStripButton::TestAccess
{
    ImageStripButton& self;

    Filmstrip* getFilmstrip() const { return self.getFilmstrip(); }
};
