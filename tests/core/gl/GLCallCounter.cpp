/*
 * Defines a set of GL functions in the test binary itself, so that calls to them land here before
 * they reach the driver. Each wrapper looks up the driver's function on its first call, raises a
 * counter under the function's name, records draws or uploads where it applies, and then forwards
 * the arguments. Counters, draws and uploads live in three function-local statics that the query
 * functions read and resetGLCallCounts empties together. Tests reset first, run the code under
 * test, then query.
 */
#include "GLCallCounter.h"

#include "kite/host/OpenGLES.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace kite::test {

namespace {

// A function-local static is built on first use, so a GL call made during static initialisation
// elsewhere in the binary still finds a valid map. The same holds for the two lists below.
std::map<std::string, int>& counts()
{
    static std::map<std::string, int> s_counts;
    return s_counts;
}

std::vector<RecordedDraw>& draws()
{
    static std::vector<RecordedDraw> s_draws;
    return s_draws;
}

std::vector<std::vector<unsigned char>>& uploads()
{
    static std::vector<std::vector<unsigned char>> s_uploads;
    return s_uploads;
}

/// The vertices [first, first + count) of attribute `index` as T, when the
/// array is on and points at client memory of components x T; else empty.
template <typename T>
std::vector<T> clientAttribute(GLuint index, GLint first, GLsizei count, int* components = nullptr)
{
    GLint enabled = 0;
    GLint buffer = 0;
    GLint size = 0;
    GLint stride = 0;
    void* pointer = nullptr;
    glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
    glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
    glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
    glGetVertexAttribPointerv(index, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    std::vector<T> values;
    // Returning here leaves *components untouched, so a draw without a client array keeps its
    // default positionSize of 0.
    if (!enabled || buffer != 0 || pointer == nullptr)
        return values;
    // A stride of 0 means tightly packed in GL, so the step is the element's own size: 2 floats
    // give 8 bytes, and vertex 3 starts at byte 24. The array's component type is not queried, so
    // T must match what was given to glVertexAttribPointer.
    const size_t step = stride != 0 ? size_t(stride) : size_t(size) * sizeof(T);
    const auto* bytes = static_cast<const unsigned char*>(pointer);
    for (GLsizei v = 0; v < count; ++v) {
        const auto* element = reinterpret_cast<const T*>(bytes + step * size_t(first + v));
        values.insert(values.end(), element, element + size);
    }
    if (components != nullptr)
        *components = size;
    return values;
}

/// vertexCount vertices from `first` are copied (none for 0).
void recordDraw(GLenum mode, GLint first, GLsizei count, GLsizei vertexCount,
                std::vector<unsigned short> indices = {})
{
    // Runs before the driver's draw, while the client arrays are still the ones set up for it.
    // count is what the caller passed to GL, whereas vertexCount says how many vertices to copy;
    // the two differ for indexed draws.
    RecordedDraw draw;
    draw.mode = mode;
    draw.first = first;
    draw.count = count;
    // Attributes 0, 1 and 2 are read as position, colour and texture coordinates, so code under
    // test must bind its arrays to these slots to be recorded.
    draw.positions = clientAttribute<float>(0, first, vertexCount, &draw.positionSize);
    draw.colors = clientAttribute<unsigned char>(1, first, vertexCount);
    draw.texCoords = clientAttribute<float>(2, first, vertexCount);
    draw.indices = std::move(indices);
    draws().push_back(std::move(draw));
}

/// The 16-bit indices of a draw of elements from client memory, else none.
std::vector<unsigned short> clientIndices(GLsizei count, GLenum type, const void* indices)
{
    GLint buffer = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &buffer);
    // With an element buffer bound, indices is an offset into that buffer rather than an address,
    // so it must not be read here.
    if (type != GL_UNSIGNED_SHORT || buffer != 0 || indices == nullptr)
        return {};
    const auto* first = static_cast<const unsigned short*>(indices);
    return std::vector<unsigned short>(first, first + count);
}

// The driver's own function of that name: the next definition after ours.
void* driverFunction(const char* name)
{
    // RTLD_NEXT skips this binary. A default lookup would find our own definition, and the wrapper
    // would call itself without end.
    void* function = dlsym(RTLD_NEXT, name);
    if (function == nullptr) {
        fprintf(stderr, "GLCallCounter: %s not found in the GL library\n", name);
        // Without the driver's function there is nothing to forward to, so the run stops here with
        // a message instead of calling a null pointer.
        abort();
    }
    return function;
}

} // namespace

int glCallCount(const std::string& function)
{
    // find is used so that a query does not insert an entry. A misspelt name, or a function
    // without a wrapper, also yields 0.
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
    draws().clear();
    uploads().clear();
}

const std::vector<RecordedDraw>& recordedDraws()
{
    // This is the live list: later draws append to it and a reset empties it, so references to
    // single elements must not be kept across either.
    return draws();
}

const std::vector<std::vector<unsigned char>>& recordedBufferUploads()
{
    return uploads();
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

extern "C" void GL_APIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    static const auto driver = reinterpret_cast<decltype(&glDrawArrays)>(driverFunction("glDrawArrays"));
    ++kite::test::counts()["glDrawArrays"];
    // Without indices, the vertices to copy are exactly the ones drawn.
    kite::test::recordDraw(mode, first, count, count);
    driver(mode, first, count);
}

extern "C" void GL_APIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    static const auto driver = reinterpret_cast<decltype(&glDrawElements)>(driverFunction("glDrawElements"));
    ++kite::test::counts()["glDrawElements"];
    std::vector<unsigned short> copied = kite::test::clientIndices(count, type, indices);
    GLsizei vertices = 0;
    // The arrays must be copied up to the largest index: {0, 1, 2, 2, 1, 3} gives count 6 but 4
    // vertices. When no indices could be copied this stays 0, and the draw is recorded without
    // vertices.
    for (unsigned short index : copied)
        vertices = std::max<GLsizei>(vertices, GLsizei(index) + 1);
    kite::test::recordDraw(mode, 0, count, vertices, std::move(copied));
    driver(mode, count, type, indices);
}

extern "C" void GL_APIENTRY glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
{
    static const auto driver = reinterpret_cast<decltype(&glBufferData)>(driverFunction("glBufferData"));
    ++kite::test::counts()["glBufferData"];
    const auto* bytes = static_cast<const unsigned char*>(data);
    // A call with null data only reserves storage. It is recorded as an empty entry, so the number
    // of uploads still matches the number of calls.
    kite::test::uploads().emplace_back(bytes, bytes == nullptr ? bytes : bytes + size);
    driver(target, size, data, usage);
}

// These wrappers just count and forward. The name serves as the key for glCallCount, and the
// parameter list must agree with the header's declaration, whose type the driver pointer takes.
// The macro returns nothing, so a GL function with a result needs a definition written out by
// hand.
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
