#pragma once
// One registration with the keypad dispatcher: the delegate, kept alive (its
// KTObject retained) for as long as the handler lives.

#include "kite/core/objects/KTObject.h"

namespace kite {

class KTKeypadDelegate;

class KTKeypadHandler : public KTObject
{
public:
    /// A new autoreleased handler; null when the initialiser fails.
    static KTKeypadHandler* handlerWithDelegate(KTKeypadDelegate* pDelegate);

    KTKeypadHandler() = default;
    /// Releases the delegate's object.
    ~KTKeypadHandler() override;

    /// Takes the delegate and retains its object; true.
    virtual bool initWithDelegate(KTKeypadDelegate* pDelegate);
    KTKeypadDelegate* getDelegate() const { return m_pDelegate; }

private:
    KTKeypadDelegate* m_pDelegate = nullptr;
};

} // namespace kite
