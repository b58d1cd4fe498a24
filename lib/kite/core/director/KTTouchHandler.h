#pragma once
// One registration with the touch dispatcher: a delegate and its priority.
// The delegate's KTObject is retained for as long as the handler lives.

#include "kite/core/objects/KTObject.h"

namespace kite {

class KTTouchDelegate;

class KTTouchHandler : public KTObject
{
public:
    KTTouchHandler() = default;
    /// Releases the delegate's object.
    ~KTTouchHandler() override;

    /// Stores and retains the delegate (through its KTObject, when it has one); true.
    virtual bool initWithDelegate(KTTouchDelegate* pDelegate, int nPriority);

    KTTouchDelegate* getDelegate() const { return m_pDelegate; }
    int getPriority() const { return m_nPriority; }

private:
    KTTouchDelegate* m_pDelegate = nullptr;
    int m_nPriority = 0;
};

} // namespace kite
