#pragma once
// One Chipmunk constraint between two bodies of one world. The joint is born
// with a reference of its own, dropped by didodJoint, and each body's joint
// list holds one. Breaking takes the constraint out of the space (at the end
// of the step while the world is locked) and forgets both bodies; the
// constraint is freed with the joint. A broken joint, or one whose world is
// gone, refuses changes with a log line. Main thread only.

#include "kite/core/objects/KTObject.h"
#include "kite/external/chipmunk/kite_support/KTPhysicsWorld.h"

struct cpVect;

namespace kite {

class KTPhysicsBody;
class KTPhysicsVector;

/// Joint types (the script constants carry these names).
enum KTJointType {
    UNKNOWN = 0,
    PIN_JOINT = 1,
    SLIDE_JOINT = 2,
    PIVOT_JOINT = 3,
    GROOVE_JOINT = 4,
    DAMPED_SPRING = 5,
    DAMPED_ROTARY_SPRING = 6,
    ROTARY_LIMIT = 7,
    RATCHET_JOINT = 8,
    GEAR_JOINT = 9,
    SIMPLE_MOTOR = 10,
};

class KTJoint : public KTObject
{
public:
    /// Frees the constraint (out of the space by then).
    ~KTJoint() override;

    virtual cpConstraint* getConstraint() { return m_pConstraint; }
    virtual unsigned int getJointType() { return m_uType; }
    /// Out of both bodies' lists and the space; drops the joint's own
    /// reference. Breaking twice is refused.
    virtual void didodJoint();
    /// New autoreleased vectors holding a copy of the anchor.
    virtual KTPhysicsVector* getAnchrA() = 0;
    /// Copies the vector in and wakes both bodies.
    virtual void setAnchrA(KTPhysicsVector* anchor) = 0;
    virtual KTPhysicsVector* getAnchrB() = 0;
    virtual void setAnchrB(KTPhysicsVector* anchor) = 0;

    /// Null once broken.
    KTPhysicsBody* getBodyA() const { return m_pBodyA; }
    KTPhysicsBody* getBodyB() const { return m_pBodyB; }
    KTPhysicsWorld* getWorld() const { return m_world ? *m_world : nullptr; }

protected:
    using VectorGetter = cpVect (*)(const cpConstraint*);
    using VectorSetter = void (*)(cpConstraint*, cpVect);
    using NumberSetter = void (*)(cpConstraint*, double);

    KTJoint() = default;
    /// Takes ownership of constraint (null: refused) and enters it into the
    /// world; the caller keeps the joint's own reference.
    bool init(KTPhysicsBody* bodyA, KTPhysicsBody* bodyB, cpConstraint* constraint, KTJointType type);
    /// The constraint when it may change now; logs for operation otherwise.
    cpConstraint* changeable(const char* operation) const;
    KTPhysicsVector* readVector(VectorGetter getter) const;
    void writeVector(KTPhysicsVector* vector, VectorSetter setter, const char* operation);
    /// value must be finite.
    void writeNumber(float value, NumberSetter setter, const char* operation);

    /// The end of a factory: the new joint, or null when init refused it.
    template <typename T>
    static T* made(T* joint, bool initialised)
    {
        if (initialised)
            return joint;
        joint->release();
        return nullptr;
    }

private:
    KTPhysicsWorldLink m_world;
    KTPhysicsBody* m_pBodyA = nullptr;
    KTPhysicsBody* m_pBodyB = nullptr;
    cpConstraint* m_pConstraint = nullptr;
    unsigned int m_uType = UNKNOWN;
};

} // namespace kite
