#pragma once
// One phase of one contact, handed to a collision listener. Body 1 carries
// the shape of the listener's type A, whichever shape the library reports
// first; the normal is turned to match. A contact point is the midpoint of
// the two shapes' surface points. Reads and writes go to the library's
// arbiter, which is valid only during the listener's call: afterwards the
// event answers defaults with a log line. Contact indexes run from 0 to
// getCount() - 1; others are refused the same way.

#include "kite/core/objects/KTGeometry.h"
#include "kite/core/objects/KTObject.h"
#include "kite/external/chipmunk/kite_support/KTPhysicsWorld.h"

namespace kite {

class KTPhysicsCollisionEvent : public KTObject
{
public:
    /// Autoreleased; swapped when the library reports the type-B shape first.
    static KTPhysicsCollisionEvent* create(KTPhysicsWorld* world, cpArbiter* arbiter, bool swapped);

    /// Null once the world is gone.
    KTPhysicsWorld* getWorld() const { return m_world ? *m_world : nullptr; }
    /// The world's wrappers (held or just removed); null for others.
    KTPhysicsBody* getBody1();
    KTPhysicsBody* getBody2();
    bool isFirstContact();
    float getElasticity();
    void setElasticity(float elasticity);
    float getFriction();
    void setFriction(float friction);
    KTPoint getSurfaceVelocities();
    void getSurfaceVelocities(float* x, float* y);
    void setSurfaceVelocities(float x, float y);
    void setSurfaceVelocities(const KTPoint& velocity);
    int getCount();
    KTPoint getNormal(int index);
    void getNormal(int index, float* x, float* y);
    KTPoint getPoint(int index);
    void getPoint(int index, float* x, float* y);
    float getDepth(int index);
    void* getUserData();
    void setUserData(void* data);

    /// Called when the listener's call returns.
    void expire() { m_pArbiter = nullptr; }

private:
    KTPhysicsCollisionEvent() = default;
    /// The arbiter while the call lasts; logs for operation otherwise.
    cpArbiter* live(const char* operation) const;
    /// The arbiter when index names a contact point.
    cpArbiter* contact(int index, const char* operation) const;
    KTPhysicsBody* bodyOf(bool first);

    KTPhysicsWorldLink m_world;
    cpArbiter* m_pArbiter = nullptr;
    bool m_bSwapped = false;
};

} // namespace kite
