#pragma once
// A registration of a delegate that receives whole sets of touches.

#include "kite/core/director/KTTouchHandler.h"

namespace kite {

class KTStandardTouchHandler : public KTTouchHandler
{
public:
    /// A new autoreleased handler for the delegate.
    static KTStandardTouchHandler* handlerWithDelegate(KTTouchDelegate* pDelegate, int nPriority);
};

} // namespace kite
