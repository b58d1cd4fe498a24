#pragma once
// One registration with the notification centre: a target with a native
// callback or a script handler, for one notification name and an optional
// sender filter. Held by the centre only; neither target nor sender is
// retained.

#include "kite/core/objects/KTObject.h"

#include <string>

namespace kite {

/// A member function of an engine object taking one object argument.
typedef void (KTObject::*SEL_CallFuncO)(KTObject*);

class KTNotificationObserver : public KTObject
{
public:
    /// Copies the name; the handler starts at 0 (none).
    KTNotificationObserver(KTObject* target, SEL_CallFuncO selector, const char* name, KTObject* obj);

    /// Calls the target's selector with obj, or with the sender filter when
    /// obj is null; nothing without a target or selector.
    void performSelector(KTObject* obj);

    virtual KTObject* getTarget() const { return m_target; }
    virtual SEL_CallFuncO getSelector() const { return m_selector; }
    virtual const char* getName() const { return m_name.c_str(); }
    virtual KTObject* getObject() const { return m_object; }
    virtual int getHandler() const { return m_nHandler; }
    virtual void setHandler(int handler) { m_nHandler = handler; }

private:
    KTObject* m_target;
    SEL_CallFuncO m_selector;
    std::string m_name;
    KTObject* m_object;
    int m_nHandler;
};

} // namespace kite
