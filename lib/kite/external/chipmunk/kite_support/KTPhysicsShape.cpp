/*
 * Owns one library shape and passes its properties between scripts and the library. Elasticity and
 * friction are checked before they are stored; group and layers are changed by reading the whole
 * filter, altering part of it and writing it back. detach() and leftSpace() work as a pair, so
 * that a shape whose body is going drops its body pointer as soon as it is out of the space.
 */
#include "kite/external/chipmunk/kite_support/KTPhysicsShape.h"

#include "kite/external/chipmunk/kite_support/ktPhysicsChecks.h"

#include <chipmunk/chipmunk.h>

#include <cstdint>

namespace kite {

namespace {

// Integers cross the library's pointer-sized fields sign-extended, so -1
// reads back as -1.
uintptr_t fieldOf(int value)
{
    return static_cast<uintptr_t>(static_cast<intptr_t>(value));
}

int intOf(uintptr_t field)
{
    return static_cast<int>(static_cast<intptr_t>(field));
}

} // namespace

KTPhysicsShape* KTPhysicsShape::create(cpShape* shape)
{
    auto* wrapper = new KTPhysicsShape();
    wrapper->m_pShape = shape;
    wrapper->autorelease();
    return wrapper;
}

KTPhysicsShape::~KTPhysicsShape()
{
    cpSpace* space = cpShapeGetSpace(m_pShape);
    if (space != nullptr && !cpSpaceIsLocked(space))
        cpSpaceRemoveShape(space, m_pShape);
    cpShapeFree(m_pShape);
}

void KTPhysicsShape::detach()
{
    // Chipmunk refuses a change of body while the shape is in a space. The flag then leaves the
    // job to leftSpace(), which the world calls after the removal.
    m_bDetached = true;
    if (cpShapeGetSpace(m_pShape) == nullptr)
        cpShapeSetBody(m_pShape, nullptr);
}

void KTPhysicsShape::leftSpace()
{
    if (m_bDetached)
        cpShapeSetBody(m_pShape, nullptr);
}

float KTPhysicsShape::getElasticity()
{
    return static_cast<float>(cpShapeGetElasticity(m_pShape));
}

void KTPhysicsShape::setElasticity(float elasticity)
{
    // The finite test comes first, so NaN or infinity ends here and the sign is not tested.
    if (ktPhysicsAcceptFinite("setElasticity", elasticity)
        && ktPhysicsAccept(elasticity >= 0, "setElasticity", "the elasticity is negative"))
        cpShapeSetElasticity(m_pShape, elasticity);
}

float KTPhysicsShape::getFriction()
{
    return static_cast<float>(cpShapeGetFriction(m_pShape));
}

void KTPhysicsShape::setFriction(float friction)
{
    if (ktPhysicsAcceptFinite("setFriction", friction)
        && ktPhysicsAccept(friction >= 0, "setFriction", "the friction is negative"))
        cpShapeSetFriction(m_pShape, friction);
}

bool KTPhysicsShape::isSensor()
{
    return cpShapeGetSensor(m_pShape) != cpFalse;
}

void KTPhysicsShape::setIsSensor(bool sensor)
{
    cpShapeSetSensor(m_pShape, sensor ? cpTrue : cpFalse);
}

int KTPhysicsShape::getCollisionType()
{
    return intOf(cpShapeGetCollisionType(m_pShape));
}

void KTPhysicsShape::setCollisionType(int type)
{
    cpShapeSetCollisionType(m_pShape, fieldOf(type));
}

int KTPhysicsShape::getCollisionGroup()
{
    return intOf(cpShapeGetFilter(m_pShape).group);
}

void KTPhysicsShape::setCollisionGroup(int group)
{
    // The filter is replaced as a whole, so it is read first to keep the layers. Shapes sharing a
    // group other than 0 do not collide.
    cpShapeFilter filter = cpShapeGetFilter(m_pShape);
    filter.group = fieldOf(group);
    cpShapeSetFilter(m_pShape, filter);
}

int KTPhysicsShape::getCollisionLayers()
{
    return static_cast<int>(cpShapeGetFilter(m_pShape).categories);
}

// One layer mask stands for both the shape's categories and what it
// collides with, so two shapes collide when their masks share a bit.
void KTPhysicsShape::setCollisionLayers(int layers)
{
    // Reading first keeps the group. Masks 6 and 3 share the bit of value 2, so those shapes can
    // collide; 4 and 3 share none.
    cpShapeFilter filter = cpShapeGetFilter(m_pShape);
    filter.categories = filter.mask = static_cast<cpBitmask>(layers);
    cpShapeSetFilter(m_pShape, filter);
}

} // namespace kite
