#pragma once
// The base of the extension controls (buttons, sliders, steppers, switches,
// pickers, potentiometers, edit boxes): a node with a control state, the
// enabled, selected and highlighted flags, native target-action bindings per
// control event and one script handler per control event value. Subclasses
// take touches one by one, decide which events happened and send them.
// Main thread only.

#include "kite/core/nodes/KTNode.h"
#include "kite/gui/KTInvocation.h"

#include <map>

namespace kite {
class KTArray;
class KTDictionary;
} // namespace kite

namespace kite::extension {

/// Control events, one bit each; a mask is their bitwise or.
enum
{
    KTControlEventTouchDown = 1 << 0,
    KTControlEventTouchDragInside = 1 << 1,
    KTControlEventTouchDragOutside = 1 << 2,
    KTControlEventTouchDragEnter = 1 << 3,
    KTControlEventTouchDragExit = 1 << 4,
    KTControlEventTouchUpInside = 1 << 5,
    KTControlEventTouchUpOutside = 1 << 6,
    KTControlEventTouchCancel = 1 << 7,
    KTControlEventValueChanged = 1 << 8,
};
/// The number of control event bits (0 to 8).
constexpr int kControlEventTotalNumber = 9;

/// Control states: one value at a time.
enum
{
    KTControlStateNormal = 1 << 0,
    KTControlStateHighlighted = 1 << 1,
    KTControlStateDisabled = 1 << 2,
    KTControlStateSelected = 1 << 3,
};

class KTControl : public KTNode
{
public:
    static KTControl* create();
    KTControl();
    /// Releases the bindings; script handler ids are not released.
    ~KTControl() override;

    /// State normal, colour and opacity cascading, enabled, not selected nor
    /// highlighted, no bindings, no script handlers.
    bool init() override;

    virtual KTControlState getState() { return m_eState; }
    /// Also sets the state to normal (enabled) or disabled, then lays out.
    virtual void setEnabled(bool bEnabled);
    virtual bool isEnabled() { return m_bEnabled; }
    virtual void setSelected(bool bSelected);
    virtual bool isSelected() { return m_bSelected; }
    virtual void setHighlighted(bool bHighlighted);
    virtual bool isHighlighted() { return m_bHighlighted; }
    /// Subclasses lay themselves out here.
    virtual void needsLayout() {}

    /// For each event bit set (lowest first): the bit's native bindings in
    /// the order added, then the script handler stored under the bit's value.
    virtual void sendActionsForControlEvents(KTControlEvent controlEvents);
    /// One binding per event bit set in the mask.
    virtual void addTargetWithActionForControlEvents(KTObject* target, SEL_KTControlHandler action,
                                                     KTControlEvent controlEvents);
    /// A null target or action matches every binding of the event.
    virtual void removeTargetWithActionForControlEvents(KTObject* target, SEL_KTControlHandler action,
                                                        KTControlEvent controlEvents);
    /// The touch's location in the control's node space.
    virtual KTPoint getTouchLocation(KTTouch* touch);
    /// The touch, in the parent's space, lies in the bounding box (edges in).
    virtual bool isTouchInside(KTTouch* touch);

    /// One binding for the value as given (not split into bits).
    void addTargetWithActionForControlEvent(KTObject* target, SEL_KTControlHandler action,
                                            KTControlEvent controlEvent);
    void removeTargetWithActionForControlEvent(KTObject* target, SEL_KTControlHandler action,
                                               KTControlEvent controlEvent);
    /// The event's bindings, made (empty) on first use.
    KTArray* dispatchListforControlEvent(KTControlEvent controlEvent);
    /// False when an ancestor is not visible.
    bool hasVisibleParents();

    /// Stores the handler under the event value as given, replacing an
    /// earlier one; the replaced id is not released.
    void addHandleOfControlEvent(int nFunID, KTControlEvent controlEvent);
    void removeHandleOfControlEvent(KTControlEvent controlEvent);

protected:
    KTControlState m_eState = KTControlStateNormal;
    bool m_bEnabled = false;
    bool m_bSelected = false;
    bool m_bHighlighted = false;

private:
    int getHandleOfControlEvent(KTControlEvent controlEvent) const;

    /// Event bit value -> KTArray of KTInvocation.
    KTDictionary* m_pDispatchTable = nullptr;
    std::map<KTControlEvent, int> m_mapHandleOfControlEvent;
};

} // namespace kite::extension
