/*
 * Builds a button from four tables, for titles, title colours, title labels and backgrounds, keyed
 * by control state. Labels and backgrounds set per state are all children at once, hidden until
 * needsLayout picks those of the current state, or the normal state's in their place, and shows
 * them. The per-state setters store an entry and lay out when it belongs to the current state;
 * they need the tables that the initialiser makes. Touch handling changes the highlight first and
 * then sends the event through the base class, so handlers meet the button in its new look.
 */
#include "kite/gui/KTControlButton.h"

#include "kite/core/actions/KTScaleTo.h"
#include "kite/core/label_nodes/KTLabelBMFont.h"
#include "kite/core/label_nodes/KTLabelProtocol.h"
#include "kite/core/label_nodes/KTLabelTTF.h"
#include "kite/core/objects/KTDictElement.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTObjectHold.h"
#include "kite/core/objects/KTString.h"
#include "kite/gui/KTColor3bObject.h"
#include "kite/gui/KTControlUtils.h"
#include "kite/gui/KTScale9Sprite.h"

namespace kite::extension {

namespace {

/// The tag of the zoom action, so a new press stops the previous zoom.
constexpr int kZoomActionTag = 0x4B544231;
constexpr float kZoomDuration = 0.05f;
constexpr float kZoomScale = 1.1f;

// Shared by the factories: creates a button, runs the given initialiser on it and hands its result
// to ktAutoreleasedIf, so failure is treated alike in each.
template <typename Init> KTControlButton* made(Init init)
{
    auto* button = new KTControlButton();
    return ktAutoreleasedIf(button, init(button));
}

intptr_t keyOf(KTControlState state)
{
    return static_cast<intptr_t>(state);
}

KTPoint centreOf(const KTSize& size)
{
    return KTPoint(size.width / 2, size.height / 2);
}

/// A node the button would hold in a cycle: the button or an ancestor.
bool holdsButton(KTNode* node, KTNode* button)
{
    for (KTNode* n = button; n != nullptr; n = n->getParent()) {
        if (n == node)
            return true;
    }
    return false;
}

} // namespace

// ---- Factories and initialisers ---------------------------------------------

KTControlButton* KTControlButton::create()
{
    return made([](KTControlButton* b) { return b->init(); });
}

KTControlButton* KTControlButton::create(KTNode* label, KTScale9Sprite* backgroundSprite)
{
    return made([&](KTControlButton* b) { return b->initWithLabelAndBackground(label, backgroundSprite); });
}

KTControlButton* KTControlButton::create(std::string title, const char* fontName, float fontSize)
{
    return made([&](KTControlButton* b) { return b->initWithTitleFontNameAndSize(title, fontName, fontSize); });
}

KTControlButton* KTControlButton::create(KTScale9Sprite* sprite)
{
    return made([&](KTControlButton* b) { return b->initWithBackground(sprite); });
}

KTControlButton::KTControlButton() = default;

KTControlButton::~KTControlButton()
{
    for (KTObject* held : {static_cast<KTObject*>(m_pCurrentTitle), static_cast<KTObject*>(m_pTitleLabel),
                           static_cast<KTObject*>(m_pBackgroundSprite),
                           static_cast<KTObject*>(m_pTitleDispatchTable),
                           static_cast<KTObject*>(m_pTitleColorDispatchTable),
                           static_cast<KTObject*>(m_pTitleLabelDispatchTable),
                           static_cast<KTObject*>(m_pBackgroundSpriteDispatchTable)}) {
        if (held != nullptr)
            held->release();
    }
}

bool KTControlButton::init()
{
    return initWithLabelAndBackground(KTLabelTTF::create("", "Helvetica", 12), KTScale9Sprite::create());
}

bool KTControlButton::initWithLabelAndBackground(KTNode* node, KTScale9Sprite* backgroundSprite)
{
    auto* label = dynamic_cast<KTLabelProtocol*>(node);
    // A null node fails the cast just as a node without text does, so both are turned away before
    // the base is initialised.
    if (label == nullptr || !KTControl::init())
        return false;
    m_bParentInited = true;
    // The tables must exist before the per-state setters below run, since those return without
    // storing when their table is null.
    setTitleTable(KTDictionary::create());
    setTitleColorTable(KTDictionary::create());
    setTitleLabelTable(KTDictionary::create());
    setBackgroundSpriteTable(KTDictionary::create());
    setTouchMode(kKTTouchesOneByOne);
    setTouchEnabled(true);
    m_bPushed = false;
    ktAssignRetained<KTString>(m_pCurrentTitle, nullptr);
    m_bAdjustBackgroundImage = true;
    needsLayout();
    setPreferredSize(KTSize(0, 0));
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(KTPoint(0.5f, 0.5f));
    setTitleLabel(node);
    setBackgroundSprite(backgroundSprite);
    setColor(ktColor3B{255, 255, 255});
    setOpacity(255);
    setOpacityModifyRGB(true);
    setTitleForState(KTString::create(label->getString() != nullptr ? label->getString() : ""),
                     KTControlStateNormal);
    // The colour is read before the label enters its table. Once there, a layout paints the label
    // in the colour stored for the state, white if none, and the label's own colour would be lost.
    setTitleColorForState(node->getColor(), KTControlStateNormal);
    setTitleLabelForState(node, KTControlStateNormal);
    if (backgroundSprite != nullptr)
        setBackgroundSpriteForState(backgroundSprite, KTControlStateNormal);
    setLabelAnchorPoint(KTPoint(0.5f, 0.5f));
    needsLayout();
    return true;
}

bool KTControlButton::initWithTitleFontNameAndSize(std::string title, const char* fontName, float fontSize)
{
    return initWithLabelAndBackground(KTLabelTTF::create(title.c_str(), fontName, fontSize),
                                      KTScale9Sprite::create());
}

bool KTControlButton::initWithBackground(KTScale9Sprite* sprite)
{
    return initWithLabelAndBackground(KTLabelTTF::create("", "Arial", 30), sprite);
}

// ---- Plain setters -----------------------------------------------------------

void KTControlButton::setTitleLabel(KTNode* label)
{
    ktAssignRetained(m_pTitleLabel, label);
}

void KTControlButton::setBackgroundSprite(KTScale9Sprite* sprite)
{
    ktAssignRetained(m_pBackgroundSprite, sprite);
}

void KTControlButton::setTitleTable(KTDictionary* table)
{
    ktAssignRetained(m_pTitleDispatchTable, table);
}

void KTControlButton::setTitleColorTable(KTDictionary* table)
{
    ktAssignRetained(m_pTitleColorDispatchTable, table);
}

void KTControlButton::setTitleLabelTable(KTDictionary* table)
{
    ktAssignRetained(m_pTitleLabelDispatchTable, table);
}

void KTControlButton::setBackgroundSpriteTable(KTDictionary* table)
{
    ktAssignRetained(m_pBackgroundSpriteDispatchTable, table);
}

// ---- Settings that lay out ---------------------------------------------------

void KTControlButton::setPreferredSize(const KTSize& size)
{
    // Both sides must be zero to adjust to the title: (0, 40) still counts as a preferred size,
    // and needsLayout fills the zero width from the title.
    if (size.width == 0 && size.height == 0) {
        m_bAdjustBackgroundImage = true;
    } else {
        m_bAdjustBackgroundImage = false;
        KTDICT_FOREACH(m_pBackgroundSpriteDispatchTable, element)
        {
            static_cast<KTScale9Sprite*>(element->getObject())->setPreferredSize(size);
        }
    }
    // Kept for backgrounds added later, to which setBackgroundSpriteForState gives the same size.
    m_tPreferredSize = size;
    needsLayout();
}

void KTControlButton::setAdjustBackgroundImage(bool adjust)
{
    m_bAdjustBackgroundImage = adjust;
    needsLayout();
}

void KTControlButton::setLabelAnchorPoint(const KTPoint& point)
{
    m_tLabelAnchorPoint = point;
    if (m_pTitleLabel != nullptr)
        m_pTitleLabel->setAnchorPoint(point);
}

void KTControlButton::setMargins(int marginH, int marginV)
{
    m_nMarginV = marginV;
    m_nMarginH = marginH;
    needsLayout();
}

void KTControlButton::setEnabled(bool enabled)
{
    KTControl::setEnabled(enabled);
    needsLayout();
}

void KTControlButton::setSelected(bool enabled)
{
    KTControl::setSelected(enabled);
    needsLayout();
}

void KTControlButton::setHighlighted(bool enabled)
{
    // The zoom may hold the button's last reference: stopping it must not
    // free the button before the method ends.
    const KTObjectHold hold(this);
    // Set before the base call, which lays out through the virtual needsLayout and must find the
    // new state.
    m_eState = enabled ? KTControlStateHighlighted : KTControlStateNormal;
    KTControl::setHighlighted(enabled);
    stopActionByTag(kZoomActionTag);
    needsLayout();
    if (m_bZoomOnTouchDown) {
        // Read after the base call, so isHighlighted gives the new flag. Both scales are absolute:
        // a scale set on the button from outside gives way to them.
        const float scale = isHighlighted() && isEnabled() && !isSelected() ? kZoomScale : 1.0f;
        KTAction* zoom = KTScaleTo::create(kZoomDuration, scale);
        zoom->setTag(kZoomActionTag);
        runAction(zoom);
    }
}

void KTControlButton::setColor(const ktColor3B& color)
{
    KTControl::setColor(color);
    // Backgrounds of hidden states are coloured too, so a change of state does not bring back an
    // old tint.
    KTDICT_FOREACH(m_pBackgroundSpriteDispatchTable, element)
    {
        static_cast<KTScale9Sprite*>(element->getObject())->setColor(color);
    }
}

void KTControlButton::setOpacity(GLubyte opacity)
{
    KTControl::setOpacity(opacity);
    KTDICT_FOREACH(m_pBackgroundSpriteDispatchTable, element)
    {
        static_cast<KTScale9Sprite*>(element->getObject())->setOpacity(opacity);
    }
}

// ---- Per-state entries -------------------------------------------------------

KTObject* KTControlButton::entryForState(KTDictionary* table, KTControlState state)
{
    if (table == nullptr)
        return nullptr;
    // With an entry for normal (1) alone, highlighted (2) finds nothing under 2 and gets the one
    // under 1. The result is null when normal has none either.
    if (KTObject* entry = table->objectForKey(keyOf(state)))
        return entry;
    return table->objectForKey(keyOf(KTControlStateNormal));
}

void KTControlButton::layoutIfCurrent(KTControlState state)
{
    // An entry for another state is just stored; it shows at the next layout that picks it.
    if (getState() == state)
        needsLayout();
}

KTString* KTControlButton::getTitleForState(KTControlState state)
{
    if (m_pTitleDispatchTable == nullptr)
        return KTString::create("");
    return static_cast<KTString*>(entryForState(m_pTitleDispatchTable, state));
}

void KTControlButton::setTitleForState(KTString* title, KTControlState state)
{
    if (m_pTitleDispatchTable == nullptr)
        return;
    m_pTitleDispatchTable->removeObjectForKey(keyOf(state));
    if (title != nullptr)
        m_pTitleDispatchTable->setObject(title, keyOf(state));
    layoutIfCurrent(state);
}

const ktColor3B KTControlButton::getTitleColorForState(KTControlState state)
{
    auto* colour = static_cast<KTColor3bObject*>(entryForState(m_pTitleColorDispatchTable, state));
    return colour != nullptr ? colour->value : ktColor3B{255, 255, 255};
}

void KTControlButton::setTitleColorForState(ktColor3B color, KTControlState state)
{
    if (m_pTitleColorDispatchTable == nullptr)
        return;
    // autorelease gives up the reference that came from new; the table's own reference keeps the
    // colour from then on.
    auto* colour = new KTColor3bObject(color);
    colour->autorelease();
    m_pTitleColorDispatchTable->removeObjectForKey(keyOf(state));
    m_pTitleColorDispatchTable->setObject(colour, keyOf(state));
    layoutIfCurrent(state);
}

KTNode* KTControlButton::getTitleLabelForState(KTControlState state)
{
    return static_cast<KTNode*>(entryForState(m_pTitleLabelDispatchTable, state));
}

void KTControlButton::setTitleLabelForState(KTNode* label, KTControlState state)
{
    // Null passes and goes on to remove the state's label. The button itself or an ancestor is
    // turned away, since adding it as a child would close a loop in the node tree.
    if (m_pTitleLabelDispatchTable == nullptr || holdsButton(label, this))
        return;
    // The new label may be the one being replaced.
    KTObjectHold holdLabel(label != nullptr ? static_cast<KTObject*>(label) : this);
    // Looks up the state's own entry and not entryForState, so setting a highlighted label does
    // not take away the normal label it had been falling back to.
    if (auto* previous = static_cast<KTNode*>(m_pTitleLabelDispatchTable->objectForKey(keyOf(state)))) {
        removeChild(previous, true);
        m_pTitleLabelDispatchTable->removeObjectForKey(keyOf(state));
    }
    if (label != nullptr) {
        m_pTitleLabelDispatchTable->setObject(label, keyOf(state));
        // Stays hidden until needsLayout picks it; otherwise the labels of several states would be
        // drawn over each other.
        label->setVisible(false);
        label->setAnchorPoint(KTPoint(0.5f, 0.5f));
        addChild(label, 1);
    }
    layoutIfCurrent(state);
}

void KTControlButton::setTitleTTFForState(const char* fntFile, KTControlState state)
{
    // The text falls back to the normal title. The new label starts at size 12 whatever the old
    // one had, so setTitleTTFSizeForState must be called after this method, not before.
    KTString* title = getTitleForState(state);
    setTitleLabelForState(KTLabelTTF::create(title != nullptr ? title->getCString() : "", fntFile, 12), state);
}

const char* KTControlButton::getTitleTTFForState(KTControlState state)
{
    auto* label = dynamic_cast<KTLabelTTF*>(getTitleLabelForState(state));
    return label != nullptr ? label->getFontName() : "";
}

void KTControlButton::setTitleTTFSizeForState(float size, KTControlState state)
{
    // A state without its own label resizes the normal state's here, and so changes the other
    // states that fall back to it. Give the state a label first to size it alone.
    if (auto* label = dynamic_cast<KTLabelTTF*>(getTitleLabelForState(state)))
        label->setFontSize(size);
}

float KTControlButton::getTitleTTFSizeForState(KTControlState state)
{
    auto* label = dynamic_cast<KTLabelTTF*>(getTitleLabelForState(state));
    return label != nullptr ? label->getFontSize() : 0;
}

void KTControlButton::setTitleBMFontForState(const char* fntFile, KTControlState state)
{
    KTString* title = getTitleForState(state);
    setTitleLabelForState(KTLabelBMFont::create(title != nullptr ? title->getCString() : "", fntFile), state);
}

const char* KTControlButton::getTitleBMFontForState(KTControlState state)
{
    auto* label = dynamic_cast<KTLabelBMFont*>(getTitleLabelForState(state));
    return label != nullptr ? label->getFntFile() : "";
}

KTScale9Sprite* KTControlButton::getBackgroundSpriteForState(KTControlState state)
{
    return static_cast<KTScale9Sprite*>(entryForState(m_pBackgroundSpriteDispatchTable, state));
}

void KTControlButton::setBackgroundSpriteForState(KTScale9Sprite* sprite, KTControlState state)
{
    if (m_pBackgroundSpriteDispatchTable == nullptr || holdsButton(sprite, this))
        return;
    // The sprite may be the state's present one, whose last references the removal below could
    // drop.
    KTObjectHold holdSprite(sprite != nullptr ? static_cast<KTObject*>(sprite) : this);
    if (auto* previous =
            static_cast<KTNode*>(m_pBackgroundSpriteDispatchTable->objectForKey(keyOf(state)))) {
        removeChild(previous, true);
        m_pBackgroundSpriteDispatchTable->removeObjectForKey(keyOf(state));
    }
    if (sprite != nullptr) {
        m_pBackgroundSpriteDispatchTable->setObject(sprite, keyOf(state));
        sprite->setVisible(false);
        sprite->setAnchorPoint(KTPoint(0.5f, 0.5f));
        addChild(sprite);
        // One side set is enough, as in setPreferredSize. With (100, 40) the sprite gets (101, 41)
        // and then (100, 40), so the second call is a change for it too.
        if (m_tPreferredSize.width != 0 || m_tPreferredSize.height != 0) {
            // One point more first, so the sprite rebuilds even at the same size.
            sprite->setPreferredSize(KTSize(m_tPreferredSize.width + 1, m_tPreferredSize.height + 1));
            sprite->setPreferredSize(m_tPreferredSize);
        }
    }
    layoutIfCurrent(state);
}

void KTControlButton::setBackgroundSpriteFrameForState(KTSpriteFrame* spriteFrame, KTControlState state)
{
    setBackgroundSpriteForState(KTScale9Sprite::createWithSpriteFrame(spriteFrame), state);
}

// ---- Layout ------------------------------------------------------------------

void KTControlButton::needsLayout()
{
    // KTControl::init gets here through its setters before the button has tables or entries; until
    // m_bParentInited is set those calls must do nothing.
    if (!m_bParentInited)
        return;
    if (m_pTitleLabel != nullptr)
        m_pTitleLabel->setVisible(false);
    if (m_pBackgroundSprite != nullptr)
        m_pBackgroundSprite->setVisible(false);
    setLabelAnchorPoint(m_tLabelAnchorPoint);

    ktAssignRetained(m_pCurrentTitle, getTitleForState(m_eState));
    m_tCurrentTitleColor = getTitleColorForState(m_eState);

    setTitleLabel(getTitleLabelForState(m_eState));
    if (m_pTitleLabel != nullptr) {
        auto* label = dynamic_cast<KTLabelProtocol*>(m_pTitleLabel);
        // Without a title for the state or for normal, the label keeps its text; otherwise the
        // stored title overwrites text that was set on the label directly.
        if (label != nullptr && m_pCurrentTitle != nullptr)
            label->setString(m_pCurrentTitle->getCString());
        m_pTitleLabel->setColor(m_tCurrentTitleColor);
        // Uses the old content size, yet it matters: title and background must share one point, or
        // the union of their boxes below would also span the gap between them.
        m_pTitleLabel->setPosition(centreOf(getContentSize()));
    }
    setBackgroundSprite(getBackgroundSpriteForState(m_eState));
    if (m_pBackgroundSprite != nullptr)
        m_pBackgroundSprite->setPosition(centreOf(getContentSize()));

    const KTSize titleSize = m_pTitleLabel != nullptr ? m_pTitleLabel->boundingBox().size : KTSize();
    if (m_pBackgroundSprite != nullptr) {
        // A title of 60 by 20 with the default margins of 8 and 2 gives a background of 60 + 16 =
        // 76 by 20 + 4 = 24.
        if (m_bAdjustBackgroundImage) {
            // In float: a script may set margins near INT_MAX.
            m_pBackgroundSprite->setContentSize(KTSize(titleSize.width + 2.0f * static_cast<float>(m_nMarginH),
                                                       titleSize.height + 2.0f * static_cast<float>(m_nMarginV)));
        } else {
            // Margins play no part here. A side that is not positive comes from the title: a
            // preferred size of (0, 40) with a title of 60 by 20 gives 60 by 40.
            KTSize preferred = m_pBackgroundSprite->getPreferredSize();
            if (preferred.width <= 0)
                preferred.width = titleSize.width;
            if (preferred.height <= 0)
                preferred.height = titleSize.height;
            m_pBackgroundSprite->setContentSize(preferred);
        }
    }

    const KTRect titleBox = m_pTitleLabel != nullptr ? m_pTitleLabel->boundingBox() : KTRect();
    const KTRect backgroundBox = m_pBackgroundSprite != nullptr ? m_pBackgroundSprite->boundingBox() : KTRect();
    // With both anchored at their centres, the union takes the larger of each side: 60 by 20 and
    // 76 by 24 give 76 by 24. A title wider than its background widens the button.
    setContentSize(KTControlUtils::KTRectUnion(titleBox, backgroundBox).size);

    // The content size has just changed, so the centre is worked out again: (38, 12) for 76 by 24.
    const KTPoint centre = centreOf(getContentSize());
    if (m_pTitleLabel != nullptr) {
        m_pTitleLabel->setPosition(centre);
        m_pTitleLabel->setVisible(true);
    }
    if (m_pBackgroundSprite != nullptr) {
        m_pBackgroundSprite->setPosition(centre);
        m_pBackgroundSprite->setVisible(true);
    }
}

// ---- Touches -------------------------------------------------------------------

bool KTControlButton::ktTouchBegan(KTTouch* pTouch, KTEvent*)
{
    // isVisible covers the button alone, hence the walk up its parents. Selection is not tested: a
    // selected button takes the press and sends touch down, but ktTouchMoved sends no drag events
    // for it.
    if (!isTouchInside(pTouch) || !isEnabled() || !isVisible() || !hasVisibleParents())
        return false;
    m_bPushed = true;
    setHighlighted(true);
    sendActionsForControlEvents(KTControlEventTouchDown);
    return true;
}

void KTControlButton::ktTouchMoved(KTTouch* pTouch, KTEvent*)
{
    if (!isEnabled() || !isPushed() || isSelected()) {
        if (isHighlighted())
            setHighlighted(false);
        return;
    }
    // The highlight serves as the memory of whether the last position was inside. A press dragged
    // out, further out and back in sends drag exit, drag outside and drag enter in turn.
    const bool inside = isTouchInside(pTouch);
    if (inside && !isHighlighted()) {
        setHighlighted(true);
        sendActionsForControlEvents(KTControlEventTouchDragEnter);
    } else if (inside) {
        sendActionsForControlEvents(KTControlEventTouchDragInside);
    } else if (isHighlighted()) {
        setHighlighted(false);
        sendActionsForControlEvents(KTControlEventTouchDragExit);
    } else {
        sendActionsForControlEvents(KTControlEventTouchDragOutside);
    }
}

void KTControlButton::ktTouchEnded(KTTouch* pTouch, KTEvent*)
{
    // Cleared before the send, so a handler sees the button released and can set a new state
    // without this method overwriting it.
    m_bPushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(isTouchInside(pTouch) ? KTControlEventTouchUpInside : KTControlEventTouchUpOutside);
}

void KTControlButton::ktTouchCancelled(KTTouch*, KTEvent*)
{
    // A cancelled touch counts as neither inside nor outside, so its position is ignored and a
    // single event is sent.
    m_bPushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(KTControlEventTouchCancel);
}

} // namespace kite::extension
