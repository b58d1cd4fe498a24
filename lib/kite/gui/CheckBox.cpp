/*
 * Keeps five sprites in an array indexed by image kind and shows the widget's state through which
 * of them are visible. The texture loaders all end in loadImage, which also remembers what was
 * loaded so that a clone can repeat it. The press-state callbacks switch the box sprites, while
 * setSelectedState switches the normal cross. A touch release over the box flips the selection and
 * then tells the listener. The sprites must exist before a state changes, so setAnchorPoint and
 * getContentSize test isInitialised() first.
 */
#include "kite/gui/CheckBox.h"

#include "kite/core/director/KTTouch.h"
#include "kite/core/objects/KTObjectHold.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/gui/ObjectFactory.h"

namespace kite::ui {

namespace {

kite::KTObject* createCheckBox()
{
    return CheckBox::create();
}

const kite::extension::ObjectFactory::TInfo s_checkBoxType("CheckBox", &createCheckBox);

} // namespace

CheckBox* CheckBox::create()
{
    CheckBox* box = new CheckBox();
    return ktAutoreleasedIf(box, box->init());
}

bool CheckBox::init()
{
    // The base init has to come first: the next step dereferences the cross sprite, which exists
    // only once initRenderer has run.
    if (!Widget::init())
        return false;
    // m_isSelected starts out true, so this call gets past the equality test in setSelectedState
    // and really hides the cross. With a default of false it would return early and leave the
    // cross as it was created.
    setSelectedState(false);
    setTouchEnabled(true);
    return true;
}

template <typename F> void CheckBox::forEachImage(F f)
{
    for (KTSprite* image : m_images)
        f(image);
}

void CheckBox::initRenderer()
{
    // The loop variable refers to the array slot itself, so the assignment fills m_images; a plain
    // pointer copy would leave the slots null.
    for (KTSprite*& image : m_images) {
        image = KTSprite::create();
        KTNode::addChild(image, -1, -1);
    }
}

void CheckBox::loadTextures(const char* backGround, const char* backGroundSelected, const char* cross,
                            const char* backGroundDisabled, const char* frontCrossDisabled,
                            TextureSourceType texType)
{
    loadTextureBackGround(backGround, texType);
    loadTextureBackGroundSelected(backGroundSelected, texType);
    loadTextureFrontCross(cross, texType);
    loadTextureBackGroundDisabled(backGroundDisabled, texType);
    loadTextureFrontCrossDisabled(frontCrossDisabled, texType);
}

void CheckBox::loadTextureBackGround(const char* name, TextureSourceType texType)
{
    loadImage(kBox, name, texType);
}

void CheckBox::loadTextureBackGroundSelected(const char* name, TextureSourceType texType)
{
    loadImage(kBoxSelected, name, texType);
}

void CheckBox::loadTextureFrontCross(const char* name, TextureSourceType texType)
{
    loadImage(kCross, name, texType);
}

void CheckBox::loadTextureBackGroundDisabled(const char* name, TextureSourceType texType)
{
    loadImage(kBoxDisabled, name, texType);
}

void CheckBox::loadTextureFrontCrossDisabled(const char* name, TextureSourceType texType)
{
    loadImage(kCrossDisabled, name, texType);
}

void CheckBox::loadImage(Image image, const char* name, TextureSourceType texType)
{
    if (!isLoadableName(name))
        return;
    // Name and source are kept per image for copySpecialProperties. The steps after the load bring
    // the sprite back in line with the widget's current size, anchor, flip and tint.
    m_files[image] = name;
    m_texTypes[image] = texType;
    loadImageRenderer(m_images[image], name, texType);
    fitImage(image);
    reapplyAnchorPoint();
    updateFlippedX();
    updateFlippedY();
    applyColorAndOpacityToRenderer(m_images[image]);
}

void CheckBox::fitImage(Image image)
{
    // Only the normal box passes true, in line with getContentSize() and getVirtualRenderer(),
    // which also let that sprite stand for the widget.
    fitImageRenderer(m_images[image], m_images[image]->getContentSize(), image == kBox);
}

void CheckBox::onSizeChanged()
{
    Widget::onSizeChanged();
    for (int image = 0; image < kImageCount; ++image)
        fitImage(Image(image));
}

void CheckBox::setSelectedState(bool selected)
{
    if (selected == m_isSelected)
        return;
    m_isSelected = selected;
    m_images[kCross]->setVisible(selected);
}

void CheckBox::addEventListenerCheckBox(KTObject* target, SEL_SelectedStateEvent selector)
{
    m_selectedStateEventListener = target;
    m_selectedStateEventSelector = selector;
}

void CheckBox::selectedEvent(CheckBoxEventType type)
{
    // A null target or a null selector drops the event silently. As the target is not retained,
    // its owner must replace this listener before the target is destroyed.
    if (m_selectedStateEventListener != nullptr && m_selectedStateEventSelector != nullptr)
        (m_selectedStateEventListener->*m_selectedStateEventSelector)(this, type);
}

void CheckBox::onTouchEnded(KTTouch* touch, KTEvent*)
{
    // The listener may drop the last outside reference to this box. The hold keeps it alive to the
    // end of the function, which still uses its members after the event.
    KTObjectHold hold(this);
    m_touchEndPos = touch->getLocation();
    if (m_focus) {
        releaseUpEvent();
        // The new state is stored before the event goes out, so a listener that calls
        // getSelectedState() reads the new value. An unselected box gives select = true, shows its
        // cross and sends CHECKBOX_STATE_EVENT_SELECTED.
        const bool select = !m_isSelected;
        setSelectedState(select);
        selectedEvent(select ? CHECKBOX_STATE_EVENT_SELECTED : CHECKBOX_STATE_EVENT_UNSELECTED);
    }
    setFocused(false);
    // The parent is looked up after the callbacks, so a listener that detached or moved the box
    // does not leave a stale pointer here.
    if (Widget* parent = getWidgetParent())
        parent->checkChildInfo(2, this, m_touchEndPos);
}

void CheckBox::setAnchorPoint(const KTPoint& anchor)
{
    // Before initialisation the image slots are still null, so only the base may handle the
    // anchor.
    if (!isInitialised())
        return Widget::setAnchorPoint(anchor);
    Widget::setAnchorPoint(anchor);
    forEachImage([&anchor](KTSprite* image) { image->setAnchorPoint(anchor); });
}

const KTSize& CheckBox::getContentSize() const
{
    if (!isInitialised())
        return Widget::getContentSize();
    return m_images[kBox]->getContentSize();
}

KTNode* CheckBox::getVirtualRenderer()
{
    return m_images[kBox];
}

std::string CheckBox::getDescription() const
{
    return "CheckBox";
}

void CheckBox::onPressStateChangedToNormal()
{
    m_images[kBox]->setVisible(true);
    m_images[kBoxSelected]->setVisible(false);
    m_images[kBoxDisabled]->setVisible(false);
    m_images[kCrossDisabled]->setVisible(false);
    // The disabled state hides the cross without touching the selection, so its visibility is
    // restored from m_isSelected.
    m_images[kCross]->setVisible(m_isSelected);
}

void CheckBox::onPressStateChangedToPressed()
{
    // The normal cross is deliberately not in this list: it keeps its visibility while the box is
    // pressed.
    m_images[kBox]->setVisible(false);
    m_images[kBoxSelected]->setVisible(true);
    m_images[kBoxDisabled]->setVisible(false);
    m_images[kCrossDisabled]->setVisible(false);
}

void CheckBox::onPressStateChangedToDisabled()
{
    m_images[kBox]->setVisible(false);
    m_images[kBoxSelected]->setVisible(false);
    m_images[kBoxDisabled]->setVisible(true);
    m_images[kCross]->setVisible(false);
    // A selected box swaps its normal cross for the disabled one; an unselected box has neither
    // turned on here.
    if (m_isSelected)
        m_images[kCrossDisabled]->setVisible(true);
}

void CheckBox::updateTextureColor()
{
    forEachImage([this](KTSprite* image) { applyColorToRenderer(image); });
}

void CheckBox::updateTextureOpacity()
{
    forEachImage([this](KTSprite* image) { applyOpacityToRenderer(image); });
}

void CheckBox::updateTextureRGBA()
{
    forEachImage([this](KTSprite* image) { applyColorAndOpacityToRenderer(image); });
}

void CheckBox::updateFlippedX()
{
    forEachImage([this](KTSprite* image) { image->setFlipX(m_flippedX); });
}

void CheckBox::updateFlippedY()
{
    forEachImage([this](KTSprite* image) { image->setFlipY(m_flippedY); });
}

Widget* CheckBox::createCloneInstance()
{
    return CheckBox::create();
}

void CheckBox::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<CheckBox*>(widget);
    if (model == nullptr)
        return;
    // Repeats the model's recorded loads on this box; a slot whose name is not loadable is skipped
    // by loadImage.
    for (int image = 0; image < kImageCount; ++image)
        loadImage(Image(image), model->m_files[image].c_str(), model->m_texTypes[image]);
    setSelectedState(model->getSelectedState());
}

} // namespace kite::ui
