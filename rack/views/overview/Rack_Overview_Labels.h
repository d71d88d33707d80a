#pragma once

#include "rack/views/overview/Rack_Overview_Background.h"

/** The row of channel labels under the overview's columns. */
class Rack_Overview_Labels : public Rack_Overview_Background
{
public:
    explicit Rack_Overview_Labels (Rack_Document& document);

    void DrawColumn (juce::Graphics& g, int channel, float x, float width) override;
    /** A renamed channel's label is drawn again. */
    void channelNameChanged (int channel) override;
};
