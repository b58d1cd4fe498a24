#pragma once
// The GL state cache: remembers the last program, blend function, bound
// textures, vertex array object and enabled vertex attribute arrays, and skips
// an OpenGL ES call whenever the requested state equals the remembered one.
// Every draw of the engine goes through it. GL thread only.
//
// Framebuffers, viewports, depth and stencil state are not cached: code that
// changes them restores them itself.

#include "kite/host/OpenGLES.h"

namespace kite {

/// Vertex attribute indices the programs bind their attributes to.
enum {
    kKTVertexAttrib_Position = 0,
    kKTVertexAttrib_Color = 1,
    kKTVertexAttrib_TexCoords = 2,
};

/// Flags for ktGLEnableVertexAttribs, one bit per attribute index.
enum {
    kKTVertexAttribFlag_Position = 1 << 0,
    kKTVertexAttribFlag_Color = 1 << 1,
    kKTVertexAttribFlag_TexCoords = 1 << 2,
    kKTVertexAttribFlag_PosColorTex =
        kKTVertexAttribFlag_Position | kKTVertexAttribFlag_Color | kKTVertexAttribFlag_TexCoords,
};

/// Frees the matrix stacks, forgets every remembered state (no GL call), so
/// that the next setter of each kind reaches GL again, and discards the quad
/// batch's undrawn quads.
void ktGLInvalidateStateCache();

/// glUseProgram when program is not the current one.
void ktGLUseProgram(GLuint program);
/// Forgets the program when current, then glDeleteProgram.
void ktGLDeleteProgram(GLuint program);

/// Blending on with (sfactor, dfactor), or off for (GL_ONE, GL_ZERO); nothing
/// when the pair is the remembered one.
void ktGLBlendFunc(GLenum sfactor, GLenum dfactor);

/// ktGLBindTexture2DN on unit 0.
void ktGLBindTexture2D(GLuint textureId);
/// Binds a 2D texture on texture unit textureUnit (0..15 are cached; higher
/// units are bound every time). The active unit is left at textureUnit.
void ktGLBindTexture2DN(GLuint textureUnit, GLuint textureId);
/// Forgets the texture on every unit that remembers it, then deletes it.
void ktGLDeleteTexture(GLuint textureId);

/// glBindVertexArrayOES when vaoId is not the bound one.
void ktGLBindVAO(GLuint vaoId);

/// Takes a node's server-state flags; there is no cached server state, and
/// blending is governed by ktGLBlendFunc alone.
void ktGLEnable(int flags);

/// Unbinds any vertex array object, then enables exactly the attribute arrays
/// named by flags (kKTVertexAttribFlag_*) and disables the other two.
void ktGLEnableVertexAttribs(unsigned int flags);

/// Called whenever the projection changes; nothing depends on it here.
void ktSetProjectionMatrixDirty();

} // namespace kite
