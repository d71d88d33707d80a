#pragma once

#include "rack/views/overview/Rack_Overview_Background.h"

/** The row of "LINK" and "UNLINK" boxes under the overview's gain bridges. Channels link in fixed pairs (0 and
    1, 2 and 3, ...); a linked pair is one stereo strip. A click links an unlinked pair or unlinks a linked one. */
class Rack_Overview_Links : public Rack_Overview_Background
{
public:
    explicit Rack_Overview_Links (Rack_Document& document);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
};
