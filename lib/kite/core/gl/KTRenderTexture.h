#pragma once
// A node that owns an off-screen framebuffer whose colour attachment is a
// texture. Between begin and end everything drawn lands in the texture;
// a sprite child (flipped vertically, as GL images are bottom-up) shows it
// in the scene. With auto draw on, it clears itself and draws its other
// children into the texture every frame. Its pixels can be read back into a
// KTImage and saved as PNG or JPEG. Sizes are in points (the texture has
// points x the content scale pixels). GL thread only.

#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/KTImage.h"
#include "kite/core/nodes/KTNode.h"

namespace kite {

class KTSprite;

class KTRenderTexture : public KTNode
{
public:
    /// RGBA8888 without depth or stencil buffer.
    static KTRenderTexture* create(int w, int h);
    static KTRenderTexture* create(int w, int h, KTTexture2DPixelFormat eFormat);
    /// depthStencilFormat: a GL render-buffer format (0: none);
    /// GL_DEPTH24_STENCIL8_OES also gives a stencil buffer. Every form is
    /// autoreleased, or null (nothing kept) when the texture or a complete
    /// framebuffer cannot be made.
    static KTRenderTexture* create(int w, int h, KTTexture2DPixelFormat eFormat, GLuint uDepthStencilFormat);

    KTRenderTexture() = default;
    /// Deletes the framebuffer and render buffer; releases the sprite.
    ~KTRenderTexture() override;

    /// The texture, the framebuffer and the sprite; false (logged) on failure.
    bool initWithWidthAndHeight(int w, int h, KTTexture2DPixelFormat eFormat, GLuint uDepthStencilFormat);

    /// Drawing goes into the texture, with the window's coordinates mapped
    /// onto it. Pair with end.
    void begin();
    /// begin, then clear to the colour (the GL clear values are kept).
    void beginWithClear(float r, float g, float b, float a);
    void beginWithClear(float r, float g, float b, float a, float depthValue);
    void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue);
    /// Drawing goes back to where it went before begin.
    void end();
    void endToLua() { end(); }
    /// beginWithClear and end.
    void clear(float r, float g, float b, float a);
    void clearDepth(float depthValue);
    /// Clears the stencil buffer of whatever framebuffer is bound.
    void clearStencil(int stencilValue);

    /// A new image of the texture's pixels that the caller owns (one
    /// reference); flipImage: the top row first. Null without a texture.
    KTImage* newKTImage(bool flipImage = true);
    /// PNG with alpha when the path holds ".png", else JPEG; written
    /// atomically. Whether the file was written.
    bool saveToFile(const char* szFilePath);
    /// Under the writable path, PNG without alpha or JPEG by the same rule;
    /// the format is not used.
    bool saveToFile(const char* name, KTImage::EImageFormat format);

    virtual KTSprite* getSprite() { return m_pSprite; }
    /// Retained; also the texture's keeper.
    virtual void setSprite(KTSprite* sprite);

    /// The GL buffer bits auto draw clears.
    unsigned int getClearFlags() const { return m_uClearFlags; }
    void setClearFlags(unsigned int uClearFlags) { m_uClearFlags = uClearFlags; }
    const ktColor4F& getClearColor() const { return m_sClearColor; }
    void setClearColor(const ktColor4F& clearColor) { m_sClearColor = clearColor; }
    float getClearDepth() const { return m_fClearDepth; }
    void setClearDepth(float fClearDepth) { m_fClearDepth = fClearDepth; }
    int getClearStencil() const { return m_nClearStencil; }
    /// Truncated to an integer.
    void setClearStencil(float fClearStencil);
    bool isAutoDraw() const { return m_bAutoDraw; }
    void setAutoDraw(bool bAutoDraw) { m_bAutoDraw = bAutoDraw; }

    /// The sprite (and, with an active grid, through it), then draw.
    void visit() override;
    /// With auto draw: clears by the flags and draws the other children into the texture.
    void draw() override;

private:
    /// begin, then glClear of flags with the given values, each GL clear
    /// value saved and restored.
    void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue, GLbitfield flags);
    void clearBuffers(float r, float g, float b, float a, float depthValue, int stencilValue, GLbitfield flags);
    /// Deletes the GL objects made so far by a failed initialisation.
    void releaseGLObjects();

    /// Retained; also a child.
    KTSprite* m_pSprite = nullptr;
    GLuint m_uFBO = 0;
    GLuint m_uDepthRenderBuffer = 0;
    GLint m_nOldFBO = 0;
    /// Owned by the sprite.
    KTTexture2D* m_pTexture = nullptr;
    /// Owned; only where the GPU reports "GL_QCOM".
    KTTexture2D* m_pTextureCopy = nullptr;
    KTTexture2DPixelFormat m_ePixelFormat = kKTTexture2DPixelFormat_RGBA8888;
    unsigned int m_uClearFlags = 0;
    ktColor4F m_sClearColor = {0, 0, 0, 0};
    float m_fClearDepth = 0;
    int m_nClearStencil = 0;
    bool m_bAutoDraw = false;
};

} // namespace kite
