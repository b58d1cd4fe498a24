/*
 * Captures a node's drawing in a texture and draws that texture back through a mesh supplied by a
 * subclass. Init prepares the texture, the grabber, the cell size and the shader program, then has
 * the subclass build its mesh. Per frame, beforeDraw must come before the subtree is drawn and
 * afterDraw after it, because the saved projection and framebuffer pass between them in members.
 */
#include "kite/core/gl/KTGridBase.h"

#include "kite/core/gl/KTCamera.h"
#include "kite/core/gl/KTGLProgram.h"
#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/KTGrabber.h"
#include "kite/core/gl/KTQuadBatcher.h"
#include "kite/core/gl/KTShaderCache.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/kmGL.h"
#include "kite/core/gl/kmMat4.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/KTUtils.h"
#include "kite/core/platform/ios/KTCommon.h"

#include <vector>

namespace kite {

namespace {

/// Unsigned 16-bit indices address at most this many vertices.
constexpr double kMaxVertices = 65536;

} // namespace

KTGridBase::~KTGridBase()
{
    if (m_pTexture != nullptr)
        m_pTexture->release();
    if (m_pGrabber != nullptr)
        m_pGrabber->release();
    if (m_pShaderProgram != nullptr)
        m_pShaderProgram->release();
}

bool KTGridBase::initWithSize(const KTSize& gridSize)
{
    KTDirector* director = KTDirector::sharedDirector();
    const KTSize pixels = director->getWinSizeInPixels();
    // The texture is usually larger than the window: 640 x 960 pixels need 1024 x 1024. The real
    // pixel size is passed along as the content size, so the cells cover only the used part.
    const unsigned long width = ktNextPOT(static_cast<unsigned long>(pixels.width));
    const unsigned long height = ktNextPOT(static_cast<unsigned long>(pixels.height));
    if (width == 0 || height == 0) {
        KTLog("KTGridBase: the window has no size");
        return false;
    }
    std::vector<unsigned char> zeros;
    try {
        zeros.assign(size_t(width) * height * 4, 0);
    } catch (const std::bad_alloc&) {
        KTLog("KTGridBase: out of memory for a %lu x %lu texture", width, height);
        return false;
    }
    KTTexture2D* texture = new KTTexture2D();
    bool ok = texture->initWithData(zeros.data(), kKTTexture2DPixelFormat_RGBA8888, unsigned(width),
                                    unsigned(height), pixels)
              && initWithSize(gridSize, texture, false);
    // The other form retains the texture for itself, so this gives up only the creating reference;
    // if init refused the grid early, it frees the texture.
    texture->release();
    return ok;
}

bool KTGridBase::initWithSize(const KTSize& gridSize, KTTexture2D* texture, bool flipped)
{
    const double points = (double(gridSize.width) + 1) * (double(gridSize.height) + 1);
    // The limit allows four vertices per point: 127 x 127 cells make 128 * 128 * 4 = 65536 and
    // pass, while 128 x 127 make 66048 and are refused. The negated comparison also rejects NaN
    // sizes.
    if (!(gridSize.width >= 1 && gridSize.height >= 1) || texture == nullptr || points * 4 > kMaxVertices) {
        KTLog("KTGridBase: a %g x %g grid cannot be drawn", gridSize.width, gridSize.height);
        return false;
    }
    m_bActive = false;
    m_nReuseGrid = 0;
    m_tGridSize = gridSize;
    // Retained before the old one is released, so that passing the texture already held cannot
    // destroy it. The program below follows the same order.
    texture->retain();
    if (m_pTexture != nullptr)
        m_pTexture->release();
    m_pTexture = texture;
    m_bIsTextureFlipped = flipped;

    const KTSize contentSize = texture->getContentSize();
    // Relies on m_tGridSize being set above. A content size of 480 x 320 points with 15 x 10 cells
    // gives steps of 32 x 32.
    m_tStep = KTPoint(contentSize.width / float(columns()), contentSize.height / float(rows()));

    if (m_pGrabber != nullptr)
        m_pGrabber->release();
    m_pGrabber = new KTGrabber();
    if (!m_pGrabber->grab(texture))
        return false;
    KTGLProgram* program = KTShaderCache::sharedShaderCache()->programForKey("ShaderPositionTexture");
    if (program != nullptr)
        program->retain();
    if (m_pShaderProgram != nullptr)
        m_pShaderProgram->release();
    m_pShaderProgram = program;
    // Comes last because the mesh is computed from the step, the texture and the flipped flag.
    return calculateVertexPoints();
}

void KTGridBase::setActive(bool bActive)
{
    m_bActive = bActive;
    if (!bActive) {
        KTDirector* director = KTDirector::sharedDirector();
        director->setProjection(director->getProjection());
    }
}

void KTGridBase::set2DProjection()
{
    KTDirector* director = KTDirector::sharedDirector();
    const KTSize points = director->getWinSize();
    const KTSize pixels = director->getWinSizeInPixels();
    // Queued quads were meant for the old matrices, so they are drawn before those are replaced.
    ktFlushQuadBatch();
    glViewport(0, 0, GLsizei(pixels.width), GLsizei(pixels.height));
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLLoadIdentity();
    kmMat4 ortho;
    kmMat4OrthographicProjection(&ortho, 0, points.width, 0, points.height, -1, 1);
    kmGLMultMatrix(&ortho);
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
    ktSetProjectionMatrixDirty();
}

void KTGridBase::beforeDraw()
{
    m_directorProjection = KTDirector::sharedDirector()->getProjection();
    set2DProjection();
    m_pGrabber->beforeRender(m_pTexture);
}

void KTGridBase::afterDraw(KTNode* target)
{
    // Must precede setProjection: its flush draws the last queued quads, which still need the 2D
    // projection and the texture's framebuffer.
    m_pGrabber->afterRender(m_pTexture);
    KTDirector::sharedDirector()->setProjection(m_directorProjection);

    KTCamera* camera = target->getCamera();
    if (camera->isDirty()) {
        const KTPoint& offset = target->getAnchorPointInPoints();
        // Moving to the anchor point and back makes the camera act around the anchor instead of
        // the node's origin.
        kmGLTranslatef(offset.x, offset.y, 0);
        camera->locate();
        kmGLTranslatef(-offset.x, -offset.y, 0);
    }
    ktGLBindTexture2D(m_pTexture->getName());
    blit();
}

float KTGridBase::texCoordX(float x) const
{
    const float scale = KTDirector::sharedDirector()->getContentScaleFactor();
    // At scale 2 on a 1024 pixel wide texture, x = 320 points gives 640 / 1024 = 0.625.
    return x * scale / float(m_pTexture->getPixelsWide());
}

float KTGridBase::texCoordY(float y) const
{
    const float scale = KTDirector::sharedDirector()->getContentScaleFactor();
    float pixelY = y * scale;
    if (m_bIsTextureFlipped)
        pixelY = m_pTexture->getContentSizeInPixels().height - pixelY;
    return pixelY / float(m_pTexture->getPixelsHigh());
}

void KTGridBase::drawMesh(const float* vertices, const float* texCoords, const unsigned short* indices,
                          unsigned int indexCount)
{
    if (m_pShaderProgram == nullptr)
        return;
    // This also unbinds any vertex array object, so the pointers set below go to the default one.
    // They refer to the caller's memory, which GL reads during glDrawElements, so the arrays must
    // stay unchanged until then.
    ktGLEnableVertexAttribs(kKTVertexAttribFlag_Position | kKTVertexAttribFlag_TexCoords);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    glVertexAttribPointer(kKTVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(kKTVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
    glDrawElements(GL_TRIANGLES, GLsizei(indexCount), GL_UNSIGNED_SHORT, indices);
    ++g_uNumberOfDraws;
}

} // namespace kite
