#include "GLCallCounter.h"

#include "kite/host/OpenGLES.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace kite::test {

namespace {

std::map<std::string, int>& counts()
{
    static std::map<std::string, int> s_counts;
    return s_counts;
}

// The driver's own function of that name: the next definition after ours.
void* driverFunction(const char* name)
{
    void* function = dlsym(RTLD_NEXT, name);
    if (function == nullptr) {
        fprintf(stderr, "GLCallCounter: %s not found in the GL library\n", name);
        abort();
    }
    return function;
}

} // namespace

int glCallCount(const std::string& function)
{
    auto found = counts().find(function);
    return found == counts().end() ? 0 : found->second;
}

int glTotalCallCount()
{
    int total = 0;
    for (const auto& entry : counts())
        total += entry.second;
    return total;
}

void resetGLCallCounts()
{
    counts().clear();
}

} // namespace kite::test

// Each definition replaces the GL library's function for the whole binary.
#define KITE_COUNTED_GL(name, parameters, arguments)                                        \
    extern "C" void GL_APIENTRY name parameters                                             \
    {                                                                                       \
        static const auto driver = reinterpret_cast<decltype(&name)>(driverFunction(#name)); \
        ++kite::test::counts()[#name];                                                      \
        driver arguments;                                                                   \
    }

using kite::test::driverFunction;

KITE_COUNTED_GL(glUseProgram, (GLuint program), (program))
KITE_COUNTED_GL(glDeleteProgram, (GLuint program), (program))
KITE_COUNTED_GL(glEnable, (GLenum cap), (cap))
KITE_COUNTED_GL(glDisable, (GLenum cap), (cap))
KITE_COUNTED_GL(glBlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))
KITE_COUNTED_GL(glActiveTexture, (GLenum texture), (texture))
KITE_COUNTED_GL(glBindTexture, (GLenum target, GLuint texture), (target, texture))
KITE_COUNTED_GL(glDeleteTextures, (GLsizei n, const GLuint* textures), (n, textures))
KITE_COUNTED_GL(glEnableVertexAttribArray, (GLuint index), (index))
KITE_COUNTED_GL(glDisableVertexAttribArray, (GLuint index), (index))
KITE_COUNTED_GL(glUniform1i, (GLint location, GLint v0), (location, v0))
KITE_COUNTED_GL(glUniform1f, (GLint location, GLfloat v0), (location, v0))
KITE_COUNTED_GL(glUniform2f, (GLint location, GLfloat v0, GLfloat v1), (location, v0, v1))
KITE_COUNTED_GL(glUniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3),
                (location, v0, v1, v2, v3))
KITE_COUNTED_GL(glUniform4fv, (GLint location, GLsizei count, const GLfloat* value),
                (location, count, value))
KITE_COUNTED_GL(glUniformMatrix4fv,
                (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),
                (location, count, transpose, value))
