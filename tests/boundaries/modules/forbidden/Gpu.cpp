#include <EGL/egl.h>
#include <GLES3/gl3.h>

int gpu() { return eglGetCurrentContext() != EGL_NO_CONTEXT && glGetError() == GL_NO_ERROR; }
