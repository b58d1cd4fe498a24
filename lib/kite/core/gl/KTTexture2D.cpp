/*
 * Turns raw pixels, images, rendered text and PVR files into GL textures and can draw them as a
 * single quad. Text is rendered to an image, an image is checked for size and converted to the
 * chosen pixel format, and both end in initWithData, which uploads and replaces the object's state
 * only when GL accepts the data. PVR files skip that path and hand over a texture their loader has
 * made. The two static settings are read while a texture loads, so changing them affects later
 * loads only. Loading also attaches the shader program the draw methods need.
 */
#include "kite/core/gl/KTTexture2D.h"

#include "kite/core/data/KTConfiguration.h"
#include "kite/core/director/KTDirector.h"
#include "kite/core/gl/KTGLProgram.h"
#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/KTImage.h"
#include "kite/core/gl/KTShaderCache.h"
#include "kite/core/gl/KTTextureETC.h"
#include "kite/core/gl/KTTexturePVR.h"
#include "kite/core/gl/ktFontDefinition.h"
#include "kite/core/objects/KTSaturate.h"
#include "kite/core/platform/ios/KTCommon.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace kite {

namespace {

struct FormatInfo {
    const char* name;
    // The size reported to callers, which for RGB888 is larger than the 24 bits uploaded.
    int bitsPerPixel;
    /// Upload format and type; 0 for the compressed formats, which only PVR files fill.
    GLenum format;
    GLenum type;
};

// Rows are indexed by the value of KTTexture2DPixelFormat, so their order must follow the enum.
const FormatInfo kFormats[] = {
    {"RGBA8888", 32, GL_RGBA, GL_UNSIGNED_BYTE},
    {"RGB888", 32, GL_RGB, GL_UNSIGNED_BYTE},
    {"RGB565", 16, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {"A8", 8, GL_ALPHA, GL_UNSIGNED_BYTE},
    {"I8", 8, GL_LUMINANCE, GL_UNSIGNED_BYTE},
    {"AI88", 16, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE},
    {"RGBA4444", 16, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
    {"RGB5A1", 16, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
    {"PVRTC4", 4, 0, 0},
    {"PVRTC2", 2, 0, 0},
};

// Null for a value outside the table, such as -1 or 10, which can arrive because the enum's values
// are visible to scripts.
const FormatInfo* formatInfo(KTTexture2DPixelFormat format)
{
    int index = static_cast<int>(format);
    return index >= 0 && index < int(sizeof kFormats / sizeof kFormats[0]) ? &kFormats[index] : nullptr;
}

/// RGB888 is stored in 32 bits but uploaded in 24.
int uploadBitsPerPixel(KTTexture2DPixelFormat format)
{
    // The lookup is dereferenced unchecked, so the format must already be known to be valid;
    // initWithData tests it first.
    return format == kKTTexture2DPixelFormat_RGB888 ? 24 : formatInfo(format)->bitsPerPixel;
}

// Rows are packed without padding, so this picks the largest alignment GL accepts that divides the
// row length. Three RGB565 pixels take 6 bytes and give 2; with an alignment of 4, GL would step 8
// bytes per row and skew the image.
GLint unpackAlignment(size_t bytesPerRow)
{
    return bytesPerRow % 8 == 0 ? 8 : bytesPerRow % 4 == 0 ? 4 : bytesPerRow % 2 == 0 ? 2 : 1;
}

/// Intensity of a colour, with the weights of the engine's grey shader.
unsigned char luminance(const unsigned char* rgb)
{
    // The weights add up to 1000 and the 500 rounds to nearest. Pure red gives (76245 + 500) /
    // 1000 = 76, and white gives exactly 255, so the result fits a byte.
    return static_cast<unsigned char>((rgb[0] * 299u + rgb[1] * 587u + rgb[2] * 114u + 500u) / 1000u);
}

void putWord(std::vector<unsigned char>& out, uint16_t word)
{
    unsigned char bytes[2];
    memcpy(bytes, &word, 2);  // native order, as GL reads packed 16-bit texels
    out.insert(out.end(), bytes, bytes + 2);
}

/// 4-byte R G B A pixels in the layout of format (never RGBA8888, which
/// needs no conversion).
std::vector<unsigned char> convertPixels(const unsigned char* rgba, size_t pixels,
                                         KTTexture2DPixelFormat format)
{
    std::vector<unsigned char> out;
    // Three bytes per pixel, for RGB888, is the widest output here, so the vector never has to
    // grow.
    out.reserve(pixels * 3);
    for (const unsigned char* p = rgba; p != rgba + pixels * 4; p += 4) {
        unsigned r = p[0], g = p[1], b = p[2], a = p[3];
        switch (format) {
        case kKTTexture2DPixelFormat_RGB888:
            out.insert(out.end(), p, p + 3);
            break;
        case kKTTexture2DPixelFormat_RGB565:
            // Keeps the top 5, 6 and 5 bits, red highest. For example 255, 128, 0 becomes 31, 32,
            // 0 and packs to 0xFC00.
            putWord(out, uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)));
            break;
        case kKTTexture2DPixelFormat_A8:
            out.push_back(p[3]);
            break;
        case kKTTexture2DPixelFormat_I8:
            out.push_back(luminance(p));
            break;
        case kKTTexture2DPixelFormat_AI88:
            // GL_LUMINANCE_ALPHA expects the luminance byte first and the alpha byte second.
            out.push_back(luminance(p));
            out.push_back(p[3]);
            break;
        case kKTTexture2DPixelFormat_RGBA4444:
            // Keeps the top 4 bits of each channel: 255, 128, 0, 255 packs to 0xF80F.
            putWord(out, uint16_t((r >> 4) << 12 | (g >> 4) << 8 | (b >> 4) << 4 | (a >> 4)));
            break;
        case kKTTexture2DPixelFormat_RGB5A1:
            // Alpha shrinks to a single bit, so 128 and above become opaque and 127 and below
            // fully transparent.
            putWord(out, uint16_t((r >> 3) << 11 | (g >> 3) << 6 | (b >> 3) << 1 | (a >> 7)));
            break;
        default:
            // A format without a case gives an empty result, which the caller treats as a failed
            // conversion.
            return {};
        }
    }
    return out;
}

/// The configuration's maximum texture size; GL's own until the
/// configuration has read the context's capabilities.
int maxTextureSize()
{
    int size = KTConfiguration::sharedConfiguration()->getMaxTextureSize();
    // Zero or less is taken to mean that the configuration has not been filled in yet.
    if (size <= 0)
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

/// The renderer's alignment byte: high nibble vertical (1 top, 2 bottom,
/// 3 centre), low nibble horizontal (1 left, 2 right, 3 centre); 0 for a
/// vertical alignment the renderer does not know.
unsigned char alignmentByte(const ktFontDefinition& definition)
{
    unsigned char vertical = 0;
    switch (definition.m_vertAlignment) {
    case kKTVerticalTextAlignmentTop:
        vertical = 0x10;
        break;
    case kKTVerticalTextAlignmentCenter:
        vertical = 0x30;
        break;
    case kKTVerticalTextAlignmentBottom:
        vertical = 0x20;
        break;
    default:
        // Zero can stand for failure because a valid result has both nibbles set.
        return 0;
    }
    // Anything other than left or centre counts as right. Vertical centre with left gives 0x30 |
    // 0x1 = 0x31.
    unsigned char horizontal = definition.m_alignment == kKTTextAlignmentLeft     ? 0x1
                               : definition.m_alignment == kKTTextAlignmentCenter ? 0x3
                                                                                  : 0x2;
    return vertical | horizontal;
}

/// Drops errors left by earlier calls, so the next check sees only ours.
void clearGLErrors()
{
    // The limit of 16 ends the loop even if glGetError keeps reporting an error, as it may when no
    // context is current.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

} // namespace

KTTexture2DPixelFormat KTTexture2D::s_eDefaultAlphaPixelFormat = kKTTexture2DPixelFormat_Default;
bool KTTexture2D::s_bPVRHaveAlphaPremultiplied = false;

// Name 0 marks an object without a GL texture; drawing it does nothing until one of the init
// methods succeeds.
KTTexture2D::KTTexture2D()
    : m_ePixelFormat(kKTTexture2DPixelFormat_Default), m_uPixelsWide(0), m_uPixelsHigh(0), m_uName(0),
      m_fMaxS(0), m_fMaxT(0), m_bHasPremultipliedAlpha(false), m_bHasMipmaps(false),
      m_pShaderProgram(nullptr)
{
}

KTTexture2D::~KTTexture2D()
{
    if (m_pShaderProgram)
        m_pShaderProgram->release();
    if (m_uName)
        ktGLDeleteTexture(m_uName);
}

bool KTTexture2D::initWithData(const void* data, KTTexture2DPixelFormat pixelFormat,
                               unsigned int pixelsWide, unsigned int pixelsHigh,
                               const KTSize& contentSize)
{
    // Unknown and compressed formats are turned away before any GL call, so a texture already held
    // is left as it was.
    const FormatInfo* info = formatInfo(pixelFormat);
    if (info == nullptr || info->format == 0) {
        KTLog("KTTexture2D: pixel format %d cannot be uploaded", int(pixelFormat));
        return false;
    }
    // Upload formats use whole bytes per pixel, so the division is exact: 100 pixels of RGB888
    // make 100 * 24 / 8 = 300 bytes.
    size_t bytesPerRow = size_t(pixelsWide) * uploadBitsPerPixel(pixelFormat) / 8;
    // The alignment is global GL state and depends on the row length, so it is set for each
    // upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment(bytesPerRow));
    clearGLErrors();
    GLuint name = 0;
    glGenTextures(1, &name);
    ktGLBindTexture2D(name);
    // GL's default minifying filter needs mipmaps, and only level 0 is uploaded here, so without a
    // plain filter the texture would be incomplete. Clamped edges are likewise what ES 2 requires
    // for sizes that are not powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // ES 2 requires the internal format to equal the upload format, hence the same value twice.
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(info->format), GLsizei(pixelsWide), GLsizei(pixelsHigh), 0,
                 info->format, info->type, data);
    GLenum error = glGetError();
    if (name == 0 || error != GL_NO_ERROR) {
        KTLog("KTTexture2D: upload of %u x %u %s pixels failed (GL error 0x%04X)", pixelsWide,
              pixelsHigh, info->name, error);
        // Only the new name is deleted. The members have not been touched, so an earlier texture
        // survives a failed upload.
        if (name)
            ktGLDeleteTexture(name);
        return false;
    }
    // The old texture goes only now that its replacement is known to be good.
    if (m_uName)
        ktGLDeleteTexture(m_uName);
    m_uName = name;
    m_tContentSize = contentSize;
    m_uPixelsWide = pixelsWide;
    m_uPixelsHigh = pixelsHigh;
    m_ePixelFormat = pixelFormat;
    // The share of the texture that the content covers: content 100 wide in a texture 128 wide
    // gives 0.78125. The test avoids dividing by zero for an empty texture.
    m_fMaxS = pixelsWide ? contentSize.width / pixelsWide : 0;
    m_fMaxT = pixelsHigh ? contentSize.height / pixelsHigh : 0;
    // Raw data carries no word on premultiplication, so the flag starts false, and callers that
    // know better set it after this method returns.
    m_bHasPremultipliedAlpha = false;
    m_bHasMipmaps = false;
    // The lookup gives null if that program did not build; the texture still loads, but drawQuad
    // then draws nothing.
    setShaderProgram(KTShaderCache::sharedShaderCache()->programForKey("ShaderPositionTexture"));
    return true;
}

bool KTTexture2D::initWithImage(KTImage* image)
{
    if (image == nullptr || image->getData() == nullptr) {
        KTLog("KTTexture2D: no image to upload");
        return false;
    }
    unsigned int width = image->getWidth();
    unsigned int height = image->getHeight();
    int maxSize = maxTextureSize();
    if (int(width) > maxSize || int(height) > maxSize) {
        KTLog("KTTexture2D: image of %u x %u is larger than the maximum texture size %d", width, height,
              maxSize);
        return false;
    }
    return initPremultipliedATextureWithImage(image, width, height);
}

bool KTTexture2D::initPremultipliedATextureWithImage(KTImage* image, unsigned int width,
                                                     unsigned int height)
{
    // The upload reads width x height pixels of the image's data: never more
    // than it holds.
    if (image == nullptr || image->getData() == nullptr ||
        size_t(width) * height > size_t(image->getWidth()) * image->getHeight()) {
        KTLog("KTTexture2D: the image holds fewer than %u x %u pixels", width, height);
        return false;
    }
    // The default format applies only to images with alpha. Those without get RGB888 at 8 or more
    // bits per component and RGB565 below that.
    KTTexture2DPixelFormat format = s_eDefaultAlphaPixelFormat;
    if (!image->hasAlpha())
        format = image->getBitsPerComponent() >= 8 ? kKTTexture2DPixelFormat_RGB888
                                                   : kKTTexture2DPixelFormat_RGB565;
    // The image's pixels are always 4 bytes; the converted copy is ours and
    // goes when this function returns.
    const unsigned char* pixels = image->getData();
    // Declared outside the branch because pixels may point into it until the upload is done.
    std::vector<unsigned char> converted;
    if (format != kKTTexture2DPixelFormat_RGBA8888) {
        converted = convertPixels(pixels, size_t(width) * height, format);
        // An empty conversion has to become a refusal here: initWithData accepts null data and
        // would create a texture with undefined texels.
        pixels = converted.empty() ? nullptr : converted.data();
    }
    if (pixels == nullptr) {
        KTLog("KTTexture2D: cannot convert an image to pixel format %d", int(format));
        return false;
    }
    if (!initWithData(pixels, format, width, height, KTSize(float(width), float(height))))
        return false;
    // This must follow initWithData, which resets the flag to false.
    m_bHasPremultipliedAlpha = image->isPremultipliedAlpha();
    return true;
}

bool KTTexture2D::initWithString(const char* text, const ktFontDefinition& textDefinition)
{
    unsigned char align = alignmentByte(textDefinition);
    if (text == nullptr || align == 0) {
        KTLog("KTTexture2D: no text, or an unknown vertical alignment %d",
              int(textDefinition.m_vertAlignment));
        return false;
    }
    const ktFontShadow& shadow = textDefinition.m_shadow;
    const ktFontStroke& stroke = textDefinition.m_stroke;
    const ktColor3B& fill = textDefinition.m_fontFillColor;
    KTImage* image = new KTImage();
    // Colour bytes are scaled to the range 0 to 1, so 128 becomes about 0.5. A disabled shadow is
    // passed as zeros and a disabled stroke as white with size 1, so stale values in the
    // definition have no effect.
    bool rendered = image->initWithString(
        text, ktSaturate<int>(textDefinition.m_dimensions.width),
        ktSaturate<int>(textDefinition.m_dimensions.height), align,
        textDefinition.m_fontName.c_str(), textDefinition.m_fontSize, fill.r / 255.0f,
        fill.g / 255.0f, fill.b / 255.0f, shadow.m_shadowEnabled,
        shadow.m_shadowEnabled ? shadow.m_shadowOffset.width : 0,
        shadow.m_shadowEnabled ? shadow.m_shadowOffset.height : 0,
        shadow.m_shadowEnabled ? shadow.m_shadowOpacity : 0,
        shadow.m_shadowEnabled ? shadow.m_shadowBlur : 0, stroke.m_strokeEnabled,
        stroke.m_strokeEnabled ? stroke.m_strokeColor.r / 255.0f : 1,
        stroke.m_strokeEnabled ? stroke.m_strokeColor.g / 255.0f : 1,
        stroke.m_strokeEnabled ? stroke.m_strokeColor.b / 255.0f : 1,
        stroke.m_strokeEnabled ? stroke.m_strokeSize : 1);
    // The upload is tried only when rendering succeeded. It goes through the size check, so text
    // too large for a texture fails as well.
    bool uploaded = rendered && initWithImage(image);
    // The image can go whatever the outcome, since GL copies the pixels during the upload.
    image->release();
    return uploaded;
}

bool KTTexture2D::initWithPVRFile(const char* path)
{
    KTTexturePVR* pvr = new KTTexturePVR();
    // A failed load releases the loader itself.
    if (!pvr->initWithContentsOfFile(path))
        return false;
    // The loader must leave its GL texture alive when it is released below, because this object
    // becomes the owner.
    pvr->setRetainName(true);
    // Reached only after a successful load, so a bad file leaves the current texture in place.
    if (m_uName)
        ktGLDeleteTexture(m_uName);
    m_uName = pvr->getName();
    // The content fills the whole texture, so both extents are 1 and the content size equals the
    // pixel size.
    m_fMaxS = 1;
    m_fMaxT = 1;
    m_uPixelsWide = pvr->getWidth();
    m_uPixelsHigh = pvr->getHeight();
    m_tContentSize = KTSize(float(m_uPixelsWide), float(m_uPixelsHigh));
    // The answer comes from the static setting and not from the file, so
    // PVRImagesHavePremultipliedAlpha has to be called before loading.
    m_bHasPremultipliedAlpha = s_bPVRHaveAlphaPremultiplied;
    m_ePixelFormat = pvr->getFormat();
    // The count includes the base level, so a count of 1 means there are no mipmaps.
    m_bHasMipmaps = pvr->getNumberOfMipmaps() > 1;
    // As for every other texture, so that drawAtPoint / drawInRect work.
    setShaderProgram(KTShaderCache::sharedShaderCache()->programForKey("ShaderPositionTexture"));
    pvr->release();
    return true;
}

bool KTTexture2D::initWithETCFile(const char* path)
{
    KTTextureETC* etc = new KTTextureETC();
    bool loaded = etc->initWithFile(path);
    etc->release();
    return loaded;
}

void KTTexture2D::drawAtPoint(const KTPoint& point)
{
    // Pixels times extent gives back the content size: 128 * 0.78125 = 100. The quad is sized in
    // pixels, not in the points getContentSize returns.
    GLfloat width = m_uPixelsWide * m_fMaxS;
    GLfloat height = m_uPixelsHigh * m_fMaxT;
    GLfloat vertices[8] = {point.x,         point.y,          width + point.x, point.y,
                           point.x,         height + point.y, width + point.x, height + point.y};
    drawQuad(vertices);
}

void KTTexture2D::drawInRect(const KTRect& rect)
{
    GLfloat left = rect.origin.x;
    GLfloat bottom = rect.origin.y;
    GLfloat right = left + rect.size.width;
    GLfloat top = bottom + rect.size.height;
    // Lower left, lower right, upper left, upper right: the order a triangle strip needs, and the
    // one drawQuad's texture coordinates assume.
    GLfloat vertices[8] = {left, bottom, right, bottom, left, top, right, top};
    drawQuad(vertices);
}

void KTTexture2D::drawQuad(const GLfloat vertices[8])
{
    // Without a program or a texture the draw is silently skipped.
    if (m_pShaderProgram == nullptr || m_uName == 0)
        return;
    // Image row 0 is the top of the content.
    GLfloat coordinates[8] = {0, m_fMaxT, m_fMaxS, m_fMaxT, 0, 0, m_fMaxS, 0};
    ktGLEnableVertexAttribs(kKTVertexAttribFlag_Position | kKTVertexAttribFlag_TexCoords);
    // Uniforms are written to the program in use, so this has to come before
    // setUniformsForBuiltins.
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    ktGLBindTexture2D(m_uName);
    // Both pointers refer to arrays in client memory, which GL reads during glDrawArrays. No
    // vertex buffer may be bound at this point, or GL would take the addresses as offsets into it.
    glVertexAttribPointer(kKTVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(kKTVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, coordinates);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void KTTexture2D::setTexParameters(const ktTexParams& texParams)
{
    // Filters and wraps belong to the bound texture, so binding comes first. A mipmap filter needs
    // a full set of levels, and on ES 2 a repeating wrap needs power-of-two sides; otherwise the
    // texture is incomplete and samples as black.
    ktGLBindTexture2D(m_uName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(texParams.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(texParams.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(texParams.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(texParams.wrapT));
}

void KTTexture2D::setFilters(GLint minFilter, GLint magFilter)
{
    ktGLBindTexture2D(m_uName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
}

void KTTexture2D::setAntiAliasTexParameters()
{
    // Mipmap filters apply to minifying only, so the magnifying filter is plain in both cases.
    setFilters(m_bHasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR, GL_LINEAR);
}

void KTTexture2D::setAliasTexParameters()
{
    setFilters(m_bHasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST, GL_NEAREST);
}

void KTTexture2D::generateMipmap()
{
    ktGLBindTexture2D(m_uName);
    glGenerateMipmap(GL_TEXTURE_2D);
    // The filters stay as they were, and the GL_LINEAR set at upload ignores the new levels.
    // Calling setAntiAliasTexParameters or setAliasTexParameters afterwards picks a filter that
    // uses them.
    m_bHasMipmaps = true;
}

KTSize KTTexture2D::getContentSize()
{
    // The stored size stays in pixels and is divided on each call: 200 pixels at scale 2 are 100
    // points, and a changed scale shows at once.
    float scale = KTDirector::sharedDirector()->getContentScaleFactor();
    return KTSize(m_tContentSize.width / scale, m_tContentSize.height / scale);
}

void KTTexture2D::setShaderProgram(KTGLProgram* program)
{
    // With this order, setting the program already held is harmless even when this object has the
    // last reference. Passing null detaches the program and so stops the draw methods.
    if (program)
        program->retain();
    if (m_pShaderProgram)
        m_pShaderProgram->release();
    m_pShaderProgram = program;
}

int KTTexture2D::bitsPerPixelForFormat(KTTexture2DPixelFormat format)
{
    const FormatInfo* info = formatInfo(format);
    return info ? info->bitsPerPixel : -1;
}

const char* KTTexture2D::stringForFormat() const
{
    const FormatInfo* info = formatInfo(m_ePixelFormat);
    // The name is a string constant from the format table, so the caller must not free it.
    return info ? info->name : nullptr;
}

void KTTexture2D::setDefaultAlphaPixelFormat(KTTexture2DPixelFormat format)
{
    // The value is stored unchecked. With a PVRTC format, later images with alpha are refused,
    // because convertPixels has no layout for it.
    s_eDefaultAlphaPixelFormat = format;
}

KTTexture2DPixelFormat KTTexture2D::defaultAlphaPixelFormat()
{
    return s_eDefaultAlphaPixelFormat;
}

void KTTexture2D::PVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied)
{
    s_bPVRHaveAlphaPremultiplied = haveAlphaPremultiplied;
}

} // namespace kite
