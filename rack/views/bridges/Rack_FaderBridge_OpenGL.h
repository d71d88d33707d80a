#pragma once

#include "rack/views/bridges/Rack_Fader.h"
#include "rack/views/bridges/Rack_MeterBridge_OpenGL.h"

/** The lower part of a fader bridge: an OpenGL meter bridge of the bank (or one fixed channel) with a fader cap
    over each strip, drawn after the meters. The caps take the mouse. */
class Rack_FaderBridge_OpenGL : public Rack_MeterBridge_OpenGL
{
public:
    explicit Rack_FaderBridge_OpenGL (Rack_Document& document);
    ~Rack_FaderBridge_OpenGL() override;

    /** Shows a fixed channel (-1: the bank) with its gain and meters 2 and 3 (isGain) or its fader level and
        meters 0 and 1, then assigns the faders. */
    void SetChannel (int fixedChannel, bool isGain);
    /** Assigns a fader to each strip shown now, making faders as needed and hiding the rest. */
    void CreateFaders();

    bool hitTest (int x, int y) override { return juce::Component::hitTest (x, y); }
    void resized() override;
    void newOpenGLContextCreated() override;
    void openGLContextClosing() override;

protected:
    void TakeValues() override;
    void AppendState (std::vector<float>& state, std::vector<juce::Rectangle<int>>& areas) const override;
    void AppendExtraParts (std::vector<MovingPart>& parts, int width, int height) const override;
    bool BindExtraTexture() override;
    void PaintExtra (juce::Graphics& g) override;
    juce::Rectangle<int> CoverExtra (juce::Rectangle<int> area) const override;

private:
    std::vector<std::unique_ptr<Rack_Fader>> faders;
    std::vector<bool> fadersUsed; ///< the faders in use, as the render thread sees them
    const Rack_TextureImage* faderTexture = nullptr;
    int faderTextureId = -1;

    JUCE_DECLARE_NON_COPYABLE (Rack_FaderBridge_OpenGL)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    const std::vector<std::unique_ptr<Rack_Fader>>& GetFaders() const noexcept { return faders; }
};
