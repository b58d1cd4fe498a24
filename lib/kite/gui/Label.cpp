/*
 * Shows text through a KTLabelTTF child that does the drawing, while the widget keeps the size,
 * the press state and the values last given. Setters that affect the text's extent pass the value
 * to the renderer and then refit it in labelScaleChangedWithSize. That step either sizes the
 * widget to the text or scales the text to the widget, and leaves the result in m_normalScale,
 * from which the press handlers work.
 */
#include "kite/gui/Label.h"

#include "kite/core/label_nodes/KTLabelTTF.h"
#include "kite/gui/ObjectFactory.h"

#include <cstring>

namespace kite::ui {

namespace {

kite::KTObject* createLabel()
{
    return Label::create();
}

// Built during static initialisation, pairing the type name with its creator for the object
// factory.
const kite::extension::ObjectFactory::TInfo s_labelType("Label", &createLabel);

} // namespace

Label* Label::create()
{
    Label* label = new Label();
    return ktAutoreleasedIf(label, label->init());
}

void Label::initRenderer()
{
    m_labelRenderer = KTLabelTTF::create();
    // Names the KTNode version so that the renderer is attached as a plain node, not through a
    // widget-level addChild.
    KTNode::addChild(m_labelRenderer, -1, -1);
}

void Label::setText(const std::string& text)
{
    m_labelRenderer->setString(text.c_str());
    labelScaleChangedWithSize();
}

const char* Label::getStringValue()
{
    return m_labelRenderer->getString();
}

int Label::getStringLength()
{
    return static_cast<int>(std::strlen(m_labelRenderer->getString()));
}

void Label::setFontSize(int size)
{
    m_fontSize = size;
    m_labelRenderer->setFontSize(float(size));
    labelScaleChangedWithSize();
}

void Label::setFontName(const std::string& name)
{
    m_fontName = name;
    m_labelRenderer->setFontName(name.c_str());
    labelScaleChangedWithSize();
}

void Label::setTextAreaSize(const KTSize& size)
{
    m_textAreaSize = size;
    m_labelRenderer->setDimensions(size);
    labelScaleChangedWithSize();
}

const KTSize& Label::getTextAreaSize() const
{
    return m_labelRenderer->getDimensions();
}

void Label::setTextHorizontalAlignment(KTTextAlignment alignment)
{
    m_labelRenderer->setHorizontalAlignment(alignment);
    labelScaleChangedWithSize();
}

KTTextAlignment Label::getTextHorizontalAlignment() const
{
    return m_labelRenderer->getHorizontalAlignment();
}

void Label::setTextVerticalAlignment(KTVerticalTextAlignment alignment)
{
    m_labelRenderer->setVerticalAlignment(alignment);
    labelScaleChangedWithSize();
}

KTVerticalTextAlignment Label::getTextVerticalAlignment() const
{
    return m_labelRenderer->getVerticalAlignment();
}

// One side other than zero is enough: (200, 0) counts as a given area.
bool Label::hasTextArea() const
{
    return !m_textAreaSize.equals(KTSizeZero);
}

void Label::labelScaleChangedWithSize()
{
    if (m_ignoreSize) {
        m_labelRenderer->setDimensions(m_textAreaSize);
        m_labelRenderer->setScale(1.0f);
        // Assigned directly, so this step does not itself call onSizeChanged, which would lead
        // back here.
        m_size = m_labelRenderer->getContentSize();
        m_normalScale = KTPoint(1, 1);
        return;
    }
    // A text area given by the caller stays the renderer's box; the widget size only scales it.
    m_labelRenderer->setDimensions(hasTextArea() ? m_textAreaSize : m_size);
    const KTSize text = m_labelRenderer->getContentSize();
    // An empty text can measure zero, and the fit below divides by both sides.
    if (text.width <= 0 || text.height <= 0) {
        m_labelRenderer->setScale(1.0f);
        return;
    }
    // The axes are fitted separately, so the text may be stretched: a 200 x 60 widget over text
    // measuring 100 x 20 gives scales 2 and 3.
    m_normalScale = KTPoint(m_size.width / text.width, m_size.height / text.height);
    m_labelRenderer->setScaleX(m_normalScale.x);
    m_labelRenderer->setScaleY(m_normalScale.y);
}

void Label::onSizeChanged()
{
    Widget::onSizeChanged();
    labelScaleChangedWithSize();
}

void Label::onPressStateChangedToNormal()
{
    if (!m_touchScaleChangeEnabled)
        return;
    m_labelRenderer->setScaleX(m_normalScale.x);
    m_labelRenderer->setScaleY(m_normalScale.y);
}

void Label::onPressStateChangedToPressed()
{
    if (!m_touchScaleChangeEnabled)
        return;
    // The offset is added, not multiplied, so its effect depends on the fit: 1 becomes 1.5, half
    // as large again, while 2 becomes 2.5, a quarter more.
    m_labelRenderer->setScaleX(m_normalScale.x + m_onSelectedScaleOffset);
    m_labelRenderer->setScaleY(m_normalScale.y + m_onSelectedScaleOffset);
}

void Label::setAnchorPoint(const KTPoint& anchor)
{
    // The renderer pointer is null until initRenderer has run, so an early call must stop at the
    // base class.
    if (!isInitialised())
        return Widget::setAnchorPoint(anchor);
    Widget::setAnchorPoint(anchor);
    m_labelRenderer->setAnchorPoint(anchor);
}

const KTSize& Label::getContentSize() const
{
    // The same guard as in setAnchorPoint: until initialisation is done, the base class's size is
    // the answer.
    if (!isInitialised())
        return Widget::getContentSize();
    return m_labelRenderer->getContentSize();
}

KTNode* Label::getVirtualRenderer()
{
    return m_labelRenderer;
}

std::string Label::getDescription() const
{
    return "Label";
}

// The renderer is a node of its own, so the widget's colour has to be handed on to it, as do
// opacity and flipping below.
void Label::updateTextureColor()
{
    applyColorToRenderer(m_labelRenderer);
}

void Label::updateTextureOpacity()
{
    applyOpacityToRenderer(m_labelRenderer);
}

void Label::updateTextureRGBA()
{
    applyColorAndOpacityToRenderer(m_labelRenderer);
}

void Label::updateFlippedX()
{
    m_labelRenderer->setFlipX(m_flippedX);
}

void Label::updateFlippedY()
{
    m_labelRenderer->setFlipY(m_flippedY);
}

Widget* Label::createCloneInstance()
{
    return Label::create();
}

void Label::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<Label*>(widget);
    if (model == nullptr)
        return;
    setFontName(model->m_fontName);
    // Read from the renderer because m_fontSize can differ from the size drawn when none was set.
    // The cast drops any fraction.
    setFontSize(static_cast<int>(model->m_labelRenderer->getFontSize()));
    setText(model->getStringValue());
    setTouchScaleChangeEnabled(model->m_touchScaleChangeEnabled);
    setTextHorizontalAlignment(model->getTextHorizontalAlignment());
    setTextVerticalAlignment(model->getTextVerticalAlignment());
    // Each setter here that changes the text's layout refits, so this last call leaves a fit based
    // on all the copied values.
    setTextAreaSize(model->m_textAreaSize);
}

} // namespace kite::ui
