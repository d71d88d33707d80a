/*
 * Sets an environment variable for this process unless it already exists.
 */
#include "SoftwareOpenGL.h"

#include <cstdlib>

void SoftwareOpenGL::drawOnTheRenderThread() noexcept
{
    ::setenv ("LP_NUM_THREADS", "0", 0);
}
