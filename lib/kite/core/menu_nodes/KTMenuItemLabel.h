#pragma once
// A menu item showing a label (any node; setString needs one with the text
// interface). While pressed it zooms to 1.2 times its scale in 0.1 s and back
// on release; a disabled item shows its label in the disabled colour.

#include "kite/core/menu_nodes/KTMenuItem.h"

namespace kite {

class KTMenuItemLabel : public KTMenuItem
{
public:
    static KTMenuItemLabel* create(KTNode* label);
    static KTMenuItemLabel* create(KTNode* label, KTObject* target, SEL_MenuHandler selector);

    ~KTMenuItemLabel() override;

    bool initWithLabel(KTNode* label, KTObject* target, SEL_MenuHandler selector);

    virtual const ktColor3B& getDisabledColor() { return m_tDisabledColor; }
    virtual void setDisabledColor(const ktColor3B& color) { m_tDisabledColor = color; }
    virtual KTNode* getLabel() { return m_pLabel; }
    /// The new label becomes a child anchored at (0, 0) and gives the item
    /// its size; the old one is removed.
    virtual void setLabel(KTNode* label);
    /// The label's new text (when it has the text interface); the item takes
    /// the label's new size.
    void setString(const char* label);

    /// Stops the zoom and snaps back to the original scale first.
    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    ktColor3B m_tDisabledColor = {126, 126, 126};
    /// A child of the item, and retained: a script may remove the child
    /// and still set the item's text.
    KTNode* m_pLabel = nullptr;
    /// The label's colour while the item is disabled.
    ktColor3B m_tColorBackup = {255, 255, 255};
    /// The scale the zoom starts from and returns to.
    float m_fOriginalScale = 1.0f;
};

} // namespace kite
