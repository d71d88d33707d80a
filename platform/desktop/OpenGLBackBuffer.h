#pragma once

/** What a window's back buffer holds when an OpenGL frame starts, as far as the window system tells: a view that
    draws only what changed since its last frame may do so only over that frame. Render thread, with the view's
    context current. */
class OpenGLBackBuffer
{
public:
    enum class Keeping
    {
        never, // nothing is known: every frame is drawn whole
        byAge, // the window system counts the buffer's age (GLX_EXT_buffer_age): ask holdsLastFrame each frame
        always // Mesa's software renderer presenting by copy, which leaves the back buffer as it was
    };

    /** How the current context's window keeps its back buffer through a swap; asked once per context. */
    static Keeping ofCurrentContext() noexcept;

    /** For Keeping::byAge: whether the back buffer now holds the frame swapped last. */
    static bool holdsLastFrame() noexcept;
};
