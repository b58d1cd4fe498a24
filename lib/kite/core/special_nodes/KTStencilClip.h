#pragma once
// One level of stencil clipping, shared by every node that clips by shape
// (clipping nodes, ui layouts): each level owns one bit of the stencil
// buffer, taken in nesting order, so clips nest into one another whoever
// draws them. Made on the stack around one draw: the constructor takes the
// next bit, saves the stencil state and clears the bit; the caller draws the
// shape; clipContent switches to drawing only where this bit and every
// enclosing one are set; the destructor restores the state and gives the bit
// back. GL thread only.

#include "kite/host/OpenGLES.h"

namespace kite {

class KTStencilClip
{
public:
    /// The surface's stencil bits, read from the GL on the first call.
    static GLint stencilBits();
    /// The bit of the innermost level being drawn; -1 when none.
    static GLint currentLayer() { return s_layer; }
    /// Whether a further level has a bit left (false without stencil bits).
    static bool hasFreeLayer();

    /// Takes the next bit (hasFreeLayer must be true) and leaves the GL
    /// ready to write the shape: its pixels set the bit (clear it when
    /// inverted, after the whole bit was set first).
    explicit KTStencilClip(bool inverted);
    /// Restores the stencil state and gives the bit back.
    ~KTStencilClip();
    KTStencilClip(const KTStencilClip&) = delete;
    KTStencilClip& operator=(const KTStencilClip&) = delete;

    /// From here on, draws only where this bit and the enclosing ones are set.
    void clipContent();

private:
    static GLint s_stencilBits;
    static GLint s_layer;

    GLint m_mask;
    GLboolean m_savedEnabled = GL_FALSE;
    GLint m_savedWriteMask = ~0;
    GLint m_savedFunc = GL_ALWAYS;
    GLint m_savedRef = 0;
    GLint m_savedValueMask = ~0;
    GLint m_savedFail = GL_KEEP;
    GLint m_savedPassDepthFail = GL_KEEP;
    GLint m_savedPassDepthPass = GL_KEEP;
    GLboolean m_savedDepthWriteMask = GL_TRUE;
};

} // namespace kite
