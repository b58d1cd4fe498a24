/*
 * Builds each label's picture by rasterising the whole text into a new texture, which then
 * replaces the sprite's current one. Setters store a changed attribute and end in updateTexture,
 * which asks prepareTextDefinition for the style in pixels and then sizes the sprite to the
 * result. The stored text and attributes are the source of truth, and the texture is derived from
 * them and can be dropped or rebuilt at any point. Attributes must therefore be in place before
 * the text is set, the order that both initialisers keep.
 */
#include "kite/core/label_nodes/KTLabelTTF.h"

#include "kite/core/gl/KTShaderCache.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/objects/KTSaturate.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/sprite_nodes/KTContentScale.h"

namespace kite {
namespace {

// Comparing or assigning a std::string with a null pointer is undefined, so incoming C strings
// pass through here first.
const char* orEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

bool sameColour(const ktColor3B& a, const ktColor3B& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Passes its arguments straight to initWithString, so the factories hand over all six values and
// each spells out its own default alignments.
template <typename... Args> KTLabelTTF* createLabel(const Args&... args)
{
    KTLabelTTF* pRet = new KTLabelTTF();
    return ktAutoreleasedIf(pRet, pRet->initWithString(args...));
}

} // namespace

KTLabelTTF* KTLabelTTF::create()
{
    KTLabelTTF* pRet = new KTLabelTTF();
    return ktAutoreleasedIf(pRet, pRet->init());
}

KTLabelTTF* KTLabelTTF::create(const char* string, const char* fontName, float fontSize)
{
    return createLabel(string, fontName, fontSize, KTSizeZero, kKTTextAlignmentCenter, kKTVerticalTextAlignmentTop);
}

KTLabelTTF* KTLabelTTF::create(const char* string, const char* fontName, float fontSize, const KTSize& dimensions,
                               KTTextAlignment hAlignment)
{
    return createLabel(string, fontName, fontSize, dimensions, hAlignment, kKTVerticalTextAlignmentTop);
}

KTLabelTTF* KTLabelTTF::create(const char* string, const char* fontName, float fontSize, const KTSize& dimensions,
                               KTTextAlignment hAlignment, KTVerticalTextAlignment vAlignment)
{
    return createLabel(string, fontName, fontSize, dimensions, hAlignment, vAlignment);
}

bool KTLabelTTF::init()
{
    return initWithString("", "Helvetica", 12);
}

bool KTLabelTTF::initWithString(const char* string, const char* fontName, float fontSize)
{
    return initWithString(string, fontName, fontSize, KTSizeZero, kKTTextAlignmentLeft, kKTVerticalTextAlignmentTop);
}

bool KTLabelTTF::initWithString(const char* string, const char* fontName, float fontSize, const KTSize& dimensions,
                                KTTextAlignment hAlignment)
{
    return initWithString(string, fontName, fontSize, dimensions, hAlignment, kKTVerticalTextAlignmentTop);
}

bool KTLabelTTF::initWithString(const char* string, const char* fontName, float fontSize, const KTSize& dimensions,
                                KTTextAlignment hAlignment, KTVerticalTextAlignment vAlignment)
{
    // The call must stay qualified: init is virtual, and the label's own init calls
    // initWithString, so an unqualified call would recurse without end.
    if (!KTSprite::init())
        return false;
    setShaderProgram(KTShaderCache::sharedShaderCache()->programForKey("ShaderPositionTextureColor"));
    // The style is stored before the text because setString renders at once from these fields.
    m_tDimensions = dimensions;
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    m_sFontName = orEmpty(fontName);
    m_fFontSize = fontSize;
    // Virtual: a text field's own setString runs.
    setString(string);
    return true;
}

bool KTLabelTTF::initWithStringAndTextDefinition(const char* string, ktFontDefinition& textDefinition)
{
    if (!KTSprite::init())
        return false;
    setShaderProgram(KTShaderCache::sharedShaderCache()->programForKey("ShaderPositionTextureColor"));
    // Applied before setString, so the first rendering already has the definition's style. Nothing
    // is drawn in between, as applyTextDefinition only stores.
    applyTextDefinition(textDefinition);
    setString(string);
    return true;
}

void KTLabelTTF::setString(const char* label)
{
    label = orEmpty(label);
    // Compares contents, not pointers, so a caller may reuse one buffer for different texts.
    if (m_string == label)
        return;
    m_string = label;
    updateTexture();
}

void KTLabelTTF::setHorizontalAlignment(KTTextAlignment alignment)
{
    if (alignment == m_hAlignment)
        return;
    m_hAlignment = alignment;
    updateTextureIfShown();
}

void KTLabelTTF::setVerticalAlignment(KTVerticalTextAlignment verticalAlignment)
{
    if (verticalAlignment == m_vAlignment)
        return;
    m_vAlignment = verticalAlignment;
    updateTextureIfShown();
}

void KTLabelTTF::setDimensions(const KTSize& dim)
{
    // Exact float comparison is enough here: it only filters out a repeated value, and the
    // smallest real change still renders.
    if (dim.width == m_tDimensions.width && dim.height == m_tDimensions.height)
        return;
    m_tDimensions = dim;
    updateTextureIfShown();
}

void KTLabelTTF::setFontSize(float fontSize)
{
    if (fontSize == m_fFontSize)
        return;
    m_fFontSize = fontSize;
    updateTextureIfShown();
}

void KTLabelTTF::setFontName(const char* fontName)
{
    fontName = orEmpty(fontName);
    if (m_sFontName == fontName)
        return;
    m_sFontName = fontName;
    updateTextureIfShown();
}

void KTLabelTTF::enableShadow(const KTSize& shadowOffset, float shadowOpacity, float shadowBlur,
                              bool mustUpdateTexture)
{
    // Collects differences over all four values, so a call that changes several of them renders
    // once. With mustUpdateTexture false the new values are only stored, and the next rendering,
    // whatever triggers it, picks them up.
    bool changed = false;
    if (!m_shadowEnabled) {
        m_shadowEnabled = true;
        changed = true;
    }
    if (shadowOffset.width != m_shadowOffset.width || shadowOffset.height != m_shadowOffset.height) {
        m_shadowOffset = shadowOffset;
        changed = true;
    }
    if (shadowOpacity != m_shadowOpacity) {
        m_shadowOpacity = shadowOpacity;
        changed = true;
    }
    if (shadowBlur != m_shadowBlur) {
        m_shadowBlur = shadowBlur;
        changed = true;
    }
    if (changed && mustUpdateTexture)
        updateTexture();
}

void KTLabelTTF::disableShadow(bool mustUpdateTexture)
{
    if (!m_shadowEnabled)
        return;
    // Only the flag is cleared. Offset, opacity and blur stay stored, and enabling again with the
    // same values still counts as a change because the flag flips.
    m_shadowEnabled = false;
    if (mustUpdateTexture)
        updateTexture();
}

void KTLabelTTF::enableStroke(const ktColor3B& strokeColor, float strokeSize, bool mustUpdateTexture)
{
    // Works like enableShadow: switching on, a new colour and a new size each mark a change, and
    // at most one rendering follows.
    bool changed = false;
    if (!m_strokeEnabled) {
        m_strokeEnabled = true;
        changed = true;
    }
    if (!sameColour(strokeColor, m_strokeColor)) {
        m_strokeColor = strokeColor;
        changed = true;
    }
    if (strokeSize != m_strokeSize) {
        m_strokeSize = strokeSize;
        changed = true;
    }
    if (changed && mustUpdateTexture)
        updateTexture();
}

void KTLabelTTF::disableStroke(bool mustUpdateTexture)
{
    if (!m_strokeEnabled)
        return;
    // Colour and size are kept; prepareTextDefinition leaves the stroke out while the flag is
    // false.
    m_strokeEnabled = false;
    if (mustUpdateTexture)
        updateTexture();
}

void KTLabelTTF::setFontFillColor(const ktColor3B& tintColor, bool mustUpdateTexture)
{
    if (sameColour(tintColor, m_textFillColor))
        return;
    m_textFillColor = tintColor;
    if (mustUpdateTexture)
        updateTexture();
}

void KTLabelTTF::setTextDefinition(ktFontDefinition* theDefinition)
{
    if (theDefinition == nullptr)
        return;
    applyTextDefinition(*theDefinition);
    // Renders once for the whole definition, without comparing old and new values. With an empty
    // text this call only drops the texture.
    updateTexture();
}

ktFontDefinition* KTLabelTTF::getTextDefinition()
{
    // Unscaled, so the result can be handed back to setTextDefinition. With scaling, a size of 12
    // at a content scale of 2 would come back as 24 and be doubled again at the next rendering.
    return new ktFontDefinition(prepareTextDefinition(false));
}

void KTLabelTTF::applyTextDefinition(const ktFontDefinition& textDefinition)
{
    m_tDimensions = textDefinition.m_dimensions;
    m_hAlignment = textDefinition.m_alignment;
    m_vAlignment = textDefinition.m_vertAlignment;
    m_sFontName = textDefinition.m_fontName;
    m_fFontSize = static_cast<float>(textDefinition.m_fontSize);
    const ktFontShadow& shadow = textDefinition.m_shadow;
    // The false arguments keep these calls from rendering; the caller decides when to render,
    // after all fields are stored.
    if (shadow.m_shadowEnabled)
        enableShadow(shadow.m_shadowOffset, shadow.m_shadowOpacity, shadow.m_shadowBlur, false);
    const ktFontStroke& stroke = textDefinition.m_stroke;
    if (stroke.m_strokeEnabled)
        enableStroke(stroke.m_strokeColor, stroke.m_strokeSize, false);
    setFontFillColor(textDefinition.m_fontFillColor, false);
}

ktFontDefinition KTLabelTTF::prepareTextDefinition(bool adjustForResolution) const
{
    // Lengths are multiplied by this factor: at a content scale of 2, a 12 point font becomes 24,
    // a stroke of 1.5 becomes 3 and a box 100 wide becomes 200. Shadow blur and opacity are passed
    // on unscaled. The font size is multiplied before it becomes a whole number, so 12.5 at a
    // scale of 2 gives exactly 25.
    const float factor = adjustForResolution ? ktContentScaleFactor() : 1.0f;
    ktFontDefinition def;
    // A script can set any float; the renderer takes whole points, so the
    // size saturates rather than converting out of int's range.
    def.m_fontSize = ktSaturate<int>(m_fFontSize * factor);
    def.m_fontName = m_sFontName;
    def.m_alignment = m_hAlignment;
    def.m_vertAlignment = m_vAlignment;
    def.m_dimensions = KTSize(m_tDimensions.width * factor, m_tDimensions.height * factor);
    // A disabled stroke or shadow leaves the definition's own defaults in place, so stored but
    // inactive values do not reach the renderer.
    if (m_strokeEnabled) {
        def.m_stroke.m_strokeEnabled = true;
        def.m_stroke.m_strokeColor = m_strokeColor;
        def.m_stroke.m_strokeSize = m_strokeSize * factor;
    }
    if (m_shadowEnabled) {
        def.m_shadow.m_shadowEnabled = true;
        def.m_shadow.m_shadowBlur = m_shadowBlur;
        def.m_shadow.m_shadowOpacity = m_shadowOpacity;
        def.m_shadow.m_shadowOffset = KTSize(m_shadowOffset.width * factor, m_shadowOffset.height * factor);
    }
    def.m_fontFillColor = m_textFillColor;
    return def;
}

// An empty label has nothing to redraw. The attribute is already stored and takes effect when
// setString next brings in a text.
void KTLabelTTF::updateTextureIfShown()
{
    if (!m_string.empty())
        updateTexture();
}

void KTLabelTTF::dropTexture()
{
    ktAssignRetained(m_pTexture, static_cast<KTTexture2D*>(nullptr));
    // The rectangle has to go with the texture, otherwise the label would keep the size of its
    // former text.
    setTextureRect(KTRectZero);
}

// Returns true for an empty text, since showing nothing is then the correct result; false means
// that rendering failed.
bool KTLabelTTF::updateTexture()
{
    if (m_string.empty()) {
        // Nothing to rasterise: no texture and no size.
        dropTexture();
        return true;
    }
    KTTexture2D* tex = new KTTexture2D();
    if (!tex->initWithString(m_string.c_str(), prepareTextDefinition(true))) {
        KTLog("KTLabelTTF: could not render \"%s\" in \"%s\" %g", m_string.c_str(), m_sFontName.c_str(),
              double(m_fFontSize));
        // The texture never reached the sprite, so the creation reference is given up here. The
        // text stays stored, and a later attribute change tries to render it again.
        tex->release();
        // The label shows nothing rather than a stale text.
        dropTexture();
        return false;
    }
    setTexture(tex);
    // The sprite holds the texture from setTexture on, so the creation reference is released here;
    // the size is then read through the member.
    tex->release();
    const KTSize size = m_pTexture->getContentSize();
    setTextureRect(KTRect(0, 0, size.width, size.height));
    return true;
}

} // namespace kite
