#pragma once
// The frame's quad batcher: standalone sprites, the quads of small atlases
// (labels, nine-slice parts), particle systems, armature skins and skeleton
// slots append their quads here instead of drawing them, and consecutive
// appends that share a program, a texture and a blend function go to GL as
// one upload and one draw. Quads are moved into the projection's space on the
// CPU as they arrive (the model-view differs from node to node), so a run
// draws with the projection alone.
//
// Draw order is kept exactly: a run ends when an append brings other state,
// and anything that draws or changes GL state some other way flushes the run
// first (ktDrawQuads, the draw node, primitives, clipping, render textures,
// grids, read-backs, the end of the frame). All runs of a frame share one
// vertex buffer, written front to back and rewound at the end of the frame;
// its capacity only grows, doubling, so that its size, and the driver's
// storage behind it, stays the same from frame to frame. GL thread only.

#include "kite/core/gl/kmMat4.h"
#include "kite/core/gl/ktVertexTypes.h"
#include "kite/core/objects/ktTypes.h"
#include "kite/host/OpenGLES.h"

#include <vector>

namespace kite {

class KTGLProgram;

/// Texture atlases and batch nodes drawing at most this many quads join the
/// batch; bigger ones draw their own buffer, which costs less than moving
/// every quad on the CPU each frame.
constexpr unsigned int kKTMaxBatchedAtlasQuads = 256;

class KTQuadBatcher
{
public:
    /// The batcher of the GL thread.
    static KTQuadBatcher& shared();

    /// Appends n quads given in the current model-view's space, drawn with
    /// the program, the texture (GL name) and the blend function, every
    /// vertex coloured color when color is given (for quads whose own program
    /// colours them by a uniform). The pending run
    /// is flushed first when its state differs. False (nothing appended)
    /// when the program depends on more than the projection, the vertices and
    /// the texture, or the model-view is not affine: the caller then draws
    /// itself, after flush().
    bool append(const ktV3F_C4B_T2F_Quad* quads, unsigned int n, KTGLProgram* program, GLuint texture,
                const ktBlendFunc& blend, const ktColor4B* color = nullptr);
    /// Room for one quad at the end of the run of the program, the texture
    /// and the blend function, for callers that write the quad in place
    /// rather than copy one in: its vertices go in the projection's space,
    /// through modelview (set here). The quad counts as pending at once and
    /// must be written whole before anything else is appended. Null, and
    /// nothing changed, where append would refuse.
    ktV3F_C4B_T2F_Quad* appendInPlace(KTGLProgram* program, GLuint texture, const ktBlendFunc& blend,
                                      const kmMat4*& modelview);
    /// Draws the pending run, if any.
    void flush() { if (m_uPending != 0) drawPending(); }
    /// Flushes and rewinds the frame buffer for the next frame.
    void endFrame();
    /// Forgets the pending quads, undrawn (what GL state they were made
    /// under is no longer known).
    void discardPending();

    /// Quads the frame buffer holds without growing (0 before the first run).
    unsigned int getCapacity() const { return m_uCapacity; }

private:
    KTQuadBatcher() = default;

    /// The model-view quads are moved by, or null when the program or the
    /// model-view keeps them out of the batch.
    static const kmMat4* batchableModelview(KTGLProgram* program);
    /// Continues the pending run, or draws it and starts one with this state.
    void enterRun(KTGLProgram* program, GLuint texture, const ktBlendFunc& blend);
    bool continuesRun(KTGLProgram* program, GLuint texture, const ktBlendFunc& blend,
                      const kmMat4& projection) const;
    void startRun(KTGLProgram* program, GLuint texture, const ktBlendFunc& blend, const kmMat4& projection);
    void appendTransformed(const ktV3F_C4B_T2F_Quad* quads, unsigned int n, const kmMat4& modelview,
                           const ktColor4B* color);
    /// n more pending quads, uninitialised, at the end of the run.
    ktV3F_C4B_T2F_Quad* growPending(unsigned int n);
    void drawPending();
    /// Room for n more quads behind the ones this frame wrote.
    void reserveBufferRoom(unsigned int n);

    /// The pending run's quads: the first m_uPending of the storage.
    std::vector<ktV3F_C4B_T2F_Quad> m_tPending;
    unsigned int m_uPending = 0;
    KTGLProgram* m_pProgram = nullptr;
    GLuint m_uTexture = 0;
    ktBlendFunc m_tBlend = {0, 0};
    kmMat4 m_tProjection = {};

    /// The EGL context the buffers belong to: another one (a new surface)
    /// gets buffers of its own.
    void* m_pContext = nullptr;
    GLuint m_uVAO = 0;
    GLuint m_pBuffers[2] = {0, 0};
    unsigned int m_uCapacity = 0;
    /// Quads of the frame buffer already written this frame.
    unsigned int m_uUsed = 0;
};

/// The vertex (x, y, z) moved by the affine matrix m.
inline void ktTransformVertex(const kmMat4& m, float x, float y, float z, ktVertex3F& out)
{
    out.x = m.mat[0] * x + m.mat[4] * y + m.mat[8] * z + m.mat[12];
    out.y = m.mat[1] * x + m.mat[5] * y + m.mat[9] * z + m.mat[13];
    out.z = m.mat[2] * x + m.mat[6] * y + m.mat[10] * z + m.mat[14];
}

/// Draws the frame's pending quads: every draw that does not go through the
/// batcher, and every change of GL state the batcher does not set itself,
/// comes after this.
inline void ktFlushQuadBatch()
{
    KTQuadBatcher::shared().flush();
}

} // namespace kite
