#pragma once
// One OpenGL ES texture: uploads a KTImage (converting its pixels to the
// configured pixel format) or raw pixel data, and remembers its size, format,
// texture-coordinate extent of the content, premultiplication and mipmap
// state. The texture cache owns most textures; sprites, labels, atlases and
// particles draw them. GL thread only.

#include "kite/core/objects/KTGeometry.h"
#include "kite/core/objects/KTObject.h"
#include "kite/host/OpenGLES.h"

namespace kite {

class KTGLProgram;
class KTImage;
struct ktFontDefinition;

/// Pixel formats of textures; the values are the script-visible constants.
enum KTTexture2DPixelFormat {
    kKTTexture2DPixelFormat_RGBA8888 = 0,
    kKTTexture2DPixelFormat_RGB888,
    kKTTexture2DPixelFormat_RGB565,
    kKTTexture2DPixelFormat_A8,
    kKTTexture2DPixelFormat_I8,
    kKTTexture2DPixelFormat_AI88,
    kKTTexture2DPixelFormat_RGBA4444,
    kKTTexture2DPixelFormat_RGB5A1,
    kKTTexture2DPixelFormat_PVRTC4,
    kKTTexture2DPixelFormat_PVRTC2,
    kKTTexture2DPixelFormat_Default = kKTTexture2DPixelFormat_RGBA8888,
};

/// Texture parameters: GL enums for the min and mag filters and the S and T wraps.
struct ktTexParams {
    GLuint minFilter;
    GLuint magFilter;
    GLuint wrapS;
    GLuint wrapT;
};

class KTTexture2D : public KTObject
{
public:
    KTTexture2D();
    /// Releases the shader program and deletes the GL texture.
    ~KTTexture2D() override;

    /// Creates the GL texture (linear filters, clamped edges) and uploads
    /// pixelsWide x pixelsHigh pixels of data in pixelFormat (null data
    /// leaves the texels undefined). False, with a log line and no texture,
    /// for a compressed format or when GL refuses the upload.
    bool initWithData(const void* data, KTTexture2DPixelFormat pixelFormat, unsigned int pixelsWide,
                      unsigned int pixelsHigh, const KTSize& contentSize);
    /// False, with a log line, for a null or empty image or one wider or
    /// higher than KTConfiguration's maximum texture size.
    bool initWithImage(KTImage* image);
    /// Uploads image in the default alpha pixel format (RGB888 for an image
    /// without alpha), converting its pixels; premultiplication follows the image.
    bool initPremultipliedATextureWithImage(KTImage* image, unsigned int width, unsigned int height);

    /// Renders text with the definition's font, box, alignment, colours,
    /// shadow and stroke and uploads it with initWithImage. False for null
    /// text, a vertical alignment other than top, centre or bottom, or when
    /// rendering or upload fails.
    bool initWithString(const char* text, const ktFontDefinition& textDefinition);
    /// Takes over the GL texture of a PVR file (see KTTexturePVR); false when
    /// the file does not load.
    bool initWithPVRFile(const char* path);
    /// ETC textures are not supported here: always false.
    bool initWithETCFile(const char* path);

    /// Immediate draw of the whole content with its lower left corner at point.
    void drawAtPoint(const KTPoint& point);
    /// Immediate draw of the whole content stretched over rect.
    void drawInRect(const KTRect& rect);

    /// Binds the texture and sets the four parameters.
    void setTexParameters(const ktTexParams& texParams);
    /// Linear filtering (nearest mipmap level when it has mipmaps).
    void setAntiAliasTexParameters();
    /// Nearest filtering (nearest mipmap level when it has mipmaps).
    void setAliasTexParameters();
    void generateMipmap();

    virtual KTTexture2DPixelFormat getPixelFormat() { return m_ePixelFormat; }
    virtual unsigned int getPixelsWide() { return m_uPixelsWide; }
    virtual unsigned int getPixelsHigh() { return m_uPixelsHigh; }
    virtual GLuint getName() { return m_uName; }
    virtual GLfloat getMaxS() { return m_fMaxS; }
    virtual void setMaxS(GLfloat maxS) { m_fMaxS = maxS; }
    virtual GLfloat getMaxT() { return m_fMaxT; }
    virtual void setMaxT(GLfloat maxT) { m_fMaxT = maxT; }
    /// Content size in points: pixels over the director's content scale factor.
    virtual KTSize getContentSize();
    virtual KTGLProgram* getShaderProgram() { return m_pShaderProgram; }
    /// Retains the new program before releasing the old one.
    virtual void setShaderProgram(KTGLProgram* program);

    const KTSize& getContentSizeInPixels() const { return m_tContentSize; }
    bool hasPremultipliedAlpha() const { return m_bHasPremultipliedAlpha; }
    bool hasMipmaps() const { return m_bHasMipmaps; }

    /// Bits per pixel of this texture's format; -1 for an unknown format.
    int bitsPerPixelForFormat() const { return bitsPerPixelForFormat(m_ePixelFormat); }
    /// Bits per pixel of format (32 for RGB888); -1 for an unknown format.
    static int bitsPerPixelForFormat(KTTexture2DPixelFormat format);
    /// The name of this texture's format ("RGBA8888"...); null for an unknown one.
    const char* stringForFormat() const;

    /// Format of the textures made from images with alpha; RGBA8888 at first.
    static void setDefaultAlphaPixelFormat(KTTexture2DPixelFormat format);
    static KTTexture2DPixelFormat defaultAlphaPixelFormat();
    /// Whether PVR files hold premultiplied alpha; false at first.
    static void PVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied);

private:
    void drawQuad(const GLfloat vertices[8]);
    void setFilters(GLint minFilter, GLint magFilter);

    KTTexture2DPixelFormat m_ePixelFormat;
    unsigned int m_uPixelsWide;
    unsigned int m_uPixelsHigh;
    GLuint m_uName;
    GLfloat m_fMaxS;
    GLfloat m_fMaxT;
    /// In pixels.
    KTSize m_tContentSize;
    bool m_bHasPremultipliedAlpha;
    bool m_bHasMipmaps;
    /// Retained; draws drawAtPoint and drawInRect.
    KTGLProgram* m_pShaderProgram;

    static KTTexture2DPixelFormat s_eDefaultAlphaPixelFormat;
    static bool s_bPVRHaveAlphaPremultiplied;
};

} // namespace kite
