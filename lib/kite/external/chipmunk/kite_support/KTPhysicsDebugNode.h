#pragma once
// A draw node that shows a world's space every frame: shapes in red (grey
// when their body sleeps or is out of the space, darker grey when idle past
// the sleep threshold), pin, slide, pivot and groove joints in green; damped
// springs and other constraints draw nothing. It does not keep the world
// alive and draws nothing once the world is gone.

#include "kite/core/gl/KTDrawNode.h"
#include "kite/external/chipmunk/kite_support/KTPhysicsWorld.h"

namespace kite {

class KTPhysicsDebugNode : public KTDrawNode
{
public:
    /// Autoreleased; null when the draw node cannot initialise.
    static KTPhysicsDebugNode* create(KTPhysicsWorld* world);

    /// Rebuilds the geometry from the space, draws it, and empties it.
    void draw() override;

    /// The space drawn; null once the world is gone.
    cpSpace* getSpace() const;

private:
    KTPhysicsDebugNode() = default;
    void drawShape(cpShape* shape);
    void drawConstraint(cpConstraint* constraint);

    KTPhysicsWorldLink m_world;
};

} // namespace kite
