/*
 * Builds an off-screen framebuffer around a texture, redirects drawing into it, and reads the
 * result back as an image or a file. begin flushes the quad batch, pushes both matrix stacks and
 * remembers the bound framebuffer; end flushes again, rebinds that framebuffer and pops the
 * stacks, so the two must come in pairs. Clearing, auto draw and pixel read-back are built on that
 * pair. A sprite child shows the texture in the scene and holds the reference that keeps it alive.
 * Creation restores the caller's GL bindings whether or not it succeeds.
 */
#include "kite/core/gl/KTRenderTexture.h"

#include "kite/core/data/KTConfiguration.h"
#include "kite/core/data/KTFileUtils.h"
#include "kite/core/director/KTDirector.h"
#include "kite/core/gl/KTGrabber.h"
#include "kite/core/gl/KTQuadBatcher.h"
#include "kite/core/gl/kmGL.h"
#include "kite/core/gl/kmMat4.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTUtils.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/sprite_nodes/KTSprite.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

namespace kite {

namespace {

/// GL_DEPTH24_STENCIL8_OES: the one format that also gives a stencil buffer.
constexpr GLenum kDepth24Stencil8 = 0x88F0;

bool hasQcomExtension()
{
    return KTConfiguration::sharedConfiguration()->checkForGLExtension("GL_QCOM");
}

/// A texture of width x height pixels of zeros showing contentSize pixels; null (logged) on failure.
KTTexture2D* newBlankTexture(KTTexture2DPixelFormat format, unsigned int width, unsigned int height,
                             const KTSize& contentSize)
{
    // The buffer takes four bytes per pixel whatever the format. width is widened to size_t before
    // the multiplication: 2048 x 2048 gives 16777216 bytes. The zeros give the texture defined
    // contents before anything is drawn into it.
    std::vector<unsigned char> zeros;
    try {
        zeros.assign(size_t(width) * height * 4, 0);
    } catch (const std::bad_alloc&) {
        KTLog("KTRenderTexture: out of memory for %u x %u pixels", width, height);
        return nullptr;
    }
    KTTexture2D* texture = new KTTexture2D();
    if (!texture->initWithData(zeros.data(), format, width, height, contentSize)) {
        texture->release();
        return nullptr;
    }
    return texture;
}

} // namespace

KTRenderTexture* KTRenderTexture::create(int w, int h)
{
    return create(w, h, kKTTexture2DPixelFormat_RGBA8888, 0);
}

KTRenderTexture* KTRenderTexture::create(int w, int h, KTTexture2DPixelFormat eFormat)
{
    return create(w, h, eFormat, 0);
}

KTRenderTexture* KTRenderTexture::create(int w, int h, KTTexture2DPixelFormat eFormat, GLuint uDepthStencilFormat)
{
    KTRenderTexture* texture = new KTRenderTexture();
    // On failure the release drops the reference from new, and the destructor then copes with a
    // half-built object.
    if (!texture->initWithWidthAndHeight(w, h, eFormat, uDepthStencilFormat)) {
        texture->release();
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

KTRenderTexture::~KTRenderTexture()
{
    // The texture is not released here: its reference belongs to the sprite.
    if (m_pSprite != nullptr)
        m_pSprite->release();
    releaseGLObjects();
}

// Each name or pointer goes back to 0 once freed, so a second call does nothing. That matters
// after a failed initialisation, which calls this itself before the destructor calls it again.
void KTRenderTexture::releaseGLObjects()
{
    if (m_pTextureCopy != nullptr)
        m_pTextureCopy->release();
    m_pTextureCopy = nullptr;
    if (m_uFBO != 0)
        glDeleteFramebuffers(1, &m_uFBO);
    m_uFBO = 0;
    if (m_uDepthRenderBuffer != 0)
        glDeleteRenderbuffers(1, &m_uDepthRenderBuffer);
    m_uDepthRenderBuffer = 0;
}

bool KTRenderTexture::initWithWidthAndHeight(int w, int h, KTTexture2DPixelFormat eFormat, GLuint uDepthStencilFormat)
{
    // An object is initialised once: a second run would overwrite the framebuffer names without
    // deleting them.
    if (m_pTexture != nullptr) {
        KTLog("KTRenderTexture: already initialised");
        return false;
    }
    const float scale = KTDirector::sharedDirector()->getContentScaleFactor();
    const float contentW = float(w) * scale;
    const float contentH = float(h) * scale;
    // 0 until the GPU has been asked: GL then refuses what is too large.
    const int maxTextureSize = KTConfiguration::sharedConfiguration()->getMaxTextureSize();
    const float maxSide = maxTextureSize > 0 ? float(maxTextureSize) : 65536.0f;
    // Written as a negated conjunction so that a NaN fails too, as do zero and negative sizes. The
    // upper bound also keeps the conversions to unsigned below in range.
    if (!(contentW >= 1 && contentH >= 1 && contentW <= maxSide && contentH <= maxSide)) {
        KTLog("KTRenderTexture: %d x %d points cannot be a texture", w, h);
        return false;
    }
    // Fractions of a pixel are dropped: 33 points at a scale of 1.5 are 49.5, so 49 pixels.
    // contentSize is built from the truncated numbers and so matches whole pixels.
    unsigned int pixelsW = static_cast<unsigned int>(contentW);
    unsigned int pixelsH = static_cast<unsigned int>(contentH);
    const KTSize contentSize{float(pixelsW), float(pixelsH)};
    // Only the storage is rounded up. contentSize was fixed before, so the viewport and the
    // read-back, which go by it, leave the padding out.
    if (!KTConfiguration::sharedConfiguration()->supportsNPOT()) {
        pixelsW = unsigned(ktNextPOT(pixelsW));
        pixelsH = unsigned(ktNextPOT(pixelsH));
    }

    // Initialisation can run while another target is bound, so both bindings are read before
    // anything changes them.
    GLint oldFBO = 0;
    GLint oldRBO = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFBO);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &oldRBO);

    KTTexture2D* texture = newBlankTexture(eFormat, pixelsW, pixelsH, contentSize);
    if (texture == nullptr)
        return false;
    // From here a failure only clears ok, so that every path reaches the lines that restore the
    // bindings before cleaning up.
    bool ok = true;
    if (hasQcomExtension()) {
        m_pTextureCopy = newBlankTexture(eFormat, pixelsW, pixelsH, contentSize);
        ok = m_pTextureCopy != nullptr;
    }

    if (ok) {
        glGenFramebuffers(1, &m_uFBO);
        glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(), 0);
    }
    if (ok && uDepthStencilFormat != 0) {
        glGenRenderbuffers(1, &m_uDepthRenderBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_uDepthRenderBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, uDepthStencilFormat, GLsizei(pixelsW), GLsizei(pixelsH));
        // glRenderbufferStorage returns nothing, so a refused format shows up only through the
        // error flag. It is checked before the buffer is attached.
        const GLenum error = glGetError();
        if (error != GL_NO_ERROR) {
            KTLog("KTRenderTexture: depth-stencil format 0x%04X refused (GL error 0x%04X)", uDepthStencilFormat, error);
            ok = false;
        } else {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_uDepthRenderBuffer);
            if (uDepthStencilFormat == kDepth24Stencil8)
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_uDepthRenderBuffer);
        }
    }
    // Must run while m_uFBO is still bound, since completeness is asked of the bound framebuffer.
    ok = ok && ktCheckFramebuffer("KTRenderTexture");
    glBindRenderbuffer(GL_RENDERBUFFER, GLuint(oldRBO));
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(oldFBO));
    if (!ok) {
        texture->release();
        releaseGLObjects();
        return false;
    }

    // Members are set only once the framebuffer is complete: a failure above leaves m_pTexture
    // null, so the guard at the top would let another attempt through.
    m_ePixelFormat = eFormat;
    m_pTexture = texture;
    texture->setAliasTexParameters();
    setSprite(KTSprite::createWithTexture(texture));
    // Drops the reference from new; the sprite's own remains, and m_pTexture is from now on a
    // borrowed pointer.
    texture->release();
    if (m_pSprite == nullptr)
        return false;
    m_pSprite->setScaleY(-1);
    // The colours in the texture count as already multiplied by their alpha. Half-transparent red
    // stored as (0.5, 0, 0, 0.5) over white gives (1, 0.5, 0.5); multiplying by alpha again would
    // darken it.
    m_pSprite->setBlendFunc({GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
    m_bAutoDraw = false;
    addChild(m_pSprite);
    return true;
}

void KTRenderTexture::setSprite(KTSprite* sprite)
{
    ktAssignRetained(m_pSprite, sprite);
}

void KTRenderTexture::setClearStencil(float fClearStencil)
{
    m_nClearStencil = static_cast<int>(fClearStencil);
}

// Needs a successful initialisation, as m_pTexture is used unchecked. m_nOldFBO is a single slot,
// so a second begin on the same object before end would lose the framebuffer to return to.
void KTRenderTexture::begin()
{
    // What was appended before draws into the old target.
    ktFlushQuadBatch();
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPushMatrix();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPushMatrix();

    KTDirector* director = KTDirector::sharedDirector();
    // Setting the current projection again makes the director load its matrices afresh, on top of
    // the pushed copies.
    director->setProjection(director->getProjection());

    const KTSize& texSize = m_pTexture->getContentSizeInPixels();
    const KTSize winSize = director->getWinSizeInPixels();
    // Without a window yet, the texture is taken as the window.
    const float widthRatio = winSize.width > 0 ? winSize.width / texSize.width : 1;
    const float heightRatio = winSize.height > 0 ? winSize.height / texSize.height : 1;
    glViewport(0, 0, GLsizei(texSize.width), GLsizei(texSize.height));

    kmMat4 orthoMatrix;
    // With these bounds the matrix is a plain scale by the two ratios. For a window 960 pixels
    // wide and a texture of 480, widthRatio is 2, the bounds are -0.5 and 0.5, and x is doubled.
    // That makes up for the viewport being half as wide, so what is drawn keeps its size in
    // pixels.
    kmMat4OrthographicProjection(&orthoMatrix, -1.0f / widthRatio, 1.0f / widthRatio, -1.0f / heightRatio,
                                 1.0f / heightRatio, -1, 1);
    kmGLMultMatrix(&orthoMatrix);

    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_nOldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);

    // The clear hits the copy's colours, not those of m_pTexture, which is attached again right
    // after with its contents kept. A depth buffer stays attached throughout, so on these GPUs
    // begin clears it too.
    if (m_pTextureCopy != nullptr) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_pTextureCopy->getName(), 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_pTexture->getName(), 0);
    }
}

void KTRenderTexture::clearBuffers(float r, float g, float b, float a, float depthValue, int stencilValue,
                                   GLbitfield flags)
{
    // Quads appended earlier must land before the clear; drawn later, they would show on top of
    // it.
    ktFlushQuadBatch();
    GLfloat oldColor[4] = {0, 0, 0, 0};
    GLfloat oldDepth = 0;
    GLint oldStencil = 0;
    // Values are saved, set and restored only for the buffers named in flags; arguments for the
    // others are ignored, which is why callers pass 0 for them.
    if (flags & GL_COLOR_BUFFER_BIT) {
        glGetFloatv(GL_COLOR_CLEAR_VALUE, oldColor);
        glClearColor(r, g, b, a);
    }
    if (flags & GL_DEPTH_BUFFER_BIT) {
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepth);
        glClearDepthf(depthValue);
    }
    if (flags & GL_STENCIL_BUFFER_BIT) {
        glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencil);
        glClearStencil(stencilValue);
    }
    glClear(flags);
    if (flags & GL_COLOR_BUFFER_BIT)
        glClearColor(oldColor[0], oldColor[1], oldColor[2], oldColor[3]);
    if (flags & GL_DEPTH_BUFFER_BIT)
        glClearDepthf(oldDepth);
    if (flags & GL_STENCIL_BUFFER_BIT)
        glClearStencil(oldStencil);
}

void KTRenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue,
                                     GLbitfield flags)
{
    begin();
    clearBuffers(r, g, b, a, depthValue, stencilValue, flags);
}

void KTRenderTexture::beginWithClear(float r, float g, float b, float a)
{
    beginWithClear(r, g, b, a, 0, 0, GL_COLOR_BUFFER_BIT);
}

void KTRenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue)
{
    beginWithClear(r, g, b, a, depthValue, 0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void KTRenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue)
{
    beginWithClear(r, g, b, a, depthValue, stencilValue,
                   GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void KTRenderTexture::end()
{
    // Pending quads belong in the texture, so they are drawn before the framebuffer changes.
    ktFlushQuadBatch();
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(m_nOldFBO));
    KTDirector::sharedDirector()->setViewport();
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPopMatrix();
    // The model-view is popped last and stays the current stack, which visit relies on for its own
    // pop after draw.
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPopMatrix();
}

void KTRenderTexture::clear(float r, float g, float b, float a)
{
    beginWithClear(r, g, b, a);
    end();
}

void KTRenderTexture::clearDepth(float depthValue)
{
    // Unlike clearStencil, this binds the texture's framebuffer itself, so it is called outside a
    // begin and end pair.
    begin();
    clearBuffers(0, 0, 0, 0, depthValue, 0, GL_DEPTH_BUFFER_BIT);
    end();
}

void KTRenderTexture::clearStencil(int stencilValue)
{
    // No begin here: to reach this object's stencil buffer, call it between begin and end.
    clearBuffers(0, 0, 0, 0, 0, stencilValue, GL_STENCIL_BUFFER_BIT);
}

void KTRenderTexture::visit()
{
    // The draw order advances even for an invisible node.
    m_nDrawOrder = ++s_globalDrawOrder;
    if (!m_bVisible)
        return;
    kmGLPushMatrix();
    KTGridBase* grid = beginGridDraw(true);
    // The sprite is drawn before draw refills the texture, so with auto draw the scene shows what
    // the previous frame put there. Other children are not visited here, only by draw.
    transform();
    if (m_pSprite != nullptr)
        m_pSprite->visit();
    draw();
    m_uOrderOfArrival = 0;
    endGridDraw(grid);
    kmGLPopMatrix();
}

void KTRenderTexture::draw()
{
    if (!m_bAutoDraw)
        return;
    // With no clear flags set, the new drawing is laid over what the texture already holds.
    begin();
    if (m_uClearFlags != 0)
        clearBuffers(m_sClearColor.r, m_sClearColor.g, m_sClearColor.b, m_sClearColor.a, m_fClearDepth,
                     m_nClearStencil, m_uClearFlags);
    sortAllChildren();
    // The children are held: a child's visit may remove its siblings.
    KTArray* children = m_pChildren;
    children->retain();
    for (unsigned int i = 0; i < children->count(); ++i) {
        KTNode* child = static_cast<KTNode*>(children->objectAtIndex(i));
        // The sprite shows this very texture; drawing it here would sample the texture while
        // rendering into it.
        if (child != m_pSprite)
            child->visit();
    }
    children->release();
    end();
}

KTImage* KTRenderTexture::newKTImage(bool flipImage)
{
    if (m_pTexture == nullptr)
        return nullptr;
    const KTSize& size = m_pTexture->getContentSizeInPixels();
    const int width = int(size.width);
    const int height = int(size.height);
    const size_t rowBytes = size_t(width) * 4;
    std::vector<unsigned char> read;
    std::vector<unsigned char> flipped;
    // Both buffers are allocated before begin, so running out of memory returns with no target or
    // matrix left switched.
    try {
        read.resize(rowBytes * height);
        if (flipImage)
            flipped.resize(rowBytes * height);
    } catch (const std::bad_alloc&) {
        KTLog("KTRenderTexture: out of memory reading %d x %d pixels", width, height);
        return nullptr;
    }
    begin();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
    end();

    if (flipImage) {
        // GL returns the bottom row first. With a height of 3, output row 0 takes row 2, row 1
        // stays, and row 2 takes row 0.
        for (int y = 0; y < height; ++y)
            std::copy_n(read.data() + rowBytes * (height - 1 - y), rowBytes, flipped.data() + rowBytes * y);
    }
    const std::vector<unsigned char>& pixels = flipImage ? flipped : read;
    KTImage* image = new KTImage();
    if (!image->initWithImageData(pixels.data(), int(pixels.size()), KTImage::kFmtRawData, width, height, 8)) {
        image->release();
        return nullptr;
    }
    return image;
}

bool KTRenderTexture::saveToFile(const char* szFilePath)
{
    KTImage* image = newKTImage(true);
    if (image == nullptr)
        return false;
    const bool saved = image->saveToFile(szFilePath, false);
    image->release();
    return saved;
}

bool KTRenderTexture::saveToFile(const char* name, KTImage::EImageFormat)
{
    if (name == nullptr)
        return false;
    KTImage* image = newKTImage(true);
    if (image == nullptr)
        return false;
    // The name is appended as it is, with no separator added.
    const std::string path = KTFileUtils::sharedFileUtils()->getWritablePath() + name;
    const bool saved = image->saveToFile(path.c_str(), true);
    image->release();
    return saved;
}

} // namespace kite
