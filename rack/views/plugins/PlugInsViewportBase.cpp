/*
 * Enters each viewport in the list of editor holders for as long as its base exists, through an
 * adapter that passes the holder's calls on to the viewport's virtual methods.
 */
#include "rack/views/plugins/PlugInsViewportBase.h"

#include "mixer/plugins/PluginEditorHolder.h"

class PlugInsViewportBase::Registration : public PluginEditorHolder
{
public:
    explicit Registration (PlugInsViewportBase& viewportToTell)
        : viewport (viewportToTell)
    {
        PluginEditorHolder::add (*this);
    }

    ~Registration() override { PluginEditorHolder::remove (*this); }

    void removeEditor (juce::AudioProcessor* instance) override { viewport.removeEditor (instance); }
    void removeAllEditors() override { viewport.removeAllEditors(); }
    void releaseEditor (juce::AudioProcessor* instance) override { viewport.releaseEditor (instance); }

private:
    PlugInsViewportBase& viewport;
};

PlugInsViewportBase::PlugInsViewportBase()
    : registration (std::make_unique<Registration> (*this))
{
}

// Defined here because deleting the registration needs its complete class.
PlugInsViewportBase::~PlugInsViewportBase() = default;
