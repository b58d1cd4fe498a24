#pragma once
// A push button on the control base: per control state a title, a title
// colour, a title label node and a nine-slice background. Whenever the state
// or one of these changes the button shows the current state's entries
// (falling back to the normal state's), sizes the background around the
// title plus margins (or to a preferred size) and takes the union of the two
// as its content size. It turns touches into the eight touch events and can
// zoom to 1.1 while pressed. Main thread only.

#include "kite/gui/KTControl.h"

#include <string>

namespace kite {
class KTSpriteFrame;
class KTString;
} // namespace kite

namespace kite::extension {

class KTScale9Sprite;

class KTControlButton : public KTControl
{
public:
    // Factories: autoreleased; null when the initialiser fails.
    /// An empty "Helvetica" 12 title over an empty nine-slice sprite.
    static KTControlButton* create();
    /// label must be a label (text protocol); the background may be null.
    static KTControlButton* create(KTNode* label, KTScale9Sprite* backgroundSprite);
    static KTControlButton* create(std::string title, const char* fontName, float fontSize);
    /// An empty "Arial" 30 title over the background.
    static KTControlButton* create(KTScale9Sprite* sprite);

    KTControlButton();
    ~KTControlButton() override;

    bool init() override;
    virtual bool initWithLabelAndBackground(KTNode* label, KTScale9Sprite* backgroundSprite);
    virtual bool initWithTitleFontNameAndSize(std::string title, const char* fontName, float fontSize);
    virtual bool initWithBackground(KTScale9Sprite* sprite);

    void needsLayout() override;
    void setEnabled(bool enabled) override;
    void setSelected(bool enabled) override;
    /// Sets the state (highlighted or normal), lays out and, with zoom on
    /// touch down, scales to 1.1 (pressed, enabled, not selected) or 1 in 0.05 s.
    void setHighlighted(bool enabled) override;
    /// Also applied to every state's background.
    void setColor(const ktColor3B& color) override;
    void setOpacity(GLubyte opacity) override;

    bool ktTouchBegan(KTTouch* pTouch, KTEvent* pEvent) override;
    void ktTouchMoved(KTTouch* pTouch, KTEvent* pEvent) override;
    void ktTouchEnded(KTTouch* pTouch, KTEvent* pEvent) override;
    void ktTouchCancelled(KTTouch* pTouch, KTEvent* pEvent) override;

    // The current state's entries, as shown.
    virtual KTString* getCurrentTitle() { return m_pCurrentTitle; }
    virtual const ktColor3B& getCurrentTitleColor() { return m_tCurrentTitleColor; }
    virtual KTNode* getTitleLabel() { return m_pTitleLabel; }
    /// Plain retaining setters: no child is added, no layout runs.
    virtual void setTitleLabel(KTNode* label);
    virtual KTScale9Sprite* getBackgroundSprite() { return m_pBackgroundSprite; }
    virtual void setBackgroundSprite(KTScale9Sprite* sprite);

    /// (0, 0): the background adjusts to the title; else every background
    /// gets this preferred size.
    virtual KTSize getPreferredSize() { return m_tPreferredSize; }
    virtual void setPreferredSize(const KTSize& size);
    virtual bool getZoomOnTouchDown() { return m_bZoomOnTouchDown; }
    virtual void setZoomOnTouchDown(bool zoom) { m_bZoomOnTouchDown = zoom; }
    virtual KTPoint getLabelAnchorPoint() { return m_tLabelAnchorPoint; }
    /// Applied to the current title label at once.
    virtual void setLabelAnchorPoint(const KTPoint& point);
    bool doesAdjustBackgroundImage() { return m_bAdjustBackgroundImage; }
    void setAdjustBackgroundImage(bool adjust);
    bool isPushed() { return m_bPushed; }

    // The per-state tables (state -> entry), plain retaining setters.
    virtual KTDictionary* getTitleTable() { return m_pTitleDispatchTable; }
    virtual void setTitleTable(KTDictionary* table);
    virtual KTDictionary* getTitleColorTable() { return m_pTitleColorDispatchTable; }
    virtual void setTitleColorTable(KTDictionary* table);
    virtual KTDictionary* getTitleLabelTable() { return m_pTitleLabelDispatchTable; }
    virtual void setTitleLabelTable(KTDictionary* table);
    virtual KTDictionary* getBackgroundSpriteTable() { return m_pBackgroundSpriteDispatchTable; }
    virtual void setBackgroundSpriteTable(KTDictionary* table);

    /// Points added twice to the title's height / width when the background adjusts.
    virtual int getVerticalMargin() { return m_nMarginV; }
    virtual int getHorizontalOrigin() { return m_nMarginH; }
    virtual void setMargins(int marginH, int marginV);

    // Per state; a state without an entry shows the normal state's.
    /// An empty string when the button has no title table; null when
    /// neither the state nor normal has a title.
    virtual KTString* getTitleForState(KTControlState state);
    virtual void setTitleForState(KTString* title, KTControlState state);
    /// White when neither the state nor normal has a colour.
    virtual const ktColor3B getTitleColorForState(KTControlState state);
    virtual void setTitleColorForState(ktColor3B color, KTControlState state);
    virtual KTNode* getTitleLabelForState(KTControlState state);
    /// The label becomes a child (z-order 1), replacing the state's earlier one.
    virtual void setTitleLabelForState(KTNode* label, KTControlState state);
    /// A new system-font label of the state's title in that font, size 12.
    virtual void setTitleTTFForState(const char* fntFile, KTControlState state);
    /// Empty unless the state's label is a system-font label.
    virtual const char* getTitleTTFForState(KTControlState state);
    virtual void setTitleTTFSizeForState(float size, KTControlState state);
    /// 0 unless the state's label is a system-font label.
    virtual float getTitleTTFSizeForState(KTControlState state);
    /// A new bitmap-font label of the state's title with that font file.
    virtual void setTitleBMFontForState(const char* fntFile, KTControlState state);
    /// Empty unless the state's label is a bitmap-font label.
    virtual const char* getTitleBMFontForState(KTControlState state);
    virtual KTScale9Sprite* getBackgroundSpriteForState(KTControlState state);
    /// The sprite becomes a child (z-order 0), replacing the state's earlier one.
    virtual void setBackgroundSpriteForState(KTScale9Sprite* sprite, KTControlState state);
    virtual void setBackgroundSpriteFrameForState(KTSpriteFrame* spriteFrame, KTControlState state);

protected:
    bool m_bPushed = false;

private:
    /// Whether the state has its own entry or normal does, in this order.
    KTObject* entryForState(KTDictionary* table, KTControlState state);
    void layoutIfCurrent(KTControlState state);

    KTString* m_pCurrentTitle = nullptr;
    ktColor3B m_tCurrentTitleColor = {255, 255, 255};
    bool m_bAdjustBackgroundImage = false;
    KTNode* m_pTitleLabel = nullptr;
    KTScale9Sprite* m_pBackgroundSprite = nullptr;
    KTSize m_tPreferredSize;
    bool m_bZoomOnTouchDown = false;
    KTPoint m_tLabelAnchorPoint;
    bool m_bParentInited = false;
    KTDictionary* m_pTitleDispatchTable = nullptr;
    KTDictionary* m_pTitleColorDispatchTable = nullptr;
    KTDictionary* m_pTitleLabelDispatchTable = nullptr;
    KTDictionary* m_pBackgroundSpriteDispatchTable = nullptr;
    int m_nMarginV = 2;
    int m_nMarginH = 8;
};

} // namespace kite::extension
