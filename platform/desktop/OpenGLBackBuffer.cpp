#include "OpenGLBackBuffer.h"

#include <GL/glx.h>

#include <cstring>

#ifndef GLX_BACK_BUFFER_AGE_EXT
#define GLX_BACK_BUFFER_AGE_EXT 0x20F4
#endif

OpenGLBackBuffer::Keeping OpenGLBackBuffer::ofCurrentContext() noexcept
{
    auto* display = glXGetCurrentDisplay();

    if (display == nullptr || glXGetCurrentDrawable() == 0)
        return Keeping::never;

    // A window system that counts the age says it at every frame, whatever the renderer.
    const auto* extensions = glXQueryExtensionsString (display, DefaultScreen (display));

    if (extensions != nullptr && std::strstr (extensions, "GLX_EXT_buffer_age") != nullptr)
        return Keeping::byAge;

    // Without the count, only Mesa's software renderer is known to keep it: it copies the back buffer to the window.
    const auto* renderer = reinterpret_cast<const char*> (glGetString (GL_RENDERER));

    if (renderer != nullptr
        && (std::strncmp (renderer, "llvmpipe", 8) == 0 || std::strncmp (renderer, "softpipe", 8) == 0))
        return Keeping::always;

    return Keeping::never;
}

bool OpenGLBackBuffer::holdsLastFrame() noexcept
{
    auto* display = glXGetCurrentDisplay();
    const auto drawable = glXGetCurrentDrawable();

    if (display == nullptr || drawable == 0)
        return false;

    unsigned int age = 0;
    glXQueryDrawable (display, drawable, GLX_BACK_BUFFER_AGE_EXT, &age);
    return age == 1;
}
