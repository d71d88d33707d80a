#pragma once

/** OpenGL drawn in software (Mesa's llvmpipe, on machines without a GPU driver and on virtual displays) starts a
    pool of drawing threads per context, one per core, woken for every frame. The rack's OpenGL views are small:
    drawn on their own render thread they cost less than those wake-ups. Drivers of real GPUs ignore the setting,
    and one the user made in the environment wins. */
class SoftwareOpenGL
{
public:
    /** Asks software OpenGL to draw on the rendering thread itself; call once, early, before threads start. */
    static void drawOnTheRenderThread() noexcept;
};
