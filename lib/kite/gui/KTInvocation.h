#pragma once
// One native target-action binding of a control event: the target (not
// retained; it must outlive the binding or remove it) and a member function
// of its class called with the sending control and the event.

#include "kite/core/objects/KTObject.h"

namespace kite::extension {

/// A control event bit (1 touch down ... 256 value changed) or a mask of them.
typedef unsigned int KTControlEvent;
/// One control state value (1 normal, 2 highlighted, 4 disabled, 8 selected).
typedef unsigned int KTControlState;

typedef void (KTObject::*SEL_KTControlHandler)(KTObject* sender, KTControlEvent controlEvent);
#define kt_cctrl_selector(_SELECTOR) static_cast<::kite::extension::SEL_KTControlHandler>(&_SELECTOR)

class KTInvocation : public KTObject
{
public:
    /// Autoreleased.
    static KTInvocation* create(KTObject* target, SEL_KTControlHandler action, KTControlEvent controlEvent);
    KTInvocation(KTObject* target, SEL_KTControlHandler action, KTControlEvent controlEvent);

    /// Calls the action on the target with (sender, the event); nothing
    /// without a target or an action.
    void invoke(KTObject* sender);

    virtual SEL_KTControlHandler getAction() { return m_action; }
    virtual KTObject* getTarget() { return m_pTarget; }
    virtual KTControlEvent getControlEvent() { return m_uControlEvent; }

private:
    SEL_KTControlHandler m_action;
    KTObject* m_pTarget;
    KTControlEvent m_uControlEvent;
};

} // namespace kite::extension
