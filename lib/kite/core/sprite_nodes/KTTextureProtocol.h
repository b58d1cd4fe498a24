#pragma once
// The interface of every textured node: its texture and its blend function.

#include "kite/core/sprite_nodes/KTBlendProtocol.h"

namespace kite {

class KTTexture2D;

class KTTextureProtocol : public KTBlendProtocol
{
public:
    virtual KTTexture2D* getTexture() = 0;
    virtual void setTexture(KTTexture2D* texture) = 0;
};

} // namespace kite
