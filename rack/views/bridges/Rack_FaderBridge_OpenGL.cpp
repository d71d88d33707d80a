/*
 * Adds a fader cap over each strip of a meter bridge and feeds the caps into the base class's
 * change tracking and drawing. CreateFaders assigns channels and then calls resized, which gives
 * each fader its bounds and cap geometry. TakeValues copies the session's levels into the faders,
 * and the drawing methods build the caps from those copies alone. The faders and fadersUsed are
 * shared with the render thread, so the methods that change them hold the lock.
 */
#include "Rack_FaderBridge_OpenGL.h"

#include "rack/client/Rack_Session.h"
#include "rack/views/bridges/Rack_GLDraw.h"
#include "rack/views/bridges/Rack_Message_CreateFaders.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/widgets/Rack_Images.h"

using namespace juce::gl;

Rack_FaderBridge_OpenGL::Rack_FaderBridge_OpenGL (Rack_Document& documentToUse)
    : Rack_MeterBridge_OpenGL (documentToUse, false)
{
    faderTexture = Rack_Images::GetTexture (Rack_Image_FaderCap);

    // Without OpenGL no context is created to ask for the faders, so the request is posted here;
    // otherwise newOpenGLContextCreated posts it.
    if (! IsDrawingWithOpenGL())
        (new Rack_Message_CreateFaders (self))->post();
}

Rack_FaderBridge_OpenGL::~Rack_FaderBridge_OpenGL()
{
    // The render thread draws the faders: it stops before they go.
    DetachContext();
    // Taken only after the detach: a render pass that needs the lock could not finish while this
    // thread held it and waited.
    const juce::ScopedLock sl (lock);
    faders.clear();
}

void Rack_FaderBridge_OpenGL::SetChannel (int channel, bool isGain)
{
    SetBankStart (channel, isGain);
    CreateFaders();
}

// Runs on the message thread, since it makes child components. Faders are reused from call to call
// and surplus ones are hidden, not deleted. The inner block releases the lock before resized, so
// the base class lays out its meters without it.
void Rack_FaderBridge_OpenGL::CreateFaders()
{
    {
        const juce::ScopedLock sl (lock);
        const int count =
            fixedChannel >= 0 ? 1 : (document.session != nullptr ? document.session->GetNumStripsInBank() : 0);
        int channel = fixedChannel >= 0 ? fixedChannel : document.selection.GetBankStart();

        for (int i = 0; i < count; ++i)
        {
            // The list grows by at most one fader a step, so index i exists from here on.
            if (i == (int) faders.size())
            {
                faders.push_back (std::make_unique<Rack_Fader> (document, true));
                addAndMakeVisible (*faders.back());
            }

            faders[(size_t) i]->SetChannel (channel, meterPair);
            channel += document.session != nullptr && document.session->IsStereo (channel) ? 2 : 1;
        }

        fadersUsed.assign (faders.size(), false);

        for (size_t i = 0; i < faders.size(); ++i)
        {
            fadersUsed[i] = (int) i < count;
            faders[i]->setVisible ((int) i < count);
        }
    }

    resized();
}

void Rack_FaderBridge_OpenGL::resized()
{
    // The base goes first, as the caps are placed around its meter bounds.
    Rack_MeterBridge_OpenGL::resized();

    const juce::ScopedLock sl (lock);
    const int count =
        fixedChannel >= 0 ? 1 : (document.session != nullptr ? document.session->GetNumStripsInBank() : 0);
    const float width = (float) getWidth();

    if (count <= 0 || width <= 0.0f)
        return;

    const float strip = width / (float) count;

    for (int i = 0; i < count && i < (int) faders.size(); ++i)
    {
        auto& fader = *faders[(size_t) i];
        const float x = (float) i * strip;
        fader.setBounds ((int) x, 0, (int) (width / (float) count), getHeight());

        if (faderTexture == nullptr)
            continue;

        const auto area = GetMeterBounds (x, strip);
        float left = (float) area.left - 5.0f, right = (float) area.right + 5.0f;

        // A cap reaches 5 pixels past its meters on both sides. Where that would cross the strip's
        // left edge, it takes the whole strip instead: with x = 200, strip = 100 and meters from
        // 203, 198 is too far left and the cap spans 200 to 300.
        if (left < x)
        {
            left = (float) (int) x;
            right = x + strip;
        }

        // The edge band is about a quarter of the texture's width, in device units: 40 pixels in a
        // view of 800 give 40.5 / 800 x 0.5 = 0.0253, or some 10 pixels.
        const float edge = ((float) faderTexture->GetWidth() + 0.5f) / width * 0.5f;
        fader.SetOpenGLGeometry (Rack_GLDraw::ToDeviceX (left, width), Rack_GLDraw::ToDeviceX (right, width),
                                 (float) faderTexture->GetHeight(), edge, (float) getHeight());
    }

    Invalidate();
}

void Rack_FaderBridge_OpenGL::newOpenGLContextCreated()
{
    Rack_MeterBridge_OpenGL::newOpenGLContextCreated();
    // This callback runs on the render thread, which may create the texture but not components;
    // the faders are therefore left to a posted message.
    faderTextureId = CreateTexture (faderTexture);
    (new Rack_Message_CreateFaders (self))->post();
}

void Rack_FaderBridge_OpenGL::openGLContextClosing()
{
    // The texture is deleted while its context is still current, before the base closes down. The
    // -1 then marks that there is none.
    if (faderTextureId >= 0)
    {
        const auto name = (GLuint) faderTextureId;
        glDeleteTextures (1, &name);
    }

    faderTextureId = -1;
    Rack_MeterBridge_OpenGL::openGLContextClosing();
}

void Rack_FaderBridge_OpenGL::TakeValues()
{
    Rack_MeterBridge_OpenGL::TakeValues();

    for (size_t i = 0; i < faders.size() && i < fadersUsed.size(); ++i)
        if (fadersUsed[i])
            faders[i]->TakeLevel();
}

void Rack_FaderBridge_OpenGL::AppendState (std::vector<float>& state, std::vector<juce::Rectangle<int>>& areas) const
{
    Rack_MeterBridge_OpenGL::AppendState (state, areas);

    for (size_t i = 0; i < faders.size() && i < fadersUsed.size(); ++i)
    {
        if (fadersUsed[i])
        {
            // Levels run from 0 to 1, so the -1 of a fader that cannot act also shows as a change.
            // Each value is pushed with its area to keep the two lists paired.
            state.push_back (faders[i]->GetTakenLevel());
            areas.push_back (faders[i]->getBounds());
        }
    }
}

juce::Rectangle<int> Rack_FaderBridge_OpenGL::CoverExtra (juce::Rectangle<int> area) const
{
    // A cap is wider than its meter.
    auto covered = area;
    const float width = (float) getWidth(), height = (float) getHeight();

    for (size_t i = 0; i < faders.size() && i < fadersUsed.size(); ++i)
    {
        Rack_GLStrip strip;

        if (! fadersUsed[i] || ! faders[i]->GetCapStrip (strip))
            continue;

        juce::Array<juce::Point<float>> corners;

        // Device positions go back to pixels with y flipped: in a view of 400 by 200, (-0.5, 0.5)
        // becomes (100, 50).
        for (int v = 0; v < strip.numVertices; ++v)
            corners.add ({ (strip.positions[v * 2] + 1.0f) * 0.5f * width,
                           (1.0f - strip.positions[v * 2 + 1]) * 0.5f * height });

        const auto capArea = juce::Rectangle<float>::findAreaContainingPoints (corners.begin(), corners.size())
                                 .getSmallestIntegerContainer()
                                 .expanded (1);

        // Tested against the area passed in, not the grown one, so the order of the faders does
        // not affect the result.
        if (capArea.intersects (area))
            covered = covered.getUnion (capArea);
    }

    return covered;
}

void Rack_FaderBridge_OpenGL::AppendExtraParts (std::vector<MovingPart>& parts, int width, int height) const
{
    for (size_t i = 0; i < faders.size() && i < fadersUsed.size(); ++i)
    {
        if (! fadersUsed[i])
            continue;

        MovingPart part;
        // A fader without a cap still adds a part, with no strips, so the list keeps one entry for
        // each used fader.
        part.count = faders[i]->GetCapStrip (part.strips[0]) ? 1 : 0;
        part.area = PixelArea (part.strips, part.count, width, height);
        parts.push_back (part);
    }
}

bool Rack_FaderBridge_OpenGL::BindExtraTexture()
{
    return BindTexture (faderTexture, faderTextureId);
}

void Rack_FaderBridge_OpenGL::PaintExtra (juce::Graphics& g)
{
    if (faderTexture == nullptr)
        return;

    for (size_t i = 0; i < faders.size() && i < fadersUsed.size(); ++i)
    {
        Rack_GLStrip strip;

        if (fadersUsed[i] && faders[i]->GetCapStrip (strip))
            Rack_GLDraw::PaintStrip (g, strip, faderTexture->GetImage(), getWidth(), getHeight());
    }
}
