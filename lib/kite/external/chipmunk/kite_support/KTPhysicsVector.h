#pragma once
// A 2D vector of the physics library (double precision) for scripts. The
// makers return new autoreleased vectors; add, sub, negate, multi and rotate
// change the vector itself. Angles: createForAngle and angle in radians,
// counter-clockwise; createForRotation and rotation in degrees, clockwise.

#include "kite/core/objects/KTObject.h"

struct cpVect;

namespace kite {

class KTPoint;

class KTPhysicsVector : public KTObject
{
public:
    static KTPhysicsVector* create(float x, float y);
    static KTPhysicsVector* create(const KTPoint& point);
    static KTPhysicsVector* create(const cpVect& vect);
    /// (cos angle, sin angle).
    static KTPhysicsVector* createForAngle(float angle);
    /// The unit vector whose rotation() is degrees.
    static KTPhysicsVector* createForRotation(float degrees);

    void getValue(float* x, float* y) const;
    float getX() const { return static_cast<float>(m_x); }
    float getY() const { return static_cast<float>(m_y); }
    cpVect getVect() const;

    /// Both components exactly equal. A null vector is never equal.
    bool equal(KTPhysicsVector* other) const;
    bool equal(float x, float y) const;
    void add(KTPhysicsVector* other);
    void add(float x, float y);
    void sub(KTPhysicsVector* other);
    void sub(float x, float y);
    void negate();
    void multi(float factor);
    float dot(KTPhysicsVector* other) const;
    float dot(float x, float y) const;
    /// x oy - y ox.
    float cross(KTPhysicsVector* other) const;
    float cross(float x, float y) const;
    /// New vectors (-y, x) and (y, -x).
    KTPhysicsVector* perp() const;
    KTPhysicsVector* rperp() const;
    /// Complex multiplication: (x ox - y oy, y ox + x oy).
    void rotate(KTPhysicsVector* other);
    void rotate(float x, float y);
    float length() const;
    float lengthsq() const;
    float dist(KTPhysicsVector* other) const;
    float dist(float x, float y) const;
    float distsq(KTPhysicsVector* other) const;
    float distsq(float x, float y) const;
    float angle() const;
    float rotation() const;
    /// |x| + |y|.
    float sum() const;

private:
    KTPhysicsVector(double x, double y) : m_x(x), m_y(y) {}
    static KTPhysicsVector* make(double x, double y);

    double m_x;
    double m_y;
};

} // namespace kite
