#pragma once
// A menu item that swaps images: the normal one, the selected one while
// pressed and the disabled one while disabled (the last two optional). The
// images are children of the item (tags 1, 2, 3) anchored at (0, 0); the
// normal image gives the item its size.

#include "kite/core/menu_nodes/KTMenuItem.h"

namespace kite {

class KTMenuItemSprite : public KTMenuItem
{
public:
    static KTMenuItemSprite* create(KTNode* normalSprite, KTNode* selectedSprite, KTNode* disabledSprite = nullptr);
    static KTMenuItemSprite* create(KTNode* normalSprite, KTNode* selectedSprite, KTObject* target,
                                    SEL_MenuHandler selector);
    static KTMenuItemSprite* create(KTNode* normalSprite, KTNode* selectedSprite, KTNode* disabledSprite,
                                    KTObject* target, SEL_MenuHandler selector);

    KTMenuItemSprite() = default;
    ~KTMenuItemSprite() override;

    bool initWithNormalSprite(KTNode* normalSprite, KTNode* selectedSprite, KTNode* disabledSprite,
                              KTObject* target, SEL_MenuHandler selector);

    virtual KTNode* getNormalImage() { return m_pNormalImage; }
    /// Null removes the image and keeps the size.
    virtual void setNormalImage(KTNode* pImage);
    virtual KTNode* getSelectedImage() { return m_pSelectedImage; }
    /// The image already held as normal image is refused.
    virtual void setSelectedImage(KTNode* pImage);
    virtual KTNode* getDisabledImage() { return m_pDisabledImage; }
    virtual void setDisabledImage(KTNode* pImage);
    /// Shows the image the enabled state asks for.
    virtual void updateImagesVisibility();

    void selected() override;
    void unselected() override;
    void setEnabled(bool bEnabled) override;

protected:
    /// Children of the item, also retained: a script may remove them as plain children, and the
    /// item still shows and hides them.
    KTNode* m_pNormalImage = nullptr;
    KTNode* m_pSelectedImage = nullptr;
    KTNode* m_pDisabledImage = nullptr;

private:
    /// Puts image in slot as the child of that tag, removing the old one.
    void replaceImage(KTNode*& slot, KTNode* pImage, int tag);
};

} // namespace kite
