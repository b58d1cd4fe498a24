#include "kite/host/OpenGLES.h"

#include <EGL/egl.h>

#include <cstdio>

namespace {

// Looks the driver's entry point up once; reports a missing one once.
template <typename Function>
Function entryPoint(Function& cached, bool& resolved, const char* name)
{
    if (!resolved) {
        cached = reinterpret_cast<Function>(eglGetProcAddress(name));
        resolved = true;
        if (cached == nullptr)
            fprintf(stderr, "Kite: GL: %s is not available\n", name);
    }
    return cached;
}

} // namespace

// Each forwarder keeps its own cached pointer; the macro only spares the
// boilerplate of the look-up.
#define KITE_GL_ENTRY(type, name)                                            \
    static type fn = nullptr;                                                \
    static bool resolved = false;                                            \
    type function = entryPoint(fn, resolved, #name)

extern "C" {

void GL_APIENTRY glBindVertexArrayOES(GLuint array)
{
    KITE_GL_ENTRY(PFNGLBINDVERTEXARRAYOESPROC, glBindVertexArrayOES);
    if (function != nullptr)
        function(array);
}

void GL_APIENTRY glDeleteVertexArraysOES(GLsizei n, const GLuint* arrays)
{
    KITE_GL_ENTRY(PFNGLDELETEVERTEXARRAYSOESPROC, glDeleteVertexArraysOES);
    if (function != nullptr)
        function(n, arrays);
}

void GL_APIENTRY glGenVertexArraysOES(GLsizei n, GLuint* arrays)
{
    KITE_GL_ENTRY(PFNGLGENVERTEXARRAYSOESPROC, glGenVertexArraysOES);
    if (function != nullptr) {
        function(n, arrays);
        return;
    }
    for (GLsizei i = 0; arrays != nullptr && i < n; ++i)
        arrays[i] = 0;
}

void* GL_APIENTRY glMapBufferOES(GLenum target, GLenum access)
{
    KITE_GL_ENTRY(PFNGLMAPBUFFEROESPROC, glMapBufferOES);
    return function != nullptr ? function(target, access) : nullptr;
}

GLboolean GL_APIENTRY glUnmapBufferOES(GLenum target)
{
    KITE_GL_ENTRY(PFNGLUNMAPBUFFEROESPROC, glUnmapBufferOES);
    return function != nullptr ? function(target) : GL_FALSE;
}

} // extern "C"
