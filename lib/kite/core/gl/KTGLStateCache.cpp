/*
 * Remembers the GL state last set through these functions and skips calls that would change
 * nothing. The copy is shared by the whole engine and holds only while this state is changed
 * through here; a direct GL call would leave it stale. Deleting a program or texture flushes the
 * pending quads first, since they may still need it, then forgets its name.
 */
#include "kite/core/gl/KTGLStateCache.h"

#include "kite/core/gl/KTQuadBatcher.h"
#include "kite/core/gl/kmGL.h"

#include <array>

namespace kite {

namespace {

// "Nothing remembered": no GL name or enum has this value, so the next call
// always reaches GL.
constexpr GLuint kUnknown = 0xFFFFFFFFu;
// Higher units are bound without being remembered.
constexpr GLuint kMaxCachedTextureUnits = 16;
constexpr int kCachedAttributeCount = 3;

// Vertex array object 0 and disabled attributes are the defaults of a new GL context; the other
// fields start as unknown.
struct StateCache {
    StateCache() { boundTextures.fill(kUnknown); }

    GLuint currentProgram = kUnknown;
    std::array<GLuint, kMaxCachedTextureUnits> boundTextures;
    GLenum blendSource = kUnknown;
    GLenum blendDestination = kUnknown;
    GLuint vao = 0;
    std::array<bool, kCachedAttributeCount> attributeEnabled = {};
};

StateCache g_state;

} // namespace

void ktGLInvalidateStateCache()
{
    kmGLFreeAll();
    // Pending quads are dropped, not drawn.
    KTQuadBatcher::shared().discardPending();
    g_state = StateCache();
}

void ktGLUseProgram(GLuint program)
{
    if (program == g_state.currentProgram)
        return;
    g_state.currentProgram = program;
    glUseProgram(program);
}

void ktGLDeleteProgram(GLuint program)
{
    ktFlushQuadBatch();
    // GL may reuse the name, and a remembered match would skip glUseProgram.
    if (program == g_state.currentProgram)
        g_state.currentProgram = kUnknown;
    glDeleteProgram(program);
}

void ktGLBlendFunc(GLenum sfactor, GLenum dfactor)
{
    if (sfactor == g_state.blendSource && dfactor == g_state.blendDestination)
        return;
    g_state.blendSource = sfactor;
    g_state.blendDestination = dfactor;
    // One and zero just replace the destination, so blending is switched off instead. The pair is
    // still recorded, so any other pair passes the check above and enables blending again.
    if (sfactor == GL_ONE && dfactor == GL_ZERO) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    glBlendFunc(sfactor, dfactor);
}

void ktGLBindTexture2D(GLuint textureId)
{
    ktGLBindTexture2DN(0, textureId);
}

void ktGLBindTexture2DN(GLuint textureUnit, GLuint textureId)
{
    if (textureUnit < kMaxCachedTextureUnits) {
        if (g_state.boundTextures[textureUnit] == textureId)
            return;
        g_state.boundTextures[textureUnit] = textureId;
    }
    glActiveTexture(GL_TEXTURE0 + textureUnit);
    glBindTexture(GL_TEXTURE_2D, textureId);
}

// GL unbinds a deleted texture from every unit, and may hand its name out
// again: a unit still remembering it would skip binding the new texture.
void ktGLDeleteTexture(GLuint textureId)
{
    ktFlushQuadBatch();
    for (GLuint& bound : g_state.boundTextures) {
        if (bound == textureId)
            bound = kUnknown;
    }
    glDeleteTextures(1, &textureId);
}

void ktGLBindVAO(GLuint vaoId)
{
    if (vaoId == g_state.vao)
        return;
    g_state.vao = vaoId;
    glBindVertexArrayOES(vaoId);
}

void ktGLEnable(int /*flags*/)
{
}

void ktGLEnableVertexAttribs(unsigned int flags)
{
    // Enabled flags belong to the bound vertex array object, and the cache describes those of
    // object 0. Going from flags 7 to 1 then disables attributes 1 and 2 only.
    ktGLBindVAO(0);
    for (int index = 0; index < kCachedAttributeCount; ++index) {
        const bool wanted = (flags & (1u << index)) != 0;
        if (wanted == g_state.attributeEnabled[index])
            continue;
        g_state.attributeEnabled[index] = wanted;
        if (wanted)
            glEnableVertexAttribArray(index);
        else
            glDisableVertexAttribArray(index);
    }
}

void ktSetProjectionMatrixDirty()
{
}

} // namespace kite
