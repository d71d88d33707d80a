/*
 * Draws a row of meters with an OpenGL render thread or, when OpenGL was off at construction,
 * through 2D painting. Session callbacks schedule Check, which takes the values on the message
 * thread, compares them with those last shown and asks for a frame or repaint when something
 * moved. The render thread then holds the bridge's lock, works out which pixels each meter lights
 * and copies them from two prepared frame buffers, one with the bars dark and one with them fully
 * lit. Raising layoutVersion makes both these buffers and the 2D picture out of date.
 */
#include "Rack_MeterBridge_OpenGL.h"

#include "rack/client/Rack_Session.h"
#include "rack/views/bridges/Rack_GLDraw.h"
#include "rack/views/bridges/Rack_Message_CreateMeters.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/widgets/Rack_Images.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"
#include "platform/desktop/OpenGLBackBuffer.h"

#include <cmath>
#include <cstring>
#include <functional>

using namespace juce::gl;

namespace
{
std::atomic<bool> openGLEnabled { true };

// Meters move a little more often than 25 times a second, so that a late timer keeps them at 25; a level the
// user moves follows at the display's rate.
constexpr double meterFrameMs = 36.0, levelFrameMs = 1000.0 / 60.0;
// The values of one update reach the bridge in several posts close together: the check waits this long for the
// rest, so that one frame shows them all.
constexpr double settleMs = 4.0;
// Share of the bar at its top kept for the clip indicator; the scale takes the other 0.92, so 0 dB
// sits just below it.
constexpr float clipFraction = 0.08f;

const char* const vertexShader = R"(
attribute float a_mode;
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
varying float v_mode;
varying vec4 v_color;
varying vec2 v_texCoord;

void main()
{
    v_mode = a_mode;
    v_color = a_color;
    v_texCoord = a_texCoord;
    gl_Position = a_position;
}
)";

// Mode 0 fills with the colour attribute and other modes sample the texture, so one program serves
// both and no program switch is needed between them.
const char* const fragmentShader = R"(
uniform sampler2D s_texture;
varying float v_mode;
varying vec4 v_color;
varying vec2 v_texCoord;

void main()
{
    if (v_mode == 0.0)
        gl_FragColor = v_color;
    else
        gl_FragColor = texture2D (s_texture, v_texCoord);
}
)";

// A source that fails to compile still returns its shader name; the failure shows up when
// BuildProgram checks the link status.
GLuint compile (GLenum type, const char* source)
{
    const GLuint shader = glCreateShader (type);

    if (shader == 0)
        return 0;

    glShaderSource (shader, 1, &source, nullptr);
    glCompileShader (shader);
    return shader;
}
} // namespace

Rack_MeterBridge_OpenGL::Rack_MeterBridge_OpenGL (Rack_Document& documentToUse, bool shouldShowAll)
    : Rack_MeterBridge (documentToUse, shouldShowAll)
    , withOpenGL (openGLEnabled.load())
{
    backgroundTexture = Rack_Images::GetTexture (Rack_Image_MeterDot);
    levelTexture = Rack_Images::GetTexture (Rack_Image_MeterBar);
    SetColours();

    if (document.session != nullptr)
    {
        document.session->AddListener (static_cast<Rack_Session_Listener*> (this));
        document.session->AddMeterListener (this);
    }

    // Drawn in 2D the bridge covers all of its area, so what lies below is not painted again for it.
    setOpaque (! withOpenGL);

    if (withOpenGL)
    {
        // The renderer and these settings are given before attachTo starts the context: frames
        // come on request, without component painting and without waiting for the display's
        // refresh.
        context.setRenderer (this);
        context.setComponentPaintingEnabled (false);
        context.setContinuousRepainting (false);
        context.setSwapInterval (0);
        context.attachTo (*this);
        contextAttached = true;
    }
    else
    {
        (new Rack_Message_CreateMeters (self))->post();
    }
}

Rack_MeterBridge_OpenGL::~Rack_MeterBridge_OpenGL()
{
    // The render thread reads this object's members, so it must stop before any of them is
    // destroyed.
    DetachContext();

    if (document.session != nullptr)
        document.session->RemoveMeterListener (this);
}

void Rack_MeterBridge_OpenGL::SetOpenGLEnabled (bool enabled)
{
    openGLEnabled = enabled;
}

// Cancels the pending check first, as it would call into this object. Detaching waits for the
// render thread, which may need the bridge's lock to finish a frame, so that lock must not be held
// when calling this. A second call does nothing further to the context.
void Rack_MeterBridge_OpenGL::DetachContext()
{
    checkClock->Cancel (this);

    if (contextAttached)
    {
        context.detach();
        contextAttached = false;
    }
}

juce::Colour Rack_MeterBridge_OpenGL::GetClearColour() const
{
    const juce::ScopedLock sl (lock);
    return clearColour;
}

void Rack_MeterBridge_OpenGL::SetColours()
{
    const juce::ScopedLock sl (lock);

    if (fixedChannel >= 0)
    {
        backgroundColour = clearColour = Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::panelBackground);
    }
    else
    {
        backgroundColour = Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::bridgeBackground);
        clearColour = Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::overviewBackground);
        separatorColour = Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::overviewLines);
    }

    if (separatorColour.isTransparent())
        separatorColour = Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::overviewLines);

    Invalidate();
}

//==============================================================================
void Rack_MeterBridge_OpenGL::resized()
{
    // The base class places the meters first; their new bounds are what the geometry below is made
    // from.
    Rack_MeterBridge::resized();

    const float width = (float) getWidth(), height = (float) getHeight();
    const int count = GetStripCount();

    {
        const juce::ScopedLock sl (lock);

        if (backgroundTexture != nullptr && width > 0.0f && height > 0.0f)
        {
            // The corners come out at a quarter of the texture's width plus a half: a texture 15
            // wide gives 15.5 / 4 = 3.875 pixels, as one pixel is 2 / width device units. Both
            // axes use the texture's width, so corners stay square.
            const float texture = (float) backgroundTexture->GetWidth() + 0.5f;
            const float edgeX = texture / width * 0.5f, edgeY = texture / height * 0.5f;

            for (auto& meter : meters)
            {
                const auto b = meter->getBounds().toFloat();
                meter->SetBackgroundMesh (Rack_GLDraw::ToDeviceX (b.getX(), width),
                                          Rack_GLDraw::ToDeviceY (b.getY(), height),
                                          Rack_GLDraw::ToDeviceX (b.getRight(), width),
                                          Rack_GLDraw::ToDeviceY (b.getBottom(), height), edgeX, edgeY);
                meter->SetOpenGLBounds (
                    Rack_GLDraw::ToDeviceX (b.getX() + 2.0f, width), Rack_GLDraw::ToDeviceY (b.getY() + 2.0f, height),
                    Rack_GLDraw::ToDeviceX (b.getRight() - 2.0f, width),
                    Rack_GLDraw::ToDeviceY (b.getBottom() - 2.0f, height), b.getHeight(), clipFraction);
            }
        }

        viewWidth = width;
        separators.clear();

        // Separators stand between the strips of a bank: 8 strips in a width of 800 give seven, at
        // 100 to 700.
        if (fixedChannel < 0 && ! showAll)
            for (int i = 1; i < count; ++i)
                separators.push_back ((float) i * width / (float) count);
    }

    SetColours();
}

void Rack_MeterBridge_OpenGL::visibilityChanged()
{
    // An empty last state differs from whatever Check collects, so the next check redraws the
    // whole bridge.
    lastState.clear();
    ScheduleCheck (levelFrameMs);
}

void Rack_MeterBridge_OpenGL::parentHierarchyChanged()
{
    lastState.clear();
    ScheduleCheck (levelFrameMs);
}

void Rack_MeterBridge_OpenGL::meterChanged (int)
{
    ScheduleCheck (meterFrameMs);
}

void Rack_MeterBridge_OpenGL::taperedLevelChanged (int, bool)
{
    ScheduleCheck (levelFrameMs);
}

// The version is part of the state Check compares, so raising it forces a full frame even when no
// meter moved.
void Rack_MeterBridge_OpenGL::Invalidate()
{
    ++layoutVersion;
    ScheduleCheck (levelFrameMs);
}

// With the last check at 1000 ms, a meter post at 1010 is due at max (1014, 1036) = 1036. A level
// change at 1012 is due at max (1016, 1016.7), which is earlier, so it replaces the pending check.
// After a long pause the settling time alone decides.
void Rack_MeterBridge_OpenGL::ScheduleCheck (double frameMs)
{
    const double now = juce::Time::getMillisecondCounterHiRes();
    const double due = juce::jmax (now + settleMs, lastCheckTime + frameMs);

    // A check already due as early stays; a level change brings a meter's later check forward.
    if (checkClock->IsPending (this) && checkDue <= due)
        return;

    checkDue = due;
    checkClock->Schedule (this, due, [this] { Check(); });
}

bool Rack_MeterBridge_OpenGL::IsCheckPending() const
{
    return checkClock->IsPending (this);
}

bool Rack_MeterBridge_OpenGL::IsOnScreen() const
{
    // Component::isShowing would ask the window system whether the window is minimised, a round trip each time.
    for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;

    return getPeer() != nullptr;
}

void Rack_MeterBridge_OpenGL::TakeValues()
{
    for (size_t i = 0; i < meters.size() && i < assigned.size(); ++i)
        if (assigned[i])
            meters[i]->TakeValues();
}

// Adds three values per meter and the meter's rectangle three times, so that the same index finds
// a value and the area it is shown in.
void Rack_MeterBridge_OpenGL::AppendState (std::vector<float>& values, std::vector<juce::Rectangle<int>>& shownIn) const
{
    for (size_t i = 0; i < meters.size() && i < assigned.size(); ++i)
    {
        if (! assigned[i])
            continue;

        float level = 0, peak = 0;
        bool clip = false;
        meters[i]->GetTakenValues (level, peak, clip);
        values.insert (values.end(), { level, peak, clip ? 1.0f : 0.0f });
        shownIn.insert (shownIn.end(), 3, meters[i]->getBounds());
    }
}

// Nothing is scheduled from here: the next meter, level, visibility or layout change does that, so
// an idle bridge costs no frames.
void Rack_MeterBridge_OpenGL::Check()
{
    lastCheckTime = juce::Time::getMillisecondCounterHiRes();
    ++checksMade;

    if (! IsOnScreen())
    {
        // Coming back on screen then counts as a new layout, whatever the values are.
        lastState.clear();
        return;
    }

    TakeValues();
    state.clear();
    areas.clear();
    // The version takes index 0 in both lists, with the whole bridge as its area, to keep them
    // aligned.
    state.push_back ((float) layoutVersion.load());
    areas.push_back (getLocalBounds());
    AppendState (state, areas);

    if (state == lastState)
        return;

    // What moved, as one rectangle: the software renderer draws images through a clip of many small rectangles
    // slowly, and in places wrongly. A new layout is the whole bridge.
    const bool whole = state.size() != lastState.size() || state.front() != lastState.front();
    juce::Rectangle<int> moved;

    if (whole)
        moved = getLocalBounds();
    else
        for (size_t i = 1; i < state.size(); ++i)
            if (state[i] != lastState[i])
                moved = moved.isEmpty() ? areas[i] : moved.getUnion (areas[i]);

    // With OpenGL a frame is requested for any change, as the render thread finds the changed
    // pixels itself; 2D painting is limited to the moved rectangle.
    if (withOpenGL || whole)
        RequestFrame();
    else
        repaint (CoverExtra (moved));

    std::swap (state, lastState);

    // A watcher may delete this bridge, so each call first looks whether it still exists.
    const SafePointer<Rack_MeterBridge_OpenGL> alive (this);
    changeWatchers().call (
        [&] (ChangeWatcher& watcher)
        {
            if (alive != nullptr)
                watcher.bridgeChanged (*this, CoverExtra (moved));
        });
}

juce::ListenerList<Rack_MeterBridge_OpenGL::ChangeWatcher>& Rack_MeterBridge_OpenGL::changeWatchers()
{
    static juce::ListenerList<ChangeWatcher> watchers;
    return watchers;
}

void Rack_MeterBridge_OpenGL::AddChangeWatcher (ChangeWatcher& watcher)
{
    JUCE_ASSERT_MESSAGE_THREAD
    changeWatchers().add (&watcher);
}

void Rack_MeterBridge_OpenGL::RemoveChangeWatcher (ChangeWatcher& watcher)
{
    JUCE_ASSERT_MESSAGE_THREAD
    changeWatchers().remove (&watcher);
}

void Rack_MeterBridge_OpenGL::RequestFrame()
{
    ++framesRequested;

    if (withOpenGL)
        context.triggerRepaint();
    else
        repaint();
}

//==============================================================================
void Rack_MeterBridge_OpenGL::BuildProgram()
{
    program = glCreateProgram();

    if (program == 0)
        return;

    // Compile logs are not reported; a program that does not link draws nothing but the clear colour.
    const GLuint shaders[] = { compile (GL_VERTEX_SHADER, vertexShader), compile (GL_FRAGMENT_SHADER, fragmentShader) };

    for (const auto shader : shaders)
        if (shader != 0)
            glAttachShader (program, shader);

    // The position array gets location 0, which must be an array in a compatibility context.
    glBindAttribLocation (program, 0, "a_position");
    glBindAttribLocation (program, 1, "a_texCoord");
    glBindAttribLocation (program, 2, "a_mode");
    glBindAttribLocation (program, 3, "a_color");
    glLinkProgram (program);

    // A shader attached to the program lives until the program goes, so its name can be given up
    // here.
    for (const auto shader : shaders)
        if (shader != 0)
            glDeleteShader (shader);

    GLint linked = 0;
    glGetProgramiv (program, GL_LINK_STATUS, &linked);

    if (linked == 0)
    {
        glDeleteProgram (program);
        // Zero marks the program as unusable, and IsProgramReady then limits drawing to the clear.
        program = 0;
        return;
    }

    modeLocation = glGetAttribLocation (program, "a_mode");
    positionLocation = glGetAttribLocation (program, "a_position");
    colourLocation = glGetAttribLocation (program, "a_color");
    texCoordLocation = glGetAttribLocation (program, "a_texCoord");
    samplerLocation = glGetUniformLocation (program, "s_texture");
    programLinked = true;
}

int Rack_MeterBridge_OpenGL::CreateTexture (const Rack_TextureImage* texture)
{
    return texture != nullptr ? texture->CreateGLTexture() : -1;
}

void Rack_MeterBridge_OpenGL::newOpenGLContextCreated()
{
    // Runs on the render thread with the context current, which the back buffer query and the
    // texture and program calls need.
    backBufferKeeping = OpenGLBackBuffer::ofCurrentContext();
    drawnFrameKept = false;
    BuildProgram();
    backgroundTextureId = CreateTexture (backgroundTexture);
    levelTextureId = CreateTexture (levelTexture);
    (new Rack_Message_CreateMeters (self))->post();
    ++contextsCreated;
}

void Rack_MeterBridge_OpenGL::openGLContextClosing()
{
    // The frame buffers, textures and program are freed while their context is still current; the
    // reset values make the bridge act as if none had been made.
    staticFrame.release();
    litFrame.release();
    staticFrameVersion = -1;
    drawnFrameKept = false;

    // The context's objects go with it; forget their names so a new context makes its own.
    for (auto* id : { &backgroundTextureId, &levelTextureId })
    {
        if (*id >= 0)
        {
            const auto name = (GLuint) *id;
            glDeleteTextures (1, &name);
        }

        *id = -1;
    }

    if (program != 0)
        glDeleteProgram (program);

    program = 0;
    programLinked = false;
}

// The colour is a constant vertex attribute, the same for all four corners; the caller must have
// set mode 0, or the texture would be sampled instead.
void Rack_MeterBridge_OpenGL::RenderFlat (const float (&positions)[8], juce::Colour colour)
{
    glVertexAttrib4f ((GLuint) colourLocation, colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(),
                      colour.getFloatAlpha());
    Rack_GLDraw::DrawFlatQuad (positions, positionLocation);
}

// Leaves blending on and mode 1 set for the draws that follow; a false answer means neither was
// touched and the caller skips its textured part.
bool Rack_MeterBridge_OpenGL::BindTexture (const Rack_TextureImage* texture, int textureId)
{
    if (texture == nullptr || textureId < 0)
        return false;

    glEnable (GL_BLEND);
    glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glVertexAttrib1f ((GLuint) modeLocation, 1.0f);
    glUniform1i (samplerLocation, 0);
    glActiveTexture (GL_TEXTURE0);
    glBindTexture (GL_TEXTURE_2D, (GLuint) textureId);
    return true;
}

void Rack_MeterBridge_OpenGL::RenderStatic()
{
    // Clears to a grey made from the red part of the colour; GetStaticArt does the same, so both
    // ways of drawing match.
    const float grey = clearColour.getFloatRed();
    glClearColor (grey, grey, grey, 1.0f);
    glClear (GL_COLOR_BUFFER_BIT);

    if (! IsProgramReady())
        return;

    glUseProgram (program);
    glDisable (GL_BLEND);
    glDisableVertexAttribArray ((GLuint) texCoordLocation);
    glVertexAttrib1f ((GLuint) modeLocation, 0.0f);

    const float width = viewWidth;

    if (showAll)
    {
        const float whole[8] = { -1, -1, -1, 1, 1, -1, 1, 1 };
        RenderFlat (whole, backgroundColour);
    }

    for (const float x : separators)
    {
        const float left = Rack_GLDraw::ToDeviceX (x - 2.0f, width), right = Rack_GLDraw::ToDeviceX (x, width);
        const float quad[8] = { left, -1, left, 1, right, -1, right, 1 };
        RenderFlat (quad, separatorColour);
    }

    if (BindTexture (backgroundTexture, backgroundTextureId))
        for (size_t i = 0; i < meters.size() && i < assigned.size(); ++i)
            if (assigned[i])
                meters[i]->DrawBackgroundOpenGL (positionLocation, texCoordLocation);
}

// Answers false when no frame buffers can be had, and the caller then draws straight to the back
// buffer. The buffers are reused while layout version, meters in use and size are unchanged, so a
// plain level change renders neither again.
bool Rack_MeterBridge_OpenGL::PrepareStaticFrame (int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;

    if (staticFrameVersion == layoutVersion.load() && staticFrameAssigned == assigned && staticFrame.getWidth() == width
        && staticFrame.getHeight() == height && litFrame.getWidth() == width && litFrame.getHeight() == height)
        return true;

    for (auto* frame : { &staticFrame, &litFrame })
    {
        if ((frame->getWidth() != width || frame->getHeight() != height)
            && ! frame->initialise (context, width, height))
        {
            // One buffer without the other is of no use; dropping both and the version makes the
            // next frame try again.
            staticFrame.release();
            litFrame.release();
            staticFrameVersion = -1;
            return false;
        }

        // Parts of it are copied one pixel to one pixel: nearest sampling keeps them exact.
        glBindTexture (GL_TEXTURE_2D, frame->getTextureID());
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture (GL_TEXTURE_2D, 0);

        frame->makeCurrentRenderingTarget();
        glViewport (0, 0, width, height);
        // Both buffers start from the same picture, so they differ just where a bar is lit.
        RenderStatic();

        // The lit buffer has each bar lit over its full reach. A level quad is a part of that, so
        // drawing it later is a plain copy of pixels.
        if (frame == &litFrame && BindTexture (levelTexture, levelTextureId))
        {
            for (size_t i = 0; i < meters.size() && i < assigned.size(); ++i)
                if (assigned[i])
                    batch.Add (meters[i]->GetBarStrip());

            batch.Draw (positionLocation, texCoordLocation);
            glDisable (GL_BLEND);
        }

        frame->releaseAsRenderingTarget();
        glViewport (0, 0, width, height);
    }
    staticFrameVersion = layoutVersion.load();
    staticFrameAssigned = assigned;
    // The back buffer shows the old static picture, so the next draw must cover everything.
    drawnFrameKept = false;
    return true;
}

// The sampler location is left out, as OpenGL ignores a uniform set at -1.
bool Rack_MeterBridge_OpenGL::IsProgramReady() const
{
    return program != 0 && modeLocation >= 0 && positionLocation >= 0 && colourLocation >= 0 && texCoordLocation >= 0;
}

bool Rack_MeterBridge_OpenGL::MeterPart::LightsTheSameAs (const MeterPart& other) const noexcept
{
    if (area != other.area || count != other.count)
        return false;

    for (int i = 0; i < count; ++i)
        if (lit[i] != other.lit[i])
            return false;

    return true;
}

// Adds the pixels lit in exactly one of the two states: the union less the intersection. A bar
// growing from 50 to 60 rows adds the ten new rows, and a peak marker moving within the lit bar
// adds none.
void Rack_MeterBridge_OpenGL::MeterPart::AddLitDifference (const MeterPart& other,
                                                           juce::RectangleList<int>& changed) const
{
    if (area != other.area)
    {
        changed.add (area);
        changed.add (other.area);
        return;
    }

    juce::RectangleList<int> now, before;

    for (int i = 0; i < count; ++i)
        now.add (lit[i]);

    for (int i = 0; i < other.count; ++i)
        before.add (other.lit[i]);

    auto either = now, both = now;
    either.add (before);
    both.clipTo (before);
    either.subtract (both);
    changed.add (either);
}

// Takes the pixels whose centres lie inside the strip, so neighbouring quads neither overlap nor
// leave a gap. In 100 pixels, -1 gives ceil (-0.5) = 0, 0 gives ceil (49.5) = 50 and 1 gives 100.
// Rows count from the bottom, as in OpenGL.
juce::Rectangle<int> Rack_MeterBridge_OpenGL::CoveredPixels (const Rack_GLStrip& strip, int width, int height)
{
    if (strip.numVertices < 4)
        return {};

    float left = strip.positions[0], right = left, bottom = strip.positions[1], top = bottom;

    for (int v = 1; v < strip.numVertices; ++v)
    {
        left = juce::jmin (left, strip.positions[v * 2]);
        right = juce::jmax (right, strip.positions[v * 2]);
        bottom = juce::jmin (bottom, strip.positions[v * 2 + 1]);
        top = juce::jmax (top, strip.positions[v * 2 + 1]);
    }

    // Pixel i's centre is at i + 0.5: the first inside is the first centre at or after the lower edge.
    const auto first = [] (float device, int extent)
    { return (int) std::ceil ((device + 1.0f) * 0.5f * (float) extent - 0.5f); };

    return juce::Rectangle<int>::leftTopRightBottom (first (left, width), first (bottom, height), first (right, width),
                                                     first (top, height))
        .getIntersection ({ 0, 0, width, height });
}

// The whole arrays are compared byte by byte; a difference that does not show costs a redraw and
// nothing else.
bool Rack_MeterBridge_OpenGL::MovingPart::DrawsTheSameAs (const MovingPart& other) const noexcept
{
    if (area != other.area || count != other.count)
        return false;

    for (int i = 0; i < count; ++i)
        if (strips[i].numVertices != other.strips[i].numVertices
            || std::memcmp (strips[i].positions, other.strips[i].positions, sizeof (strips[i].positions)) != 0
            || std::memcmp (strips[i].texCoords, other.strips[i].texCoords, sizeof (strips[i].texCoords)) != 0)
            return false;

    return true;
}

// Finds a rectangle that surely holds the strips, unlike the exact one of CoveredPixels: edges
// round outwards and gain one more pixel. In a width of 100, -0.5 to 0.5 gives 24 to 76.
juce::Rectangle<int> Rack_MeterBridge_OpenGL::PixelArea (const Rack_GLStrip* strips, int count, int width, int height)
{
    // Starting inside out, the bounds stay so when there is no vertex, and the result is then
    // empty.
    float left = 1.0f, right = -1.0f, bottom = 1.0f, top = -1.0f;

    for (int s = 0; s < count; ++s)
    {
        for (int v = 0; v < strips[s].numVertices; ++v)
        {
            left = juce::jmin (left, strips[s].positions[v * 2]);
            right = juce::jmax (right, strips[s].positions[v * 2]);
            bottom = juce::jmin (bottom, strips[s].positions[v * 2 + 1]);
            top = juce::jmax (top, strips[s].positions[v * 2 + 1]);
        }
    }

    if (right < left || top < bottom)
        return {};

    const auto pixels =
        juce::Rectangle<int>::leftTopRightBottom ((int) std::floor ((left + 1.0f) * 0.5f * (float) width) - 1,
                                                  (int) std::floor ((bottom + 1.0f) * 0.5f * (float) height) - 1,
                                                  (int) std::ceil ((right + 1.0f) * 0.5f * (float) width) + 1,
                                                  (int) std::ceil ((top + 1.0f) * 0.5f * (float) height) + 1);
    return pixels.getIntersection ({ 0, 0, width, height });
}

void Rack_MeterBridge_OpenGL::CollectParts (int width, int height)
{
    meterParts.clear();
    extraParts.clear();

    for (size_t i = 0; i < meters.size() && i < assigned.size(); ++i)
    {
        if (! assigned[i])
            continue;

        // A meter draws inside its well, whose mesh covers the meter's whole rectangle.
        MeterPart part;
        part.area = PixelArea (meters[i]->GetBackgroundStrips(), 3, width, height);

        // Without a background mesh the meter's place is unknown here, so the whole viewport
        // stands in for it.
        if (part.area.isEmpty())
            part.area = { 0, 0, width, height };

        Rack_GLStrip strips[3];
        const int count = meters[i]->GetLevelStrips (strips);

        // Clipping to the meter's area keeps a peak below the bar from lighting pixels that the
        // area tests would miss; empty quads are dropped, so count holds visible ones.
        for (int s = 0; s < count; ++s)
            if (const auto lit = CoveredPixels (strips[s], width, height).getIntersection (part.area); ! lit.isEmpty())
                part.lit[part.count++] = lit;

        meterParts.push_back (part);
    }

    AppendExtraParts (extraParts, width, height);
}

// Indexes both frames' lists together, so their sizes must match, which renderOpenGL checks before
// calling.
juce::RectangleList<int> Rack_MeterBridge_OpenGL::FindChangedAreas() const
{
    juce::RectangleList<int> changed;

    for (size_t i = 0; i < meterParts.size(); ++i)
        if (! meterParts[i].LightsTheSameAs (drawnMeterParts[i]))
            meterParts[i].AddLitDifference (drawnMeterParts[i], changed);

    for (size_t i = 0; i < extraParts.size(); ++i)
    {
        if (! extraParts[i].DrawsTheSameAs (drawnExtraParts[i]))
        {
            changed.add (extraParts[i].area);
            changed.add (drawnExtraParts[i].area);
        }
    }

    // An extra part is drawn over what lies below it: one that touches a changed area is drawn again whole.
    for (bool grown = ! changed.isEmpty(); grown;)
    {
        // Adding one part can reach another, so passes repeat until one adds nothing; a part added
        // whole is contained from then on, which ends the loop.
        grown = false;

        for (const auto& part : extraParts)
        {
            if (changed.intersects (part.area) && ! changed.containsRectangle (part.area))
            {
                changed.add (part.area);
                grown = true;
            }
        }
    }

    return changed;
}

// Puts back the dark picture in the areas, which wipes old levels, and then copies the lit pixels
// of each meter over it. The order matters, as the second copy relies on the first having cleared
// the bars.
void Rack_MeterBridge_OpenGL::RestoreMeters (const juce::RectangleList<int>& areas, int width, int height)
{
    glDisable (GL_BLEND);
    glVertexAttrib1f ((GLuint) modeLocation, 1.0f);
    glUniform1i (samplerLocation, 0);
    glActiveTexture (GL_TEXTURE0);
    glBindTexture (GL_TEXTURE_2D, staticFrame.getTextureID());

    for (const auto& area : areas)
        batch.AddPixelCopy (area, width, height);

    batch.Draw (positionLocation, texCoordLocation);
    glBindTexture (GL_TEXTURE_2D, litFrame.getTextureID());

    for (const auto& part : meterParts)
    {
        if (part.count == 0 || ! areas.intersects (part.area))
            continue;

        for (int s = 0; s < part.count; ++s)
        {
            juce::RectangleList<int> lit (part.lit[s]);
            lit.clipTo (areas);

            for (const auto& pixels : lit)
                batch.AddPixelCopy (pixels, width, height);
        }
    }

    batch.Draw (positionLocation, texCoordLocation);
}

// Used when there are no frame buffers: the quads are blended over the wells RenderStatic has just
// drawn.
void Rack_MeterBridge_OpenGL::DrawMeterStrips()
{
    if (! BindTexture (levelTexture, levelTextureId))
        return;

    for (size_t i = 0; i < meters.size() && i < assigned.size(); ++i)
    {
        if (! assigned[i])
            continue;

        Rack_GLStrip strips[3];

        for (int s = 0, n = meters[i]->GetLevelStrips (strips); s < n; ++s)
            batch.Add (strips[s]);
    }

    batch.Draw (positionLocation, texCoordLocation);
}

// A null areas draws all extra parts. Otherwise a part that touches an area is drawn unclipped,
// which is why FindChangedAreas adds such parts whole.
void Rack_MeterBridge_OpenGL::DrawExtraParts (const juce::RectangleList<int>* areas)
{
    if (! BindExtraTexture())
        return;

    for (const auto& part : extraParts)
        if (part.count > 0 && (areas == nullptr || areas->intersects (part.area)))
            for (int s = 0; s < part.count; ++s)
                batch.Add (part.strips[s]);

    batch.Draw (positionLocation, texCoordLocation);
}

void Rack_MeterBridge_OpenGL::renderOpenGL()
{
    // Held for the whole frame, so the message thread cannot change the meters, their geometry or
    // assigned halfway through.
    const juce::ScopedLock sl (lock);
    ++framesDrawn;
    // Read before drawing, so a request that arrives during this frame is not counted as drawn.
    requestsDrawn = framesRequested.load();

    // The size comes from the viewport in physical pixels, which may differ from the component's
    // size.
    GLint viewport[4] = {};
    glGetIntegerv (GL_VIEWPORT, viewport);
    const int width = viewport[2], height = viewport[3];
    CollectParts (width, height);

    // What does not move is drawn once per layout into a frame buffer, which costs the software renderer far
    // less than drawing the meters' wells again.
    const bool haveStatic = IsProgramReady() && PrepareStaticFrame (width, height);

    if (! haveStatic)
    {
        RenderStatic();
        // This path records no parts, so the next frame may not build on it.
        drawnFrameKept = false;

        if (! IsProgramReady())
            return;
    }

    glUseProgram (program);

    if (haveStatic)
    {
        // Where the back buffer still holds the last frame, only what moved since is drawn again.
        const bool lastFrameThere =
            backBufferKeeping == OpenGLBackBuffer::Keeping::always
            || (backBufferKeeping == OpenGLBackBuffer::Keeping::byAge && OpenGLBackBuffer::holdsLastFrame());
        // Partial drawing needs the last frame in the buffer, the same layout and size, and part
        // lists that match index by index; otherwise the whole viewport is redrawn.
        const bool partsOnly = drawnFrameKept && lastFrameThere && drawnVersion == layoutVersion.load()
                               && drawnWidth == width && drawnHeight == height
                               && drawnMeterParts.size() == meterParts.size()
                               && drawnExtraParts.size() == extraParts.size();
        const auto areas = partsOnly ? FindChangedAreas() : juce::RectangleList<int> ({ 0, 0, width, height });

        if (! areas.isEmpty())
        {
            RestoreMeters (areas, width, height);
            DrawExtraParts (&areas);
        }

        drawnFrameKept = backBufferKeeping != OpenGLBackBuffer::Keeping::never;
        drawnVersion = layoutVersion.load();
        drawnWidth = width;
        drawnHeight = height;
        std::swap (drawnMeterParts, meterParts);
        std::swap (drawnExtraParts, extraParts);
    }
    else
    {
        DrawMeterStrips();
        DrawExtraParts (nullptr);
    }

    glDisableVertexAttribArray ((GLuint) positionLocation);
    glDisableVertexAttribArray ((GLuint) texCoordLocation);
    glUseProgram (0);
}

//==============================================================================
void Rack_MeterBridge_OpenGL::paint (juce::Graphics& g)
{
    if (! withOpenGL)
        Paint2D (g);
}

// An ordinary snapshot of components holds nothing from OpenGL, so this walks the visible
// children, parents before their children, and paints each such bridge into the picture. The
// pictured component itself is not visited as a bridge.
void Rack_MeterBridge_OpenGL::PaintInto (juce::Component& pictured, juce::Image& picture)
{
    juce::Graphics g (picture);
    std::function<void (juce::Component&)> visit = [&] (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (! child->isVisible())
                continue;

            if (auto* bridge = dynamic_cast<Rack_MeterBridge_OpenGL*> (child))
                bridge->PaintOver (pictured, g);

            visit (*child);
        }
    };

    visit (pictured);
}

void Rack_MeterBridge_OpenGL::PaintOver (juce::Component& pictured, juce::Graphics& g)
{
    const auto area = pictured.getLocalArea (this, getLocalBounds());

    // A 2D bridge paints itself in the normal way, so it is skipped, as is one outside the clip.
    if (! withOpenGL || ! g.clipRegionIntersects (area))
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area);
    g.setOrigin (area.getPosition());
    PaintPicture (g);
}

const juce::Image& Rack_MeterBridge_OpenGL::GetStaticArt (float scale)
{
    const int width = getWidth(), height = getHeight();
    const int imageWidth = juce::roundToInt ((float) width * scale),
              imageHeight = juce::roundToInt ((float) height * scale);

    if (staticArt.isValid() && staticArtVersion == layoutVersion.load() && staticArtScale == scale
        && staticArt.getWidth() == imageWidth && staticArt.getHeight() == imageHeight)
        return staticArt;

    staticArtVersion = layoutVersion.load();
    staticArtScale = scale;
    staticArt = juce::Image (juce::Image::RGB, juce::jmax (1, imageWidth), juce::jmax (1, imageHeight), false,
                             juce::SoftwareImageType());
    juce::Graphics g (staticArt);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.fillAll (juce::Colour::greyLevel (clearColour.getFloatRed()));

    if (showAll)
        g.fillAll (backgroundColour);

    g.setColour (separatorColour);

    for (const float x : separators)
    {
        const int left = juce::roundToInt (x - 2.0f), right = juce::roundToInt (x);
        g.fillRect (left, 0, right - left, height);
    }

    if (backgroundTexture != nullptr)
        for (size_t i = 0; i < meters.size() && i < assigned.size(); ++i)
            if (assigned[i])
                for (int s = 0; s < 3; ++s)
                    Rack_GLDraw::PaintStrip (g, meters[i]->GetBackgroundStrips()[s], backgroundTexture->GetImage(),
                                             width, height);

    return staticArt;
}

void Rack_MeterBridge_OpenGL::Paint2D (juce::Graphics& g)
{
    const juce::ScopedLock sl (lock);
    ++framesDrawn;
    requestsDrawn = framesRequested.load();
    // Painting runs on the message thread, so the values can be taken fresh here.
    TakeValues();
    PaintPicture (g);
}

void Rack_MeterBridge_OpenGL::PaintPicture (juce::Graphics& g)
{
    // Paint2D holds the lock already; the same thread can take it again, and PaintOver comes here
    // without it.
    const juce::ScopedLock sl (lock);
    const int width = getWidth(), height = getHeight();

    if (width <= 0 || height <= 0)
        return;

    // Art made at the physical scale and drawn back by 1 / scale lands pixel on pixel, which keeps
    // it sharp.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (scale == 1.0f)
        g.drawImageAt (GetStaticArt (scale), 0, 0);
    else
        g.drawImageTransformed (GetStaticArt (scale), juce::AffineTransform::scale (1.0f / scale));

    if (levelTexture != nullptr)
        for (size_t i = 0; i < meters.size() && i < assigned.size(); ++i)
            if (assigned[i])
            {
                Rack_GLStrip strips[3];

                for (int s = 0, n = meters[i]->GetLevelStrips (strips); s < n; ++s)
                    Rack_GLDraw::PaintStrip (g, strips[s], levelTexture->GetImage(), width, height);
            }

    PaintExtra (g);
}
