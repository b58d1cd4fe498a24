#pragma once
// Something advanced by the frame's time.

#include "kite/editor-support/skeleton/Object.h"

namespace skeleton {

class IAnimatable : public Object
{
public:
    /// passedTime in seconds.
    virtual void advanceTime(float passedTime) = 0;
};

} // namespace skeleton
