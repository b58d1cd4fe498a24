/*
 * Shows one of up to three image nodes at a time by switching their visibility. Each image setter
 * refuses a node already held as noted there, swaps the child and the retained slot together in
 * replaceImage, and then lets updateImagesVisibility pick the image from the enabled state.
 * Pressing and releasing set the visibility directly instead, so replacing an image or changing
 * the enabled state during a press ends the pressed look.
 */
#include "kite/core/menu_nodes/KTMenuItemSprite.h"

#include <initializer_list>

namespace kite {
namespace {

constexpr int kNormalTag = 1;
constexpr int kSelectedTag = 2;
constexpr int kDisabledTag = 3;

void show(KTNode* pImage, bool visible)
{
    if (pImage != nullptr)
        pImage->setVisible(visible);
}

} // namespace

KTMenuItemSprite* KTMenuItemSprite::create(KTNode* normalSprite, KTNode* selectedSprite, KTNode* disabledSprite)
{
    return create(normalSprite, selectedSprite, disabledSprite, nullptr, nullptr);
}

KTMenuItemSprite* KTMenuItemSprite::create(KTNode* normalSprite, KTNode* selectedSprite, KTObject* target,
                                           SEL_MenuHandler selector)
{
    return create(normalSprite, selectedSprite, nullptr, target, selector);
}

KTMenuItemSprite* KTMenuItemSprite::create(KTNode* normalSprite, KTNode* selectedSprite, KTNode* disabledSprite,
                                           KTObject* target, SEL_MenuHandler selector)
{
    KTMenuItemSprite* pRet = new KTMenuItemSprite();
    return ktAutoreleasedIf(pRet,
                            pRet->initWithNormalSprite(normalSprite, selectedSprite, disabledSprite, target, selector));
}

KTMenuItemSprite::~KTMenuItemSprite()
{
    for (KTNode* pImage : {m_pNormalImage, m_pSelectedImage, m_pDisabledImage}) {
        if (pImage != nullptr)
            pImage->release();
    }
}

bool KTMenuItemSprite::initWithNormalSprite(KTNode* normalSprite, KTNode* selectedSprite, KTNode* disabledSprite,
                                            KTObject* target, SEL_MenuHandler selector)
{
    initWithTarget(target, selector);
    // The normal image goes first because the two setters below compare against it. When the same
    // node is passed as normal and selected, the selected slot stays null and a press keeps
    // showing the normal image.
    setNormalImage(normalSprite);
    setSelectedImage(selectedSprite);
    setDisabledImage(disabledSprite);
    if (m_pNormalImage != nullptr)
        setContentSize(m_pNormalImage->getContentSize());
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// The callers must turn away the node already in the slot: it would be added a second time and
// then removed as the old image. The slot keeps its own reference until the last line, so the old
// image is still alive while removeChild works on it.
void KTMenuItemSprite::replaceImage(KTNode*& slot, KTNode* pImage, int tag)
{
    if (pImage != nullptr) {
        addChild(pImage, 0, tag);
        pImage->setAnchorPoint(KTPointZero);
    }
    if (slot != nullptr)
        removeChild(slot, true);
    ktAssignRetained(slot, pImage);
}

void KTMenuItemSprite::setNormalImage(KTNode* pImage)
{
    if (pImage == m_pNormalImage)
        return;
    replaceImage(m_pNormalImage, pImage, kNormalTag);
    if (pImage != nullptr)
        setContentSize(pImage->getContentSize());
    updateImagesVisibility();
}

void KTMenuItemSprite::setSelectedImage(KTNode* pImage)
{
    // The normal image (or the image already in the slot) would be added twice.
    if (pImage == m_pNormalImage || pImage == m_pSelectedImage)
        return;
    replaceImage(m_pSelectedImage, pImage, kSelectedTag);
    updateImagesVisibility();
}

void KTMenuItemSprite::setDisabledImage(KTNode* pImage)
{
    if (pImage == m_pNormalImage || pImage == m_pDisabledImage)
        return;
    replaceImage(m_pDisabledImage, pImage, kDisabledTag);
    updateImagesVisibility();
}

void KTMenuItemSprite::selected()
{
    KTMenuItem::selected();
    if (m_pNormalImage == nullptr)
        return;
    show(m_pDisabledImage, false);
    if (m_pSelectedImage != nullptr) {
        m_pNormalImage->setVisible(false);
        m_pSelectedImage->setVisible(true);
    } else {
        // Without a selected image the normal one has to stay visible, or the item would vanish
        // while pressed.
        m_pNormalImage->setVisible(true);
    }
}

void KTMenuItemSprite::unselected()
{
    KTMenuItem::unselected();
    show(m_pNormalImage, true);
    show(m_pSelectedImage, false);
    show(m_pDisabledImage, false);
}

void KTMenuItemSprite::setEnabled(bool bEnabled)
{
    // Enabling an item that is already enabled must not reach updateImagesVisibility, which would
    // hide the selected image in the middle of a press.
    if (m_bEnabled == bEnabled)
        return;
    KTMenuItem::setEnabled(bEnabled);
    updateImagesVisibility();
}

void KTMenuItemSprite::updateImagesVisibility()
{
    // A disabled item without a disabled image gives false here, so its normal image stays on show
    // instead of nothing.
    const bool showDisabled = !m_bEnabled && m_pDisabledImage != nullptr;
    show(m_pNormalImage, !showDisabled);
    show(m_pSelectedImage, false);
    show(m_pDisabledImage, showDisabled);
}

} // namespace kite
