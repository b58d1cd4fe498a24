/*
 * Creates the buffers for batched quads and draws runs of them. The vertex array object remembers
 * the attribute pointers and the index buffer, so a short run needs only a bind and one draw call.
 * A longer run moves the pointers chunk by chunk and must put them back, because the next short
 * draw relies on them starting at quad 0.
 */
#include "kite/core/gl/ktQuadDrawing.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/ktVertexTypes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace kite {

void ktFillQuadIndices(GLushort* indices, unsigned int count)
{
    for (unsigned int i = 0; i < count; ++i) {
        GLushort* quad = indices + size_t(i) * 6;
        // Quad 16383 starts at 65532 and ends at 65535, the largest 16-bit index; quad 16384
        // starts at 0 again.
        const GLushort first = static_cast<GLushort>((i % kKTMaxQuadsPerDraw) * 4);
        quad[0] = first;
        quad[1] = first + 1;
        quad[2] = first + 2;
        quad[3] = first + 3;
        quad[4] = first + 2;
        quad[5] = first + 1;
    }
}

unsigned int ktQuadIndexCount(unsigned int capacity)
{
    return std::min(capacity, kKTMaxQuadsPerDraw);
}

void ktCreateQuadBuffers(GLuint* vao, GLuint vbo[2], const void* quads, const GLushort* indices,
                         unsigned int capacity)
{
    glGenVertexArraysOES(1, vao);
    ktGLBindVAO(*vao);
    glGenBuffers(2, vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(ktV3F_C4B_T2F_Quad) * capacity), quads, GL_DYNAMIC_DRAW);
    ktPointQuadAttributes(0);
    // Bound while the VAO is, so that the VAO keeps it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, vbo[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(sizeof(GLushort) * 6 * ktQuadIndexCount(capacity)), indices,
                 GL_STATIC_DRAW);
    // Unbound before the index buffer: clearing the element binding while the VAO is bound would
    // remove it from the VAO.
    ktGLBindVAO(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void ktPointQuadAttributes(unsigned int firstQuad)
{
    const GLsizei stride = sizeof(ktV3F_C4B_T2F);
    // With an array buffer bound, GL reads the pointers as byte offsets; quad 2 starts at 2 * 96 =
    // 192.
    const uintptr_t base = uintptr_t(firstQuad) * sizeof(ktV3F_C4B_T2F_Quad);
    glEnableVertexAttribArray(kKTVertexAttrib_Position);
    glVertexAttribPointer(kKTVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const GLvoid*>(base + offsetof(ktV3F_C4B_T2F, vertices)));
    glEnableVertexAttribArray(kKTVertexAttrib_Color);
    // GL_TRUE scales the colour bytes from 0..255 to 0..1.
    glVertexAttribPointer(kKTVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const GLvoid*>(base + offsetof(ktV3F_C4B_T2F, colors)));
    glEnableVertexAttribArray(kKTVertexAttrib_TexCoords);
    glVertexAttribPointer(kKTVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const GLvoid*>(base + offsetof(ktV3F_C4B_T2F, texCoords)));
}

void ktDrawQuads(GLuint vao, GLuint vbo, unsigned int start, unsigned int n)
{
    if (n == 0)
        return;
    ktGLBindVAO(vao);
    // The test is on the end of the run, not its length, as the index buffer reaches only the
    // first kKTMaxQuadsPerDraw quads. A start of 10 skips 60 indices, 120 bytes.
    if (start + n <= kKTMaxQuadsPerDraw) {
        glDrawElements(GL_TRIANGLES, GLsizei(n * 6), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const GLvoid*>(uintptr_t(start) * 6 * sizeof(GLushort)));
        ++g_uNumberOfDraws;
        return;
    }
    // glVertexAttribPointer takes whichever array buffer is bound, and binding the VAO does not
    // bind one.
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // 40000 quads are drawn as 16384, 16384 and 7232.
    while (n > 0) {
        const unsigned int count = std::min(n, kKTMaxQuadsPerDraw);
        ktPointQuadAttributes(start);
        glDrawElements(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_SHORT, nullptr);
        ++g_uNumberOfDraws;
        start += count;
        n -= count;
    }
    ktPointQuadAttributes(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

} // namespace kite
