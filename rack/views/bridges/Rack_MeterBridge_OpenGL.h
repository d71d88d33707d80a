#pragma once

#include "platform/desktop/OpenGLBackBuffer.h"
#include "rack/client/Rack_Meter_Listener.h"
#include "rack/client/Rack_Session_Listener.h"
#include "rack/views/bridges/Rack_CheckClock.h"
#include "rack/views/bridges/Rack_GLDraw.h"
#include "rack/views/bridges/Rack_MeterBridge.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <vector>

class Rack_TextureImage;

/** A meter bridge drawn by OpenGL: its own context clears the view, draws the strip separators and each meter as
    textured geometry, with one shader program for flat and textured drawing. A frame is drawn only when a value
    the bridge shows, its layout or its colours changed: a change of a meter or a fader level, the layout or the
    colours asks for one check once the values arriving with it are in, which draws a frame when what the bridge
    shows differs, so an idle bridge does no work at all. Meters move at most 28 times a second, a fader level,
    the layout and the colours at the display's rate (60 a second).

    Two pictures are drawn once per layout into frame buffers: what does not move (background, separators, wells)
    and the same with every meter's bar wholly lit. A meter shows the lit picture in the rows its level, peak and
    clip light and the static one elsewhere, so a frame is made of copies of those two. Where the back buffer holds
    the last frame when a frame starts (OpenGLBackBuffer), the frame copies only the rows whose state changed (and
    draws the parts over the meters that touch them again); elsewhere it copies the whole picture.

    With OpenGL switched off for the process (SetOpenGLEnabled) the bridge draws the same picture with 2D
    graphics from the same geometry and textures, repainting only the meters and faders whose values changed; the
    parts that do not move are drawn once per layout into an image of the bridge's size.

    The meters are made on the message thread once the context exists, through a message that finds the bridge
    only while it lives. Geometry, colours and the meter list are shared with the render thread under the
    bridge's lock. The render thread reads no session value: at each check, and before each 2D paint, the message
    thread copies the values the bridge shows into its meters and faders.
*/
class Rack_MeterBridge_OpenGL : public Rack_MeterBridge,
                                public juce::OpenGLRenderer,
                                public Rack_Session_Listener,
                                public Rack_Meter_Listener
{
public:
    Rack_MeterBridge_OpenGL (Rack_Document& document, bool showAll);
    ~Rack_MeterBridge_OpenGL() override;

    /** Whether bridges made from now on draw with OpenGL (true unless switched off). */
    static void SetOpenGLEnabled (bool enabled);

    /** Paints, into a picture of a component taken with createComponentSnapshot at scale 1, every bridge drawn with
        OpenGL that shows inside it, as the screen shows it: the framework paints nothing of an OpenGL component
        into such a picture, leaving black where it lies. Message thread only. */
    static void PaintInto (juce::Component& pictured, juce::Image& picture);
    /** Paints this bridge, when it draws with OpenGL, into a graphics context whose origin is that of a component
        holding it, as PaintInto does. */
    void PaintOver (juce::Component& pictured, juce::Graphics& g);

    /** Hears of every bridge whose picture changes, wherever it shows: what keeps a picture of a window up to date
        (a dialog that dims a picture of the window it covers). Message thread only. */
    struct ChangeWatcher
    {
        virtual ~ChangeWatcher() = default;
        /** The bridge shows something new in an area of its own. */
        virtual void bridgeChanged (Rack_MeterBridge_OpenGL& bridge, juce::Rectangle<int> area) = 0;
    };

    static void AddChangeWatcher (ChangeWatcher& watcher);
    static void RemoveChangeWatcher (ChangeWatcher& watcher);

    bool IsOpenGL() const override { return true; }
    /** Whether this bridge draws with OpenGL (else with 2D graphics). */
    bool IsDrawingWithOpenGL() const noexcept { return withOpenGL; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

    void meterChanged (int channel) override;
    void taperedLevelChanged (int channel, bool isGain) override;

protected:
    /** The bridge as its posted messages hold it: they find it only while it lives. Taken on the message thread
        when the bridge is made, so the render thread only copies it. */
    const juce::Component::SafePointer<Rack_MeterBridge_OpenGL> self { this };

    /** Stops rendering before anything the render thread reads goes away; the most derived destructor calls it
        first. */
    void DetachContext();
    /** Asks for a frame: the render thread draws one, or the component repaints. */
    void RequestFrame();
    /** Notes that the geometry or colours changed, so the next check draws a whole frame. */
    void Invalidate();

    /** Copies the values the bridge shows from the session into its meters (and faders) (message thread). */
    virtual void TakeValues();

    /** A part of the picture that moves: the strips it draws now, and the pixels it may touch (GL window
        coordinates, y up, with a pixel to spare), which hold only the static picture and the parts over it. */
    struct MovingPart
    {
        juce::Rectangle<int> area;
        int count = 0;
        Rack_GLStrip strips[3];

        /** True when both draw the same strips over the same area. */
        bool DrawsTheSameAs (const MovingPart& other) const noexcept;
    };

    /** The pixels a strip covers in a view of width by height (GL window coordinates), with a pixel to spare. */
    static juce::Rectangle<int> PixelArea (const Rack_GLStrip* strips, int count, int width, int height);

    /** Adds what the frame shows to the state compared at each check, each value with the area that shows it. */
    virtual void AppendState (std::vector<float>& state, std::vector<juce::Rectangle<int>>& areas) const;
    /** Adds the parts drawn over the meters (the fader bridge's caps), under the lock (render thread). */
    virtual void AppendExtraParts (std::vector<MovingPart>&, int /*width*/, int /*height*/) const {}
    /** Binds the texture of those parts; false when there is none (render thread). */
    virtual bool BindExtraTexture() { return false; }
    /** The same picture with 2D graphics, under the lock. */
    virtual void PaintExtra (juce::Graphics&) {}
    /** Widens an area to be painted again in 2D over what PaintExtra draws across its edges, so that a partial
        repaint leaves the same pixels as a whole one. */
    virtual juce::Rectangle<int> CoverExtra (juce::Rectangle<int> area) const { return area; }

    /** Creates a texture of a picture in the current context; -1 for none (render thread). */
    static int CreateTexture (const Rack_TextureImage* texture);
    /** Binds a texture and sets the program up for textured drawing (render thread). */
    bool BindTexture (const Rack_TextureImage* texture, int textureId);

    juce::OpenGLContext context;
    GLuint program = 0;
    int modeLocation = -1, positionLocation = -1, colourLocation = -1, texCoordLocation = -1, samplerLocation = -1;

private:
    static juce::ListenerList<ChangeWatcher>& changeWatchers();

    /** Asks for a check once the values now arriving are in and at least frameMs after the last check, unless
        one is due as early already. */
    void ScheduleCheck (double frameMs);
    /** Compares what the bridge shows with its last frame and draws what changed. */
    void Check();
    /** Whether the bridge and its parents are visible on a window (without asking the window system). */
    bool IsOnScreen() const;
    void BuildProgram();
    void SetColours();
    void RenderFlat (const float (&positions)[8], juce::Colour colour);
    /** Clears and draws what does not move: the background, separators and meter wells (render thread). */
    void RenderStatic();
    /** Draws what does not move into the static frame buffer after a change of layout, meters or size; false when
        frame buffers are not available (render thread). */
    bool PrepareStaticFrame (int width, int height);
    /** The meters' and the extra parts as this frame draws them (render thread). */
    void CollectParts (int width, int height);
    /** Puts the static picture back in the areas, and the lit one where a meter is lit in them (render thread). */
    void RestoreMeters (const juce::RectangleList<int>& areas, int width, int height);
    /** Draws every meter's level strips (render thread, without the frame buffers). */
    void DrawMeterStrips();
    /** Draws the extra parts that touch the areas, or all of them (render thread). */
    void DrawExtraParts (const juce::RectangleList<int>* areas);
    /** The areas whose pixels differ from the last frame's, each grown by the extra parts it touches. */
    juce::RectangleList<int> FindChangedAreas() const;
    bool IsProgramReady() const;
    void Paint2D (juce::Graphics& g);
    /** Draws what the bridge shows with 2D graphics, from the values last taken, under the lock. */
    void PaintPicture (juce::Graphics& g);
    /** The clear colour, separators and meter wells at the bridge's size and the display's scale. */
    const juce::Image& GetStaticArt (float scale);

    /** A meter as a frame shows it: the pixels it may touch and those its lit parts cover (GL window coordinates,
        y up). The lit pixels show the lit picture, the others the static one. */
    struct MeterPart
    {
        juce::Rectangle<int> area;
        int count = 0;
        juce::Rectangle<int> lit[3];

        bool LightsTheSameAs (const MeterPart& other) const noexcept;
        /** Adds the pixels lit in one of the two and not in the other. */
        void AddLitDifference (const MeterPart& other, juce::RectangleList<int>& changed) const;
    };

    /** The pixels whose centres lie inside a quad strip, as OpenGL fills them. */
    static juce::Rectangle<int> CoveredPixels (const Rack_GLStrip& strip, int width, int height);

    const bool withOpenGL;
    const Rack_TextureImage* backgroundTexture = nullptr;
    const Rack_TextureImage* levelTexture = nullptr;
    int backgroundTextureId = -1, levelTextureId = -1;

    // Shared with the render thread under the lock.
    juce::Colour backgroundColour, clearColour, separatorColour;
    std::vector<float> separators; ///< pixel x positions of the separators' right edges
    float viewWidth = 0;

    std::atomic<int> layoutVersion { 0 }, framesDrawn { 0 }, contextsCreated { 0 };
    std::atomic<bool> programLinked { false };
    std::vector<float> lastState, state;
    std::vector<juce::Rectangle<int>> areas;
    int checksMade = 0;
    std::atomic<int> framesRequested { 0 }, requestsDrawn { 0 };
    double lastCheckTime = 0.0, checkDue = 0.0;
    juce::SharedResourcePointer<Rack_CheckClock> checkClock;
    bool contextAttached = false;

    // Render thread only.
    juce::OpenGLFrameBuffer staticFrame, litFrame;
    int staticFrameVersion = -1;
    std::vector<bool> staticFrameAssigned;
    OpenGLBackBuffer::Keeping backBufferKeeping = OpenGLBackBuffer::Keeping::never;
    std::vector<MeterPart> meterParts, drawnMeterParts;
    std::vector<MovingPart> extraParts, drawnExtraParts;
    bool drawnFrameKept = false; // the back buffer holds the frame the drawn parts describe
    int drawnVersion = -1, drawnWidth = 0, drawnHeight = 0;
    Rack_GLDraw::Batch batch;

    juce::Image staticArt;
    int staticArtVersion = -1;
    float staticArtScale = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (Rack_MeterBridge_OpenGL)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** Frames drawn so far (OpenGL or 2D). */
    int GetFramesDrawn() const noexcept { return framesDrawn.load(); }
    /** Frames the bridge asked for because what it shows changed; the window system can ask for more. */
    int GetFramesRequested() const noexcept { return framesRequested.load(); }
    /** Whether a frame the bridge asked for is not drawn yet. */
    bool IsFramePending() const noexcept { return requestsDrawn.load() != framesRequested.load(); }
    /** How often the bridge compared what it shows with its last frame. */
    int GetChecksMade() const noexcept { return checksMade; }
    /** Whether a check is scheduled and not yet made. */
    bool IsCheckPending() const;
    /** How many OpenGL contexts the bridge has set up; each lays the meters out again in a message it posts. */
    int GetContextsCreated() const noexcept { return contextsCreated.load(); }
    /** Whether the bridge's OpenGL program linked (render thread result). */
    bool HasProgram() const noexcept { return programLinked.load(); }
    /** The colour the view is cleared to. */
    juce::Colour GetClearColour() const;
};
