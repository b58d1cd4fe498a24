/*
 * Holds one HSV value and keeps the node's own colour, a hue part and a saturation and brightness
 * part in step with it. Data flows both ways: setColor turns RGB into HSV and pushes it to the
 * parts without an event, while a touch on a part arrives through a bound handler that reads the
 * part back into m_hsv, sets the node colour and sends value changed. init creates the parts and
 * the bindings, so before it runs the part pointers are null and the updates skip them.
 */
#include "kite/gui/KTControlColourPicker.h"

#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/core/sprite_nodes/KTSpriteBatchNode.h"
#include "kite/core/sprite_nodes/KTSpriteFrameCache.h"
#include "kite/gui/KTControlHuePicker.h"
#include "kite/gui/KTControlSaturationBrightnessPicker.h"

namespace kite::extension {

namespace {

constexpr const char* kSpriteSheet = "extensions/KTControlColourPickerSpriteSheet.plist";
constexpr const char* kSpriteSheetImage = "extensions/KTControlColourPickerSpriteSheet.png";
constexpr unsigned int kBatchCapacity = 29;
/// Where the parts sit from the background's lower-left corner.
constexpr float kHuePickerOffset = 8;
constexpr float kColourPickerOffset = 28;

void leaveParent(KTNode* node)
{
    if (node != nullptr)
        node->removeFromParentAndCleanup(true);
}

} // namespace

KTControlColourPicker* KTControlColourPicker::create()
{
    auto* picker = new KTControlColourPicker();
    return ktAutoreleasedIf(picker, picker->init());
}

// Detaches all three nodes first and gives up the held references last, so a node cannot be freed
// by its removal while it is still in use here.
KTControlColourPicker::~KTControlColourPicker()
{
    leaveParent(m_pBackground);
    leaveParent(m_pHuePicker);
    leaveParent(m_pColourPicker);
    for (KTNode* held : {static_cast<KTNode*>(m_pBackground), static_cast<KTNode*>(m_pHuePicker),
                         static_cast<KTNode*>(m_pColourPicker)}) {
        if (held != nullptr)
            held->release();
    }
}

bool KTControlColourPicker::init()
{
    if (!KTControl::init())
        return false;
    setTouchMode(kKTTouchesOneByOne);
    setTouchEnabled(true);
    // The picker and its two parts overlap: a touch one of them refuses
    // goes on to the others.
    setTouchSwallowEnabled(false);
    // The frames have to be in the cache before the sprites below, and those inside the two parts,
    // are requested by frame name.
    KTSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kSpriteSheet);
    KTSpriteBatchNode* sheet = KTSpriteBatchNode::create(kSpriteSheetImage, kBatchCapacity);
    if (sheet != nullptr)
        addChild(sheet);
    m_hsv = HSV{0, 0, 0};
    // Without the batch sheet the background hangs directly on this node, so init carries on.
    KTNode* backgroundTarget = sheet != nullptr ? static_cast<KTNode*>(sheet) : this;
    setBackground(KTControlUtils::addFrameSpriteToTarget("menuColourPanelBackground.png", backgroundTarget,
                                                         KTPoint(0, 0), KTPoint(0.5f, 0.5f)));
    KTPoint corner;
    if (m_pBackground != nullptr) {
        const KTSize size = m_pBackground->getContentSize();
        // The background is anchored at its middle, so half its size is taken off to reach the
        // lower-left corner. A 200 by 200 picture at (0, 0) gives (-100, -100), which puts the hue
        // part at (-92, -92) and the square at (-72, -72).
        corner = m_pBackground->getPosition() - KTPoint(size.width / 2, size.height / 2);
    }
    auto* huePicker = new KTControlHuePicker();
    // Each part is its own target: its sprites become its own children, and it is added to this
    // node further down.
    huePicker->initWithTargetAndPos(huePicker, corner + KTPoint(kHuePickerOffset, kHuePickerOffset));
    auto* colourPicker = new KTControlSaturationBrightnessPicker();
    colourPicker->initWithTargetAndPos(colourPicker, corner + KTPoint(kColourPickerOffset, kColourPickerOffset));
    // Stored directly, not through the setters: the reference that came with new is the one the
    // destructor releases.
    m_pHuePicker = huePicker;
    m_pColourPicker = colourPicker;
    huePicker->addTargetWithActionForControlEvents(
        this, kt_cctrl_selector(KTControlColourPicker::hueSliderValueChanged), KTControlEventValueChanged);
    colourPicker->addTargetWithActionForControlEvents(
        this, kt_cctrl_selector(KTControlColourPicker::colourSliderValueChanged), KTControlEventValueChanged);
    // Brings both draggers to the starting HSV of 0, 0, 0. The bindings already exist, but these
    // updates send no event, so no handler runs.
    updateHueAndControlPicker();
    addChild(huePicker);
    addChild(colourPicker);
    if (m_pBackground != nullptr)
        setContentSize(m_pBackground->getContentSize());
    return true;
}

// Swaps the held reference only. Adding a part as a child and binding its value-changed event
// happen in init.
void KTControlColourPicker::setColourPicker(KTControlSaturationBrightnessPicker* picker)
{
    ktAssignRetained(m_pColourPicker, picker);
}

void KTControlColourPicker::setHuePicker(KTControlHuePicker* picker)
{
    ktAssignRetained(m_pHuePicker, picker);
}

void KTControlColourPicker::setBackground(KTSprite* sprite)
{
    ktAssignRetained(m_pBackground, sprite);
}

void KTControlColourPicker::setColor(const ktColor3B& color)
{
    KTControl::setColor(color);
    RGBA rgba;
    // Dividing by 255.0 scales a byte to 0..1 in floating point: 51 becomes 0.2, and 255 becomes
    // 1.
    rgba.r = color.r / 255.0;
    rgba.g = color.g / 255.0;
    rgba.b = color.b / 255.0;
    rgba.a = 1.0;
    m_hsv = KTControlUtils::HSVfromRGB(rgba);
    updateHueAndControlPicker();
}

void KTControlColourPicker::setEnabled(bool enabled)
{
    KTControl::setEnabled(enabled);
    if (m_pHuePicker != nullptr)
        m_pHuePicker->setEnabled(enabled);
    if (m_pColourPicker != nullptr)
        m_pColourPicker->setEnabled(enabled);
}

// Passes the hue to the ring and tints the square, but leaves the square's dragger alone, because
// a change of hue moves neither saturation nor brightness.
void KTControlColourPicker::updateControlPicker()
{
    if (m_pHuePicker != nullptr)
        m_pHuePicker->setHue(static_cast<float>(m_hsv.h));
    if (m_pColourPicker != nullptr)
        m_pColourPicker->updateWithHSV(m_hsv);
}

void KTControlColourPicker::updateHueAndControlPicker()
{
    updateControlPicker();
    if (m_pColourPicker != nullptr)
        m_pColourPicker->updateDraggerWithHSV(m_hsv);
}

// Calling setHue on the sender again through updateControlPicker cannot loop, since setHue sends
// nothing. Listeners are notified before the square gets its new tint.
void KTControlColourPicker::hueSliderValueChanged(KTObject* sender, KTControlEvent)
{
    m_hsv.h = static_cast<KTControlHuePicker*>(sender)->getHue();
    // Uses the base setColor because the override would rebuild m_hsv from rounded bytes. For
    // black or grey that would lose the hue: at brightness 0 every hue gives the same RGB.
    KTControl::setColor(KTControlUtils::colorBytes(KTControlUtils::RGBfromHSV(m_hsv)));
    sendActionsForControlEvents(KTControlEventValueChanged);
    updateControlPicker();
}

// Takes both values from the square and keeps the stored hue. No part needs refreshing, as the
// square has already moved its dragger and its tint depends on hue alone.
void KTControlColourPicker::colourSliderValueChanged(KTObject* sender, KTControlEvent)
{
    auto* picker = static_cast<KTControlSaturationBrightnessPicker*>(sender);
    m_hsv.s = picker->getSaturation();
    m_hsv.v = picker->getBrightness();
    KTControl::setColor(KTControlUtils::colorBytes(KTControlUtils::RGBfromHSV(m_hsv)));
    sendActionsForControlEvents(KTControlEventValueChanged);
}

bool KTControlColourPicker::ktTouchBegan(KTTouch*, KTEvent*)
{
    return false;
}

} // namespace kite::extension
