#pragma once
// A clickable node of a menu: enabled and selected state, and the two ways a
// click is reported: a target object with a member-function selector, and the
// node's script listeners of kind MENU_ITEM_CLICKED_EVENT. The menu hit-tests
// items, selects the one under the finger and activates it on release.

#include "kite/core/nodes/KTNode.h"

namespace kite {

class KTMenuItem;

/// A member function of a KTObject subclass taking the clicked item;
/// convert with menu_selector.
typedef void (KTObject::*SEL_MenuHandler)(KTObject*);
#define menu_selector(_SELECTOR) static_cast<kite::SEL_MenuHandler>(&_SELECTOR)

/// Tag of the zoom a label item runs while pressed.
constexpr int kKTZoomActionTag = static_cast<int>(0xC0C05002);

class KTMenuItem : public KTNode
{
public:
    /// An item without target; autoreleased.
    static KTMenuItem* create();
    static KTMenuItem* create(KTObject* rec, SEL_MenuHandler selector);

    KTMenuItem() = default;
    /// Unregisters the script tap handler.
    ~KTMenuItem() override;

    /// Anchor (0.5, 0.5), the target and selector, enabled, not selected.
    bool initWithTarget(KTObject* rec, SEL_MenuHandler selector);

    /// The rectangle in the parent's space (points).
    KTRect rect();
    /// Replaces the target (not retained) and the selector.
    void setTarget(KTObject* rec, SEL_MenuHandler selector);
    /// The target of the selector, or null.
    KTObject* getTarget() const { return m_pListener; }

    /// A click: only when enabled, the target's selector, then the script
    /// listeners of kind MENU_ITEM_CLICKED_EVENT.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    /// Holds a script handler id for scripts (the previous one is removed).
    virtual void registerScriptTapHandler(int nHandler);
    virtual void unregisterScriptTapHandler();
    virtual bool isEnabled() { return m_bEnabled; }
    virtual void setEnabled(bool value) { m_bEnabled = value; }
    virtual bool isSelected() { return m_bSelected; }

    int getScriptTapHandler() const { return m_nScriptTapHandler; }

protected:
    bool m_bSelected = false;
    bool m_bEnabled = true;
    /// Not retained.
    KTObject* m_pListener = nullptr;
    SEL_MenuHandler m_pfnSelector = nullptr;
    int m_nScriptTapHandler = 0;
};

} // namespace kite
