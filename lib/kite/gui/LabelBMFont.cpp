/*
 * Shows a string in a bitmap font through a child renderer that is replaced whenever a font file
 * is given. Text set before the first font is just stored, and loading the font replays it through
 * setText. A change of text, font or widget size refits the renderer, and anchor, colour and
 * opacity are passed on to it.
 */
#include "kite/gui/LabelBMFont.h"

#include "kite/core/label_nodes/KTLabelBMFont.h"
#include "kite/gui/ObjectFactory.h"

namespace kite::ui {

namespace {

kite::KTObject* createLabelBMFont()
{
    return LabelBMFont::create();
}

const kite::extension::ObjectFactory::TInfo s_labelBMFontType("LabelBMFont", &createLabelBMFont);

} // namespace

LabelBMFont* LabelBMFont::create()
{
    LabelBMFont* label = new LabelBMFont();
    return ktAutoreleasedIf(label, label->init());
}

void LabelBMFont::initRenderer()
{
    m_labelBMFontRenderer = KTLabelBMFont::create();
    KTNode::addChild(m_labelBMFontRenderer, -1, -1);
}

void LabelBMFont::setFntFile(const char* fileName)
{
    if (!isLoadableName(fileName))
        return;
    m_fntFileName = fileName;
    // The old renderer must go before initRenderer overwrites the pointer to it; in the other
    // order the new one would be removed and the old one would stay attached.
    KTNode::removeChild(m_labelBMFontRenderer, true);
    initRenderer();
    m_labelBMFontRenderer->initWithString("", fileName, kKTLabelAutomaticWidth, kKTTextAlignmentLeft, KTPointZero);
    reapplyAnchorPoint();
    fitImageRenderer(m_labelBMFontRenderer, m_labelBMFontRenderer->getContentSize(), true);
    // Raised before setText, which would otherwise stop after storing the string and leave the
    // first renderer blank.
    m_fntFileHasInit = true;
    setText(m_stringValue.c_str());
}

void LabelBMFont::setText(const char* value)
{
    if (value == nullptr)
        return;
    m_stringValue = value;
    if (!m_fntFileHasInit)
        return;
    m_labelBMFontRenderer->setString(value);
    fitImageRenderer(m_labelBMFontRenderer, m_labelBMFontRenderer->getContentSize(), true);
}

void LabelBMFont::onSizeChanged()
{
    Widget::onSizeChanged();
    fitImageRenderer(m_labelBMFontRenderer, m_labelBMFontRenderer->getContentSize(), true);
}

void LabelBMFont::setAnchorPoint(const KTPoint& anchor)
{
    if (!isInitialised())
        return Widget::setAnchorPoint(anchor);
    Widget::setAnchorPoint(anchor);
    m_labelBMFontRenderer->setAnchorPoint(anchor);
}

const KTSize& LabelBMFont::getContentSize() const
{
    if (!isInitialised())
        return Widget::getContentSize();
    return m_labelBMFontRenderer->getContentSize();
}

KTNode* LabelBMFont::getVirtualRenderer()
{
    return m_labelBMFontRenderer;
}

std::string LabelBMFont::getDescription() const
{
    return "LabelBMFont";
}

void LabelBMFont::updateTextureColor()
{
    applyColorToRenderer(m_labelBMFontRenderer);
}

void LabelBMFont::updateTextureOpacity()
{
    applyOpacityToRenderer(m_labelBMFontRenderer);
}

void LabelBMFont::updateTextureRGBA()
{
    applyColorAndOpacityToRenderer(m_labelBMFontRenderer);
}

Widget* LabelBMFont::createCloneInstance()
{
    return LabelBMFont::create();
}

void LabelBMFont::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<LabelBMFont*>(widget);
    if (model == nullptr)
        return;
    // A model without a font has an empty name, which setFntFile ignores; the clone then holds the
    // text until it gets a font itself.
    setFntFile(model->m_fntFileName.c_str());
    setText(model->m_stringValue.c_str());
}

} // namespace kite::ui
