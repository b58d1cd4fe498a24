/*
 * Draws a picture of a physics space by turning its shapes and constraints into dots, segments and
 * polygons in world coordinates. draw() drives it: the space's iterators call drawShape and
 * drawConstraint through lambdas that get the node back from the user pointer, then the base class
 * renders the geometry and it is emptied. The space is reached through the world's link at each
 * draw, so a destroyed world yields no picture.
 */
#include "kite/external/chipmunk/kite_support/KTPhysicsDebugNode.h"

#include <chipmunk/chipmunk.h>
// The shape kind and a body's idle time are read from the structures.
#include <chipmunk/chipmunk_structs.h>

#include <algorithm>
#include <vector>

namespace kite {

namespace {

constexpr ktColor4F kAsleep = {0.5f, 0.5f, 0.5f, 0.5f};
constexpr ktColor4F kIdle = {0.33f, 0.33f, 0.33f, 0.5f};
constexpr ktColor4F kAwake = {1.0f, 0.0f, 0.0f, 0.5f};
constexpr ktColor4F kConstraint = {0.0f, 1.0f, 0.0f, 0.5f};
constexpr float kAnchorRadius = 3.0f;
constexpr float kLineRadius = 1.0f;

KTPoint pointOf(cpVect v)
{
    return KTPoint(static_cast<float>(v.x), static_cast<float>(v.y));
}

ktColor4F colorOf(cpBody* body)
{
    // A body outside a space has no threshold to compare with, so the null test comes first.
    // Chipmunk marks a static body by an infinite idle time, so the space's own static body comes
    // out as kIdle even when the threshold is the largest finite number.
    cpSpace* space = cpBodyGetSpace(body);
    if (space == nullptr || cpBodyIsSleeping(body))
        return kAsleep;
    return body->sleeping.idleTime > cpSpaceGetSleepTimeThreshold(space) ? kIdle : kAwake;
}

KTPoint worldPoint(cpBody* body, cpVect local)
{
    return pointOf(cpBodyLocalToWorld(body, local));
}

} // namespace

KTPhysicsDebugNode* KTPhysicsDebugNode::create(KTPhysicsWorld* world)
{
    auto* node = new KTPhysicsDebugNode();
    node->m_world = world->getLink();
    return ktAutoreleasedIf(node, node->init());
}

cpSpace* KTPhysicsDebugNode::getSpace() const
{
    // Two tests: the link itself may be empty, and the pointer it shares turns null when the world
    // dies.
    return m_world && *m_world != nullptr ? (*m_world)->getSpace() : nullptr;
}

void KTPhysicsDebugNode::draw()
{
    cpSpace* space = getSpace();
    if (space == nullptr)
        return;
    cpSpaceEachShape(
        space, [](cpShape* shape, void* node) { static_cast<KTPhysicsDebugNode*>(node)->drawShape(shape); }, this);
    cpSpaceEachConstraint(
        space, [](cpConstraint* joint, void* node) { static_cast<KTPhysicsDebugNode*>(node)->drawConstraint(joint); },
        this);
    KTDrawNode::draw();
    // The geometry is built anew on the next draw; kept, it would pile up frame after frame.
    clear();
}

void KTPhysicsDebugNode::drawShape(cpShape* shape)
{
    cpBody* body = cpShapeGetBody(shape);
    if (body == nullptr)
        return;
    const ktColor4F color = colorOf(body);
    switch (shape->klass->type) {
    case CP_CIRCLE_SHAPE: {
        const float radius = static_cast<float>(cpCircleShapeGetRadius(shape));
        const cpVect centre = cpBodyLocalToWorld(body, cpCircleShapeGetOffset(shape));
        // The radius has a floor of 1 so a tiny circle stays visible. The line shows the body's
        // turn: with centre (10, 20), radius 5 and rotation (0, 1) it ends at (10, 25).
        drawDot(pointOf(centre), std::max(radius, 1.0f), color);
        drawSegment(pointOf(centre), pointOf(cpvadd(centre, cpvmult(cpBodyGetRotation(body), radius))), kLineRadius,
                    color);
        break;
    }
    case CP_SEGMENT_SHAPE:
        drawSegment(worldPoint(body, cpSegmentShapeGetA(shape)), worldPoint(body, cpSegmentShapeGetB(shape)),
                    std::max(static_cast<float>(cpSegmentShapeGetRadius(shape)), 2.0f), color);
        break;
    case CP_POLY_SHAPE: {
        // A hull of fewer than three vertices has no area to fill.
        const int count = cpPolyShapeGetCount(shape);
        if (count < 3)
            break;
        std::vector<KTPoint> vertices(static_cast<size_t>(count));
        // Vertices are stored relative to the body, so they must be turned and moved with it.
        for (int i = 0; i < count; ++i)
            vertices[static_cast<size_t>(i)] = worldPoint(body, cpPolyShapeGetVert(shape, i));
        const ktColor4F border = {color.r, color.g, color.b, 0.75f};
        drawPolygon(vertices.data(), static_cast<unsigned int>(count), color, 1.0f, border);
        break;
    }
    default:
        break;
    }
}

void KTPhysicsDebugNode::drawConstraint(cpConstraint* constraint)
{
    cpBody* a = cpConstraintGetBodyA(constraint);
    cpBody* b = cpConstraintGetBodyB(constraint);
    // Pin and slide joints share one picture, but their anchor getters fit one joint kind each, so
    // the kind picks the getter.
    if (cpConstraintIsPinJoint(constraint) || cpConstraintIsSlideJoint(constraint)) {
        const bool pin = cpConstraintIsPinJoint(constraint);
        const KTPoint anchorA =
            worldPoint(a, pin ? cpPinJointGetAnchorA(constraint) : cpSlideJointGetAnchorA(constraint));
        const KTPoint anchorB =
            worldPoint(b, pin ? cpPinJointGetAnchorB(constraint) : cpSlideJointGetAnchorB(constraint));
        drawDot(anchorA, kAnchorRadius, kConstraint);
        drawDot(anchorB, kAnchorRadius, kConstraint);
        drawSegment(anchorA, anchorB, kLineRadius, kConstraint);
    } else if (cpConstraintIsPivotJoint(constraint)) {
        drawDot(worldPoint(a, cpPivotJointGetAnchorA(constraint)), kAnchorRadius, kConstraint);
        drawDot(worldPoint(b, cpPivotJointGetAnchorB(constraint)), kAnchorRadius, kConstraint);
    } else if (cpConstraintIsGrooveJoint(constraint)) {
        // The groove lies on body a, and the anchor that slides along it on body b.
        drawDot(worldPoint(b, cpGrooveJointGetAnchorB(constraint)), kAnchorRadius, kConstraint);
        drawSegment(worldPoint(a, cpGrooveJointGetGrooveA(constraint)),
                    worldPoint(a, cpGrooveJointGetGrooveB(constraint)), kLineRadius, kConstraint);
    }
}

} // namespace kite
