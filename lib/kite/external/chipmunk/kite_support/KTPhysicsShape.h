#pragma once
// One Chipmunk shape (circle, segment or convex polygon) of a body, owned:
// freed with the wrapper. Its collision group and layers map onto the
// library's shape filter (group; categories = mask = layers), so a new shape
// is in every layer (-1). Setters other than setElasticity wake the body.
// Main thread only.

#include "kite/core/objects/KTObject.h"

struct cpShape;

namespace kite {

class KTPhysicsBody;

class KTPhysicsShape : public KTObject
{
public:
    /// Takes ownership of shape.
    static KTPhysicsShape* create(cpShape* shape);
    /// Frees the shape (taken out of its space first when still there).
    ~KTPhysicsShape() override;

    cpShape* getShape() const { return m_pShape; }

    float getElasticity();
    /// 0 or more.
    void setElasticity(float elasticity);
    float getFriction();
    /// 0 or more.
    void setFriction(float friction);
    bool isSensor();
    void setIsSensor(bool sensor);
    int getCollisionType();
    void setCollisionType(int type);
    int getCollisionGroup();
    void setCollisionGroup(int group);
    int getCollisionLayers();
    void setCollisionLayers(int layers);

    /// Called by the body that dies or drops the shape: once the shape is out
    /// of its space it forgets the library body, which may be freed.
    void detach();
    /// After the world took the shape out of the space.
    void leftSpace();

private:
    KTPhysicsShape() = default;

    cpShape* m_pShape = nullptr;
    bool m_bDetached = false;
};

} // namespace kite
