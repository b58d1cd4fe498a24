#pragma once
// The blending interface of every node that draws with a blend function.

#include "kite/core/objects/ktTypes.h"

namespace kite {

class KTBlendProtocol
{
public:
    virtual ~KTBlendProtocol() = default;

    /// Source and destination GL blend factors used when the node draws.
    virtual void setBlendFunc(ktBlendFunc blendFunc) = 0;
    virtual ktBlendFunc getBlendFunc() = 0;
};

} // namespace kite
