/*
 * Shows a text label with an optional outline in a second colour. Changes to the text, font,
 * colour, dimensions or stroke settings lead to updateStroke, which discards the old outline and,
 * when one is wanted, has renderStroke stamp the label in a ring into a texture placed beneath the
 * text. The node holds its own reference to the label, which is taken out of the tree and put back
 * during this work; the outline is held just as a child.
 */
#include "kite/game_client/CStrokeLabel.h"

#include "kite/core/gl/KTRenderTexture.h"
#include "kite/core/label_nodes/KTLabelTTF.h"
#include "kite/core/sprite_nodes/KTSprite.h"

#include <cmath>

namespace kite {

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;
constexpr int kStrokeStepDegrees = 15; // 24 copies around the circle
constexpr float kMaxStrokeSide = 16384; // points; beyond any GL ES texture

/// Whether the label shows rendered text: an empty or failed text has no
/// texture of its own (the sprite may still hold a placeholder).
bool hasText(KTLabelTTF* label)
{
    return label->getTexture() && label->getString()[0] != '\0';
}

} // namespace

// The label must exist before setString uses it. Font and colour go straight to the label because
// the stroke is still off and there is no outline to rebuild.
CStrokeLabel* CStrokeLabel::create(const char* text, const char* fontName, float fontSize, const ktColor3B& color)
{
    CStrokeLabel* node = new CStrokeLabel();
    node->resetLabel();
    node->setString(text);
    node->m_label->setFontName(fontName);
    node->m_label->setFontSize(fontSize);
    node->m_label->setColor(color);
    node->autorelease();
    return node;
}

CStrokeLabel::~CStrokeLabel()
{
    if (m_label) {
        m_label->release();
    }
}

bool CStrokeLabel::init()
{
    resetLabel();
    return true;
}

void CStrokeLabel::resetLabel()
{
    if (m_label) {
        m_label->removeFromParentAndCleanup(true);
        m_label->release();
    }
    m_label = KTLabelTTF::create();
    m_label->retain();
    addChild(m_label);
    m_showStroke = false;
    m_strokeWidth = 0;
    m_strokeColor = {0, 0, 0};
}

void CStrokeLabel::setString(const char* text)
{
    m_label->setString(text);
    updateStroke();
}

void CStrokeLabel::setFont(const char* fontName, float fontSize)
{
    m_label->setFontName(fontName);
    m_label->setFontSize(fontSize);
    updateStroke();
}

void CStrokeLabel::setTextColor(const ktColor3B& color)
{
    m_label->setColor(color);
    updateStroke();
}

void CStrokeLabel::setDimensions(const KTSize& size)
{
    m_label->setDimensions(size);
    updateStroke();
}

void CStrokeLabel::setStroke(int width, const ktColor3B& color)
{
    // Kept even while the stroke is off; a later showStroke(true) draws with them.
    m_strokeWidth = width;
    m_strokeColor = color;
    updateStroke();
}

void CStrokeLabel::showStroke(bool show)
{
    m_showStroke = show;
    updateStroke();
}

void CStrokeLabel::setOpacity(GLubyte opacity)
{
    m_label->setOpacity(opacity);
    if (m_outline) {
        m_outline->getSprite()->setOpacity(opacity);
    }
}

void CStrokeLabel::onEnter()
{
    // onExit removed the children, but the retained label survives; it is put back here and the
    // outline rendered anew.
    if (!m_label->getParent()) {
        addChild(m_label);
        updateStroke();
    }
    KTLayer::onEnter();
}

void CStrokeLabel::onExit()
{
    KTLayer::onExit();
    removeAllChildrenWithCleanup(true);
    // This node holds no reference to the outline beyond having it as a child, so the pointer must
    // not outlive the removal.
    m_outline = nullptr;
}

void CStrokeLabel::updateStroke()
{
    if (m_outline) {
        m_outline->removeFromParentAndCleanup(true);
        m_outline = nullptr;
    }
    if (!m_showStroke || !hasText(m_label)) {
        return;
    }
    // Centred while stamping, so that the positions renderStroke sets are the middle of the text.
    m_label->setAnchorPoint(KTPoint(0.5f, 0.5f));
    m_outline = renderStroke(m_label, m_strokeColor, m_strokeWidth, {GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
    if (!m_outline) {
        return;
    }
    // Taken out and added again after the outline, so that the text lies above it.
    m_label->removeFromParentAndCleanup(true);
    const KTSize& size = getContentSize();
    const KTPoint anchor = getAnchorPoint();
    m_label->setAnchorPoint(anchor);
    // A 100 by 40 content size with anchor (0, 0) gives (50, 20), its middle; anchor (0.5, 0.5)
    // gives (0, 0).
    m_outline->setPosition(size.width * (0.5f - anchor.x), size.height * (0.5f - anchor.y));
    addChild(m_outline);
    addChild(m_label);
    setContentSize(m_label->getContentSize());
}

KTRenderTexture* CStrokeLabel::renderStroke(KTLabelTTF* label, const ktColor3B& color, float width,
                                            const ktBlendFunc& blend, const KTPoint& centreShift)
{
    if (!hasText(label)) {
        return nullptr;
    }
    const KTSize textSize = label->getTexture()->getContentSize();
    // The stroke needs room on both sides: a 100 by 30 text with width 3 and no shift gets a 106
    // by 36 texture with centre (53, 18), and the first copy lands at (56, 18).
    const float w = textSize.width + 2.0f * width;
    const float h = textSize.height + 2.0f * width;
    const float centreX = w / 2 + centreShift.x;
    const float centreY = h / 2 + centreShift.y;
    // A width from a script may be huge or negative: refuse sizes that no
    // texture can have before they reach an int.
    if (!(w >= 1 && h >= 1 && w <= kMaxStrokeSide && h <= kMaxStrokeSide))
        return nullptr;
    KTRenderTexture* rt = KTRenderTexture::create(int(w), int(h));
    if (!rt) {
        return nullptr;
    }
    // The label itself serves as the stamp, so its position, colour and blending are saved here
    // and restored after the last copy.
    const KTPoint position = label->getPosition();
    const ktColor3B textColor = label->getColor();
    const ktBlendFunc textBlend = label->getBlendFunc();
    label->setColor(color);
    label->setBlendFunc(blend);
    rt->begin();
    for (int degrees = 0; degrees < 360; degrees += kStrokeStepDegrees) {
        const float radians = float(degrees) * kRadiansPerDegree;
        label->setPosition(centreX + width * std::cos(radians), centreY + width * std::sin(radians));
        label->visit();
    }
    rt->end();
    label->setPosition(position);
    label->setColor(textColor);
    label->setBlendFunc(textBlend);
    rt->setPosition(position);
    return rt;
}

} // namespace kite
