/*
 * Wraps a label node in a menu item that grows while pressed and is tinted while disabled. The
 * label is both a child and a retained member, and the item takes its content size, so the menu's
 * hit test follows the text. The press zoom and its reversal share one action tag and the stored
 * m_fOriginalScale, which lets either interrupt the other without losing the resting scale.
 */
#include "kite/core/menu_nodes/KTMenuItemLabel.h"

#include "kite/core/actions/KTScaleTo.h"
#include "kite/core/label_nodes/KTLabelProtocol.h"
#include "kite/core/objects/KTObjectHold.h"
#include "kite/core/platform/ios/KTCommon.h"

namespace kite {
namespace {

constexpr float kZoomSeconds = 0.1f;
constexpr float kZoomFactor = 1.2f;

} // namespace

KTMenuItemLabel* KTMenuItemLabel::create(KTNode* label)
{
    return create(label, nullptr, nullptr);
}

KTMenuItemLabel* KTMenuItemLabel::create(KTNode* label, KTObject* target, SEL_MenuHandler selector)
{
    KTMenuItemLabel* pRet = new KTMenuItemLabel();
    return ktAutoreleasedIf(pRet, pRet->initWithLabel(label, target, selector));
}

KTMenuItemLabel::~KTMenuItemLabel()
{
    // Gives back the reference ktAssignRetained took, which is separate from the label's place
    // among the children.
    if (m_pLabel != nullptr)
        m_pLabel->release();
}

bool KTMenuItemLabel::initWithLabel(KTNode* label, KTObject* target, SEL_MenuHandler selector)
{
    initWithTarget(target, selector);
    m_fOriginalScale = 1.0f;
    m_tColorBackup = {255, 255, 255};
    m_tDisabledColor = {126, 126, 126};
    setLabel(label);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void KTMenuItemLabel::setLabel(KTNode* label)
{
    if (label == m_pLabel)
        return;
    if (label != nullptr) {
        // The new label is added before the old one is removed, so a refusal leaves the item with
        // its old label and size.
        addChild(label);
        // Refused (logged): held, a label above the item would keep it alive.
        if (label->getParent() != this)
            return;
        label->setAnchorPoint(KTPointZero);
        setContentSize(label->getContentSize());
    }
    if (m_pLabel != nullptr)
        removeChild(m_pLabel, true);
    ktAssignRetained(m_pLabel, label);
}

void KTMenuItemLabel::setString(const char* label)
{
    auto* pText = dynamic_cast<KTLabelProtocol*>(m_pLabel);
    if (pText == nullptr) {
        KTLog("KTMenuItemLabel::setString: the label has no text");
        return;
    }
    pText->setString(label);
    // New text changes the label's size; without this the touch area would still fit the old text.
    setContentSize(m_pLabel->getContentSize());
}

void KTMenuItemLabel::activate()
{
    if (!m_bEnabled)
        return;
    // The zoom may hold the item's last reference: stopping it must not free
    // the item before the method ends.
    const KTObjectHold hold(this);
    stopAllActions();
    setScale(m_fOriginalScale);
    KTMenuItem::activate();
}

void KTMenuItemLabel::selected()
{
    if (!m_bEnabled)
        return;
    const KTObjectHold hold(this); // see activate
    KTMenuItem::selected();
    // A zoom still running keeps the stored scale, so presses never compound.
    if (KTAction* pZoom = getActionByTag(kKTZoomActionTag))
        stopAction(pZoom);
    else
        m_fOriginalScale = getScale();
    // The target is computed from the stored scale, not the current one: pressed again at 1.1 on
    // the way back to 1.0, the item still grows to 1.2, not 1.32.
    KTAction* pZoomIn = KTScaleTo::create(kZoomSeconds, m_fOriginalScale * kZoomFactor);
    pZoomIn->setTag(kKTZoomActionTag);
    runAction(pZoomIn);
}

void KTMenuItemLabel::unselected()
{
    if (!m_bEnabled)
        return;
    const KTObjectHold hold(this); // see activate
    KTMenuItem::unselected();
    stopActionByTag(kKTZoomActionTag);
    KTAction* pZoomOut = KTScaleTo::create(kZoomSeconds, m_fOriginalScale);
    // The zoom back carries the tag too, so selected can recognise it and not store a half-way
    // scale as the original.
    pZoomOut->setTag(kKTZoomActionTag);
    runAction(pZoomOut);
}

void KTMenuItemLabel::setEnabled(bool enabled)
{
    // Acts only on a change: disabling twice would otherwise save the disabled colour as the
    // backup, and enabling could not bring the real one back.
    if (m_bEnabled != enabled && m_pLabel != nullptr) {
        if (enabled) {
            m_pLabel->setColor(m_tColorBackup);
        } else {
            m_tColorBackup = m_pLabel->getColor();
            m_pLabel->setColor(m_tDisabledColor);
        }
    }
    KTMenuItem::setEnabled(enabled);
}

} // namespace kite
