#pragma once
// A registration of a delegate that claims touches one by one and may hide
// the touches it claims from the handlers after it (swallowing).

#include "kite/core/director/KTTouchHandler.h"

namespace kite {

class KTSet;

class KTTargetedTouchHandler : public KTTouchHandler
{
public:
    /// A new autoreleased handler for the delegate.
    static KTTargetedTouchHandler* handlerWithDelegate(KTTouchDelegate* pDelegate, int nPriority,
                                                       bool bSwallowsTouches);

    KTTargetedTouchHandler();
    ~KTTargetedTouchHandler() override;

    using KTTouchHandler::initWithDelegate;
    /// The base initialiser plus the swallow flag; true.
    bool initWithDelegate(KTTouchDelegate* pDelegate, int nPriority, bool bSwallowsTouches);

    bool isSwallowsTouches() const { return m_bSwallowsTouches; }
    /// The touches this handler claimed and that have not ended yet (owned).
    KTSet* getClaimedTouches() const { return m_pClaimedTouches; }

private:
    bool m_bSwallowsTouches = false;
    KTSet* m_pClaimedTouches;
};

} // namespace kite
