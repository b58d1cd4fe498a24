#pragma once
// The base of the grids that deform what a node draws. While a node's grid
// is active, the node's subtree is drawn into a window-sized texture
// (beforeDraw ... afterDraw) and the texture is drawn back as the grid's
// mesh, whose vertices the grid actions move. Vertices are in points; the
// texture coordinates address the grabbed texture's pixels, so at any
// content scale an untouched grid gives back the picture unchanged.
// GL thread only.

#include "kite/core/director/KTDirector.h"
#include "kite/core/objects/KTGeometry.h"
#include "kite/core/objects/KTObject.h"

namespace kite {

class KTGLProgram;
class KTGrabber;
class KTNode;
class KTTexture2D;

class KTGridBase : public KTObject
{
public:
    KTGridBase() = default;
    /// Releases the texture and the grabber.
    ~KTGridBase() override;

    /// A window-sized texture (each side rounded up to a power of two), then
    /// the next form. False for a grid of fewer than 1 x 1 cells, or when the
    /// texture or its framebuffer cannot be made (logged).
    bool initWithSize(const KTSize& gridSize);
    /// Columns x rows of the texture (retained); flipped: the texture's rows
    /// count from the top. False as above.
    bool initWithSize(const KTSize& gridSize, KTTexture2D* texture, bool flipped);

    bool isActive() const { return m_bActive; }
    /// Deactivating gives the director its projection back.
    void setActive(bool bActive);
    /// How many starts of a grid action keep the current vertices as the original ones.
    int getReuseGrid() const { return m_nReuseGrid; }
    void setReuseGrid(int nReuseGrid) { m_nReuseGrid = nReuseGrid; }
    /// Columns x rows.
    const KTSize& getGridSize() const { return m_tGridSize; }
    /// The size of one cell, in points.
    const KTPoint& getStep() const { return m_tStep; }
    bool isTextureFlipped() const { return m_bIsTextureFlipped; }

    /// Redirects drawing into the texture with a 2D projection of the window.
    void beforeDraw();
    /// Ends the redirection, applies the target's camera when it changed,
    /// and draws the texture through the mesh.
    void afterDraw(KTNode* target);
    /// A viewport over the window's pixels, an orthographic projection of its
    /// points, the identity model-view matrix.
    void set2DProjection();

    /// Draws the mesh with the bound texture.
    virtual void blit() {}
    /// Keeps the current vertices as the original ones once per reuse count.
    virtual void reuse() {}
    /// Rebuilds the mesh for the grid size and step.
    virtual bool calculateVertexPoints() { return true; }

protected:
    /// Texture coordinate of a point (points) of the grabbed picture.
    float texCoordX(float x) const;
    float texCoordY(float y) const;
    unsigned int columns() const { return unsigned(m_tGridSize.width); }
    unsigned int rows() const { return unsigned(m_tGridSize.height); }
    /// Enables position and texture coordinates, uses the program and draws
    /// indexCount indices of triangles.
    void drawMesh(const float* vertices, const float* texCoords, const unsigned short* indices,
                  unsigned int indexCount);

    bool m_bActive = false;
    int m_nReuseGrid = 0;
    KTSize m_tGridSize;
    /// Retained.
    KTTexture2D* m_pTexture = nullptr;
    KTPoint m_tStep;
    /// Owned.
    KTGrabber* m_pGrabber = nullptr;
    bool m_bIsTextureFlipped = false;
    /// Retained.
    KTGLProgram* m_pShaderProgram = nullptr;
    ktDirectorProjection m_directorProjection = kKTDirectorProjectionDefault;
};

} // namespace kite
