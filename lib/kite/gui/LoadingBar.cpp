/*
 * Shows progress by changing the width of one image renderer, pinned at the side where filling
 * starts. A plain sprite is cropped to part of its texture and scaled to the widget; a nine-slice
 * sprite is resized through its preferred size. loadTexture() records the full texture size, from
 * which the sprite's scale and crop are derived. setPercent() does nothing until the total length
 * is positive, so a texture or a size has to come first.
 */
#include "kite/gui/LoadingBar.h"

#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/gui/KTScale9Sprite.h"
#include "kite/gui/ObjectFactory.h"

namespace kite::ui {

using kite::extension::KTScale9Sprite;

namespace {

kite::KTObject* createLoadingBar()
{
    return LoadingBar::create();
}

const kite::extension::ObjectFactory::TInfo s_loadingBarType("LoadingBar", &createLoadingBar);

constexpr int kBarZOrder = -1;

} // namespace

LoadingBar* LoadingBar::create()
{
    LoadingBar* bar = new LoadingBar();
    return ktAutoreleasedIf(bar, bar->init());
}

void LoadingBar::initRenderer()
{
    m_barRenderer = KTSprite::create();
    KTNode::addChild(m_barRenderer, kBarZOrder, -1);
    m_barRenderer->setAnchorPoint(KTPoint(0, 0.5f));
}

void LoadingBar::applyDirection()
{
    auto* sprite = m_scale9Enabled ? nullptr : static_cast<KTSprite*>(m_barRenderer);
    if (m_barType == LoadingBarTypeLeft) {
        m_barRenderer->setAnchorPoint(KTPoint(0, 0.5f));
        if (sprite != nullptr)
            sprite->setFlipX(false);
    } else if (m_barType == LoadingBarTypeRight) {
        // Anchored at its right edge, the image shrinks towards the right; a sprite is mirrored as
        // well, a nine-slice is not.
        m_barRenderer->setAnchorPoint(KTPoint(1, 0.5f));
        if (sprite != nullptr)
            sprite->setFlipX(true);
    }
}

void LoadingBar::setDirection(int direction)
{
    if (direction == m_barType)
        return;
    m_barType = direction;
    applyDirection();
    // The anchored edge sits half the length from the origin: a bar 200 long starts at x -100 or,
    // from the right, at 100.
    if (direction == LoadingBarTypeLeft)
        m_barRenderer->setPosition(KTPoint(-m_totalLength * 0.5f, 0));
    else if (direction == LoadingBarTypeRight)
        m_barRenderer->setPosition(KTPoint(m_totalLength * 0.5f, 0));
}

void LoadingBar::loadTexture(const char* texture, TextureSourceType texType)
{
    if (!isLoadableName(texture))
        return;
    m_renderBarTexType = texType;
    m_textureFile = texture;
    if (loadImageRenderer(m_barRenderer, texture, texType) && m_scale9Enabled)
        static_cast<KTScale9Sprite*>(m_barRenderer)->setCapInsets(m_capInsets);
    applyColorAndOpacityToRenderer(m_barRenderer);
    // Taken straight after loading as the full size; a later setPercent() narrows the renderer but
    // not this value.
    m_barRendererTextureSize = m_barRenderer->getContentSize();
    applyDirection();
    barRendererScaleChangedWithSize();
}

void LoadingBar::barRendererScaleChangedWithSize()
{
    auto* nine = dynamic_cast<KTScale9Sprite*>(m_barRenderer);
    const KTSize texture = m_barRendererTextureSize;
    if (m_ignoreSize) {
        if (nine == nullptr) {
            m_totalLength = texture.width;
            m_barRenderer->setScale(1.0f);
            m_size = texture;
        }
    } else {
        m_totalLength = m_size.width;
        if (nine != nullptr) {
            nine->setPreferredSize(KTSize(m_size.width * m_percent / 100.0f, m_size.height));
        } else if (texture.width <= 0 || texture.height <= 0) {
            // Without a usable texture size the divisions below could be by zero, so the scale
            // stays 1 and the position is left alone.
            m_barRenderer->setScale(1.0f);
            return;
        } else {
            // A 100 by 20 texture on a 200 by 40 bar gets scale 2 both ways; at 50 percent the
            // crop is 50 wide and shows as 100.
            m_barRenderer->setScaleX(m_size.width / texture.width);
            m_barRenderer->setScaleY(m_size.height / texture.height);
        }
    }
    if (m_barType == LoadingBarTypeLeft)
        m_barRenderer->setPosition(KTPoint(-m_totalLength * 0.5f, 0));
    else if (m_barType == LoadingBarTypeRight)
        m_barRenderer->setPosition(KTPoint(m_totalLength * 0.5f, 0));
}

void LoadingBar::setPercent(int percent)
{
    if (percent < 0 || percent > 100 || m_totalLength <= 0)
        return;
    m_percent = percent;
    const float ratio = percent / 100.0f;
    if (auto* nine = dynamic_cast<KTScale9Sprite*>(m_barRenderer)) {
        nine->setPreferredSize(KTSize(m_totalLength * ratio, m_size.height));
        return;
    }
    auto* sprite = static_cast<KTSprite*>(m_barRenderer);
    KTRect rect = sprite->getTextureRect();
    // Computed from the full width and not from the current crop, so repeated calls do not
    // compound: a texture 200 wide gives 100 at 50 percent and then 50 at 25.
    rect.size.width = m_barRendererTextureSize.width * ratio;
    sprite->setTextureRect(rect, sprite->isTextureRectRotated(), rect.size);
}

void LoadingBar::setScale9Enabled(bool enabled)
{
    if (enabled == m_scale9Enabled)
        return;
    // The flag changes before the reload, because loadTexture() casts the renderer by it. The
    // replaced renderer then needs texture, insets and percentage applied again.
    m_scale9Enabled = enabled;
    m_barRenderer = replaceImageRenderer(m_barRenderer, enabled, kBarZOrder);
    loadTexture(m_textureFile.c_str(), m_renderBarTexType);
    applyIgnoreSizeForScale9(enabled, m_prevIgnoreSize);
    setCapInsets(m_capInsets);
    setPercent(m_percent);
}

void LoadingBar::setCapInsets(const KTRect& capInsets)
{
    m_capInsets = capInsets;
    if (m_scale9Enabled)
        static_cast<KTScale9Sprite*>(m_barRenderer)->setCapInsets(capInsets);
}

void LoadingBar::onSizeChanged()
{
    Widget::onSizeChanged();
    barRendererScaleChangedWithSize();
}

void LoadingBar::ignoreContentAdaptWithSize(bool ignore)
{
    ignoreContentAdaptWithSizeUnlessScale9(ignore, m_scale9Enabled, m_prevIgnoreSize);
}

const KTSize& LoadingBar::getContentSize() const
{
    return m_barRendererTextureSize;
}

KTNode* LoadingBar::getVirtualRenderer()
{
    return m_barRenderer;
}

std::string LoadingBar::getDescription() const
{
    return "LoadingBar";
}

void LoadingBar::updateTextureColor()
{
    applyColorToRenderer(m_barRenderer);
}

void LoadingBar::updateTextureOpacity()
{
    applyOpacityToRenderer(m_barRenderer);
}

void LoadingBar::updateTextureRGBA()
{
    applyColorAndOpacityToRenderer(m_barRenderer);
}

Widget* LoadingBar::createCloneInstance()
{
    return LoadingBar::create();
}

void LoadingBar::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<LoadingBar*>(widget);
    if (model == nullptr)
        return;
    // Order matters: the renderer kind comes first, then the texture whose width the crop needs,
    // and only then the percentage, which setPercent() ignores while the length is zero.
    m_prevIgnoreSize = model->m_prevIgnoreSize;
    setScale9Enabled(model->m_scale9Enabled);
    loadTexture(model->m_textureFile.c_str(), model->m_renderBarTexType);
    setCapInsets(model->m_capInsets);
    setPercent(model->m_percent);
    setDirection(model->m_barType);
}

} // namespace kite::ui
