#pragma once

#include "ui/blocks/KorvalaInputSPDIFSRC.h"

/** What KorvalaInputSPDIFSRC keeps for its tests. */
struct KorvalaInputSPDIFSRC::TestAccess
{
    KorvalaInputSPDIFSRC& self;

    juce::ImageStripButton& getEnableButton() { return self.getEnableButton(); }
};
