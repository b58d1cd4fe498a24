/*
 * Shows one picture through a renderer node whose real type follows m_scale9Enabled: KTSprite when
 * off, KTScale9Sprite when on. The static casts rely on that match, so setScale9Enabled changes
 * the flag and the node together and then reloads the remembered texture. loadTexture is the
 * shared path for first loads, mode changes and clones; it caches the image's size and reapplies
 * the widget's settings to the renderer.
 */
#include "kite/gui/ImageView.h"

#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/gui/KTScale9Sprite.h"
#include "kite/gui/ObjectFactory.h"

namespace kite::ui {

using kite::extension::KTScale9Sprite;

namespace {

kite::KTObject* createImageView()
{
    return ImageView::create();
}

const kite::extension::ObjectFactory::TInfo s_imageViewType("ImageView", &createImageView);

// Shared by initRenderer and setScale9Enabled, so a replaced renderer keeps its place in the
// drawing order.
constexpr int kImageZOrder = -1;

} // namespace

ImageView* ImageView::create()
{
    ImageView* view = new ImageView();
    return ktAutoreleasedIf(view, view->init());
}

void ImageView::initRenderer()
{
    m_imageRenderer = KTSprite::create();
    KTNode::addChild(m_imageRenderer, kImageZOrder, -1);
}

void ImageView::loadTexture(const char* fileName, TextureSourceType texType)
{
    if (!isLoadableName(fileName))
        return;
    m_textureFile = fileName;
    m_imageTexType = texType;
    // The insets are set again only after a successful load in nine-slice mode; the flag also
    // guards the cast.
    if (loadImageRenderer(m_imageRenderer, fileName, texType) && m_scale9Enabled)
        static_cast<KTScale9Sprite*>(m_imageRenderer)->setCapInsets(m_capInsets);
    // getContentSize() returns this copy, so a later setTextureRect, which works on the sprite
    // alone, does not alter the reported size.
    m_imageTextureSize = m_imageRenderer->getContentSize();
    fitImageRenderer(m_imageRenderer, m_imageRenderer->getContentSize(), true);
    reapplyAnchorPoint();
    updateFlippedX();
    updateFlippedY();
    applyColorAndOpacityToRenderer(m_imageRenderer);
}

void ImageView::setTextureRect(const KTRect& rect)
{
    if (!m_scale9Enabled)
        static_cast<KTSprite*>(m_imageRenderer)->setTextureRect(rect);
}

void ImageView::setScale9Enabled(bool able)
{
    if (able == m_scale9Enabled)
        return;
    m_scale9Enabled = able;
    // The node must be swapped before loadTexture runs, because the flag is already set and
    // loadTexture casts the renderer according to it. The fresh node has no image yet, hence the
    // reload from the stored name and source.
    m_imageRenderer = replaceImageRenderer(m_imageRenderer, able, kImageZOrder);
    loadTexture(m_textureFile.c_str(), m_imageTexType);
    applyIgnoreSizeForScale9(able, m_prevIgnoreSize);
    setCapInsets(m_capInsets);
}

void ImageView::setCapInsets(const KTRect& capInsets)
{
    m_capInsets = capInsets;
    if (m_scale9Enabled)
        static_cast<KTScale9Sprite*>(m_imageRenderer)->setCapInsets(capInsets);
}

void ImageView::onSizeChanged()
{
    Widget::onSizeChanged();
    fitImageRenderer(m_imageRenderer, m_imageRenderer->getContentSize(), true);
}

void ImageView::ignoreContentAdaptWithSize(bool ignore)
{
    ignoreContentAdaptWithSizeUnlessScale9(ignore, m_scale9Enabled, m_prevIgnoreSize);
}

void ImageView::setAnchorPoint(const KTPoint& anchor)
{
    // Until initialisation m_imageRenderer is null, so the base alone takes the anchor.
    if (!isInitialised())
        return Widget::setAnchorPoint(anchor);
    Widget::setAnchorPoint(anchor);
    m_imageRenderer->setAnchorPoint(anchor);
}

const KTSize& ImageView::getContentSize() const
{
    return m_imageTextureSize;
}

KTNode* ImageView::getVirtualRenderer()
{
    return m_imageRenderer;
}

std::string ImageView::getDescription() const
{
    return "ImageView";
}

void ImageView::updateTextureColor()
{
    applyColorToRenderer(m_imageRenderer);
}

void ImageView::updateTextureOpacity()
{
    applyOpacityToRenderer(m_imageRenderer);
}

void ImageView::updateTextureRGBA()
{
    applyColorAndOpacityToRenderer(m_imageRenderer);
}

void ImageView::updateFlippedX()
{
    // The mode is passed along because the renderer pointer is a plain KTNode and does not itself
    // tell which kind of sprite it holds.
    flipImageRenderer(m_imageRenderer, m_scale9Enabled, true, m_flippedX);
}

void ImageView::updateFlippedY()
{
    flipImageRenderer(m_imageRenderer, m_scale9Enabled, false, m_flippedY);
}

Widget* ImageView::createCloneInstance()
{
    return ImageView::create();
}

void ImageView::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<ImageView*>(widget);
    if (model == nullptr)
        return;
    // Copied first because setScale9Enabled hands this value to applyIgnoreSizeForScale9. The mode
    // then comes before the texture, so that the model's image is loaded into the right kind of
    // renderer.
    m_prevIgnoreSize = model->m_prevIgnoreSize;
    setScale9Enabled(model->m_scale9Enabled);
    loadTexture(model->m_textureFile.c_str(), model->m_imageTexType);
    setCapInsets(model->m_capInsets);
}

} // namespace kite::ui
