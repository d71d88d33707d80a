#pragma once

#include "rack/views/widgets/Rack_LookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Rack_Document;

/** The opaque panel the plug-in assignment section lays its lists and buttons on. It draws "SAFE MODE" over the
    assignment and channel-strip preset pages while safe mode is on. The section owns what the panel holds. */
class Rack_SeeThroughContainer : public juce::Component
{
public:
    explicit Rack_SeeThroughContainer (Rack_Document& document);
    ~Rack_SeeThroughContainer() override;

    /** True when the panel shows "SAFE MODE" (pages 1 and 4 in safe mode). */
    bool ShowsSafeMode() const;

    void paint (juce::Graphics& g) override;

private:
    Rack_Document& document;
    Rack_LookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE (Rack_SeeThroughContainer)
};
