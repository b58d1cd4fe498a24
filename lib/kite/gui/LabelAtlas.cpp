/*
 * Shows text drawn from a character map image by a UIKTLabelAtlas child, and fits that child to
 * the widget. Changes to the text, the map or the widget size end in the same fitImageRenderer
 * call. The arguments of setProperty are also kept in fields, so that a clone can be set up by
 * replaying them.
 */
#include "kite/gui/LabelAtlas.h"

#include "kite/gui/ObjectFactory.h"
#include "kite/gui/UIKTLabelAtlas.h"

namespace kite::ui {

namespace {

kite::KTObject* createLabelAtlas()
{
    return LabelAtlas::create();
}

const kite::extension::ObjectFactory::TInfo s_labelAtlasType("LabelAtlas", &createLabelAtlas);

} // namespace

LabelAtlas* LabelAtlas::create()
{
    LabelAtlas* label = new LabelAtlas();
    return ktAutoreleasedIf(label, label->init());
}

void LabelAtlas::initRenderer()
{
    m_labelAtlasRenderer = UIKTLabelAtlas::create();
    KTNode::addChild(m_labelAtlasRenderer, -1, -1);
}

// Sets up the existing renderer again instead of replacing the child. The anchor is reapplied and
// the fit redone afterwards, as both concern the renderer just initialised.
void LabelAtlas::setProperty(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startCharMap)
{
    m_stringValue = stringValue;
    m_charMapFileName = charMapFile;
    m_itemWidth = itemWidth;
    m_itemHeight = itemHeight;
    m_startCharMap = startCharMap;
    // The first byte alone counts, so "0" gives 48, and an empty string gives 0. Going through
    // unsigned char keeps bytes above 127 positive where char is signed: 0xE9 becomes 233, not a
    // huge unsigned number.
    const unsigned int startChar = startCharMap.empty() ? 0 : static_cast<unsigned char>(startCharMap[0]);
    m_labelAtlasRenderer->initWithString(stringValue.c_str(), charMapFile.c_str(), unsigned(itemWidth),
                                         unsigned(itemHeight), startChar);
    reapplyAnchorPoint();
    fitImageRenderer(m_labelAtlasRenderer, m_labelAtlasRenderer->getContentSize(), true);
}

void LabelAtlas::setStringValue(const std::string& value)
{
    // Kept in step with the renderer because cloning reads this field, not the renderer's string.
    m_stringValue = value;
    m_labelAtlasRenderer->setString(value.c_str());
    fitImageRenderer(m_labelAtlasRenderer, m_labelAtlasRenderer->getContentSize(), true);
}

const char* LabelAtlas::getStringValue()
{
    return m_labelAtlasRenderer->getString();
}

void LabelAtlas::onSizeChanged()
{
    Widget::onSizeChanged();
    fitImageRenderer(m_labelAtlasRenderer, m_labelAtlasRenderer->getContentSize(), true);
}

void LabelAtlas::setAnchorPoint(const KTPoint& anchor)
{
    // Until initialisation is done there may be no renderer to pass the anchor to.
    if (!isInitialised())
        return Widget::setAnchorPoint(anchor);
    Widget::setAnchorPoint(anchor);
    m_labelAtlasRenderer->setAnchorPoint(anchor);
}

const KTSize& LabelAtlas::getContentSize() const
{
    if (!isInitialised())
        return Widget::getContentSize();
    return m_labelAtlasRenderer->getContentSize();
}

KTNode* LabelAtlas::getVirtualRenderer()
{
    return m_labelAtlasRenderer;
}

std::string LabelAtlas::getDescription() const
{
    return "LabelAtlas";
}

void LabelAtlas::updateTextureColor()
{
    applyColorToRenderer(m_labelAtlasRenderer);
}

void LabelAtlas::updateTextureOpacity()
{
    applyOpacityToRenderer(m_labelAtlasRenderer);
}

void LabelAtlas::updateTextureRGBA()
{
    applyColorAndOpacityToRenderer(m_labelAtlasRenderer);
}

Widget* LabelAtlas::createCloneInstance()
{
    return LabelAtlas::create();
}

void LabelAtlas::copySpecialProperties(Widget* widget)
{
    // A model of another type fails the cast and nothing is copied. Otherwise one setProperty call
    // carries over text, map and item size and refits to this widget.
    if (auto* model = dynamic_cast<LabelAtlas*>(widget))
        setProperty(model->m_stringValue, model->m_charMapFileName, model->m_itemWidth, model->m_itemHeight,
                    model->m_startCharMap);
}

} // namespace kite::ui
