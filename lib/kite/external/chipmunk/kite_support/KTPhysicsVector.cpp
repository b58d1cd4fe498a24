/*
 * Gives scripts vector arithmetic on top of Chipmunk's cpVect functions. The factories end in
 * make(), which autoreleases the new object; most operations build a cpVect from the stored
 * doubles, call the library and narrow a numeric result to float. Operations that take another
 * vector pass it through vectOf(), so a null acts as (0, 0), except in equal(), which answers
 * false.
 */
#include "kite/external/chipmunk/kite_support/KTPhysicsVector.h"

#include "kite/core/objects/KTGeometry.h"
#include "kite/external/chipmunk/kite_support/ktPhysicsChecks.h"

#include <chipmunk/chipmunk.h>

namespace kite {

namespace {

constexpr double kRadiansToDegrees = 57.29578;
constexpr double kDegreesToRadians = 0.017453292;

// A null argument counts as the zero vector, after a log line.
cpVect vectOf(const KTPhysicsVector* vector, const char* operation)
{
    return ktPhysicsAccept(vector != nullptr, operation, "no vector") ? vector->getVect() : cpvzero;
}

} // namespace

KTPhysicsVector* KTPhysicsVector::make(double x, double y)
{
    auto* vector = new KTPhysicsVector(x, y);
    vector->autorelease();
    return vector;
}

KTPhysicsVector* KTPhysicsVector::create(float x, float y)
{
    return make(x, y);
}

KTPhysicsVector* KTPhysicsVector::create(const KTPoint& point)
{
    return make(point.x, point.y);
}

KTPhysicsVector* KTPhysicsVector::create(const cpVect& vect)
{
    return make(vect.x, vect.y);
}

KTPhysicsVector* KTPhysicsVector::createForAngle(float angle)
{
    return create(cpvforangle(angle));
}

KTPhysicsVector* KTPhysicsVector::createForRotation(float degrees)
{
    // The sign change turns clockwise degrees into counter-clockwise radians: 90 gives about (0,
    // -1), and rotation() of that gives about 90 again.
    return create(cpvforangle(-degrees * kDegreesToRadians));
}

void KTPhysicsVector::getValue(float* x, float* y) const
{
    *x = getX();
    *y = getY();
}

cpVect KTPhysicsVector::getVect() const
{
    return cpv(m_x, m_y);
}

bool KTPhysicsVector::equal(KTPhysicsVector* other) const
{
    return other != nullptr && cpveql(getVect(), other->getVect());
}

bool KTPhysicsVector::equal(float x, float y) const
{
    // The comparison is exact and in double precision: a component computed as the double 0.1
    // differs from 0.1f.
    return cpveql(getVect(), cpv(x, y));
}

void KTPhysicsVector::add(KTPhysicsVector* other)
{
    // A null other adds zero and leaves the value as it was.
    const cpVect v = cpvadd(getVect(), vectOf(other, "add"));
    m_x = v.x;
    m_y = v.y;
}

void KTPhysicsVector::add(float x, float y)
{
    m_x += x;
    m_y += y;
}

void KTPhysicsVector::sub(KTPhysicsVector* other)
{
    const cpVect v = cpvsub(getVect(), vectOf(other, "sub"));
    m_x = v.x;
    m_y = v.y;
}

void KTPhysicsVector::sub(float x, float y)
{
    m_x -= x;
    m_y -= y;
}

void KTPhysicsVector::negate()
{
    m_x = -m_x;
    m_y = -m_y;
}

void KTPhysicsVector::multi(float factor)
{
    m_x *= factor;
    m_y *= factor;
}

float KTPhysicsVector::dot(KTPhysicsVector* other) const
{
    return static_cast<float>(cpvdot(getVect(), vectOf(other, "dot")));
}

float KTPhysicsVector::dot(float x, float y) const
{
    return static_cast<float>(cpvdot(getVect(), cpv(x, y)));
}

float KTPhysicsVector::cross(KTPhysicsVector* other) const
{
    // For (1, 2) and (3, 4) this is 1 * 4 - 2 * 3 = -2.
    return static_cast<float>(cpvcross(getVect(), vectOf(other, "cross")));
}

float KTPhysicsVector::cross(float x, float y) const
{
    return static_cast<float>(cpvcross(getVect(), cpv(x, y)));
}

KTPhysicsVector* KTPhysicsVector::perp() const
{
    return create(cpvperp(getVect()));
}

KTPhysicsVector* KTPhysicsVector::rperp() const
{
    return create(cpvrperp(getVect()));
}

void KTPhysicsVector::rotate(KTPhysicsVector* other)
{
    // Both results need both old components, so they are computed into v before either is stored.
    // (1, 2) rotated by (0, 1) becomes (-2, 1); an argument longer than 1 also scales, and a null
    // one gives (0, 0).
    const cpVect v = cpvrotate(getVect(), vectOf(other, "rotate"));
    m_x = v.x;
    m_y = v.y;
}

void KTPhysicsVector::rotate(float x, float y)
{
    const cpVect v = cpvrotate(getVect(), cpv(x, y));
    m_x = v.x;
    m_y = v.y;
}

float KTPhysicsVector::length() const
{
    return static_cast<float>(cpvlength(getVect()));
}

float KTPhysicsVector::lengthsq() const
{
    return static_cast<float>(cpvlengthsq(getVect()));
}

float KTPhysicsVector::dist(KTPhysicsVector* other) const
{
    // Against a null other this is the distance from the origin, the same as length().
    return static_cast<float>(cpvdist(getVect(), vectOf(other, "dist")));
}

float KTPhysicsVector::dist(float x, float y) const
{
    return static_cast<float>(cpvdist(getVect(), cpv(x, y)));
}

float KTPhysicsVector::distsq(KTPhysicsVector* other) const
{
    // The squared distance needs no root: from (0, 0) to (3, 4) it is 25, where dist() gives 5.
    return static_cast<float>(cpvdistsq(getVect(), vectOf(other, "distsq")));
}

float KTPhysicsVector::distsq(float x, float y) const
{
    return static_cast<float>(cpvdistsq(getVect(), cpv(x, y)));
}

float KTPhysicsVector::angle() const
{
    return static_cast<float>(cpvtoangle(getVect()));
}

float KTPhysicsVector::rotation() const
{
    // The sign change makes the angle clockwise: (0, 1) lies a quarter turn counter-clockwise and
    // gives about -90.
    return static_cast<float>(cpvtoangle(getVect()) * -kRadiansToDegrees);
}

float KTPhysicsVector::sum() const
{
    return static_cast<float>(std::abs(m_x) + std::abs(m_y));
}

} // namespace kite
