#include "kite/host/OpenGLES.h"

#include <EGL/egl.h>

#include <cstdio>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// WebGL has no client-side vertex arrays; the browser's GL emulates them with
// one record of the attribute pointers for the whole context, where GL keeps
// pointers per vertex array object. A draw from one of our buffer-backed
// arrays would then take the default array's client pointers as its own and
// draw from them. The records are the default array's: they are put aside
// while another array is bound and given back when the default one is.
EM_JS(void, kiteKeepClientArrayRecords, (GLuint array), {
  var context = GL.currentContext;
  var records = context.clientBuffers;
  if (array) {
    if (!context.kiteDefaultArrayRecords) {
      context.kiteDefaultArrayRecords = records.map(function(r) {
        return {clientside: r.clientside, enabled: r.enabled};
      });
    }
    records.forEach(function(r) { r.clientside = false; });
  } else if (context.kiteDefaultArrayRecords) {
    context.kiteDefaultArrayRecords.forEach(function(kept, i) {
      records[i].clientside = kept.clientside;
      records[i].enabled = kept.enabled;
    });
    delete context.kiteDefaultArrayRecords;
  }
});
#endif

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
    if (function == nullptr)
        return;
    function(array);
#ifdef __EMSCRIPTEN__
    kiteKeepClientArrayRecords(array);
#endif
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
