#pragma once
// The bunnymark's floor: a minimal raw GL ES 2.0 program that moves the
// bunnies, writes their quads, uploads them and draws them in one call. The
// benchmarks of sprites and of scenes pair their frames with its frames.

#include "Bunnymark.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/kmGL.h"
#include "kite/core/gl/kmMat4.h"
#include "kite/core/gl/ktVertexTypes.h"
#include "kite/host/OpenGLES.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kite::bench {

inline const char* const kFloorVertexShader = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_projection;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main()
{
    gl_Position = u_projection * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

inline const char* const kFloorFragmentShader = R"(
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main()
{
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

inline GLuint compileFloorShader(GLenum kind, const char* source)
{
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

inline GLuint floorProgram()
{
    GLuint program = glCreateProgram();
    GLuint vertex = compileFloorShader(GL_VERTEX_SHADER, kFloorVertexShader);
    GLuint fragment = compileFloorShader(GL_FRAGMENT_SHADER, kFloorFragmentShader);
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_color");
    glBindAttribLocation(program, 2, "a_texCoord");
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return program;
}

inline void writeFloorQuad(ktV3F_C4B_T2F_Quad& quad, float x, float y)
{
    const ktColor4B white = {255, 255, 255, 255};
    const float x2 = x + kBunnySide, y2 = y + kBunnySide;
    quad.tl = {{x, y2, 0}, white, {0, 0}};
    quad.bl = {{x, y, 0}, white, {0, 1}};
    quad.tr = {{x2, y2, 0}, white, {1, 0}};
    quad.br = {{x2, y, 0}, white, {1, 1}};
}

/// The floor's program, buffers, bunnies and quads. Its GL state is current
/// between bind() and unbind() only, so that the engine can draw between
/// its frames.
class RawGLFloor
{
public:
    RawGLFloor(KTTexture2D* texture, int n)
        : m_texture(texture), m_program(floorProgram()), m_bunnies(makeBunnies(n)), m_quads(size_t(n))
    {
        kmMat4OrthographicProjection(&m_projection, 0, kViewW, 0, kViewH, -1024, 1024);
        glUseProgram(m_program);
        glUniformMatrix4fv(glGetUniformLocation(m_program, "u_projection"), 1, GL_FALSE, m_projection.mat);
        glUniform1i(glGetUniformLocation(m_program, "u_texture"), 0);
        std::vector<GLushort> indices(size_t(n) * 6);
        for (int i = 0; i < n; ++i) {
            const GLushort v = GLushort(i * 4);
            const GLushort quadIndices[6] = {v, GLushort(v + 1), GLushort(v + 2), GLushort(v + 3), GLushort(v + 2),
                                             GLushort(v + 1)};
            std::copy(quadIndices, quadIndices + 6, indices.begin() + i * 6);
        }
        glGenBuffers(2, m_buffers);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)), indices.data(),
                     GL_STATIC_DRAW);
        unbind();
    }

    ~RawGLFloor()
    {
        glDeleteBuffers(2, m_buffers);
        glDeleteProgram(m_program);
    }

    /// Makes the floor's program, texture, buffers and blending current.
    void bind()
    {
        ktGLBindVAO(0);
        glUseProgram(m_program);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m_texture->getName());
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers[1]);
        glBindBuffer(GL_ARRAY_BUFFER, m_buffers[0]);
        constexpr GLsizei kStride = sizeof(ktV3F_C4B_T2F);
        for (GLuint a = 0; a < 3; ++a)
            glEnableVertexAttribArray(a);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride,
                              reinterpret_cast<void*>(offsetof(ktV3F_C4B_T2F, vertices)));
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                              reinterpret_cast<void*>(offsetof(ktV3F_C4B_T2F, colors)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kStride,
                              reinterpret_cast<void*>(offsetof(ktV3F_C4B_T2F, texCoords)));
    }

    /// One frame: move every bunny and write its quad, clear, upload, draw.
    void frame()
    {
        for (size_t i = 0; i < m_bunnies.size(); ++i) {
            m_bunnies[i].step();
            writeFloorQuad(m_quads[i], m_bunnies[i].x, m_bunnies[i].y);
        }
        glClear(GL_COLOR_BUFFER_BIT);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_quads.size() * sizeof(ktV3F_C4B_T2F_Quad)), m_quads.data(),
                     GL_DYNAMIC_DRAW);
        glDrawElements(GL_TRIANGLES, GLsizei(m_quads.size() * 6), GL_UNSIGNED_SHORT, nullptr);
        ++g_uNumberOfDraws;
    }

    /// Leaves GL as the engine expects it: nothing bound, blending off, the
    /// engine's state cache forgotten and its matrices at the 2D projection.
    void unbind()
    {
        for (GLuint a = 0; a < 3; ++a)
            glDisableVertexAttribArray(a);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glUseProgram(0);
        glDisable(GL_BLEND);
        ktGLInvalidateStateCache();
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadIdentity();
        kmGLMultMatrix(&m_projection);
        kmGLMatrixMode(KM_GL_MODELVIEW);
    }

private:
    KTTexture2D* m_texture;
    GLuint m_program;
    GLuint m_buffers[2] = {0, 0};
    kmMat4 m_projection;
    std::vector<Bunny> m_bunnies;
    std::vector<ktV3F_C4B_T2F_Quad> m_quads;
};

} // namespace kite::bench
