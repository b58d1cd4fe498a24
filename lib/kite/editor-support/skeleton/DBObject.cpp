/*
 * Ties an object to its parent bone and armature, and combines its origin, offset and tween into a
 * global transform and matrix. update reads the parent's results, so the parent must be updated
 * first in each pass.
 */
#include "kite/editor-support/skeleton/DBObject.h"

#include "kite/editor-support/skeleton/Armature.h"
#include "kite/editor-support/skeleton/Bone.h"
#include "kite/editor-support/skeleton/ObjectLifetime.h"

#include <cmath>

namespace skeleton {

DBObject::~DBObject()
{
    detach();
    ObjectLifetime::deleted(this);
}

void DBObject::detach()
{
    // Uses forgetChild rather than removeChild, which would call setArmature back on an object
    // that may be in its destructor.
    if (m_parent != nullptr)
        m_parent->forgetChild(this);
    m_parent = nullptr;
    if (m_armature != nullptr)
        m_armature->removeDBObject(this);
    m_armature = nullptr;
}

void DBObject::setArmature(Armature* armature)
{
    if (m_armature != nullptr)
        m_armature->removeDBObject(this);
    m_armature = armature;
    // A plain DBObject (neither bone nor slot) joins no armature.
    if (m_armature != nullptr && !m_armature->addDBObject(this))
        m_armature = nullptr;
}

void DBObject::dispose()
{
    // Out of the armature's lists too: a disposed object that joined another
    // armature must not stay listed (and be deleted) by this one.
    detach();
    fixedRotation = false;
    scaleType = 0;
    isColorChanged = false;
    globalTransformMatrix = Matrix();
    global = DBTransform();
    origin = DBTransform();
    offset = DBTransform();
    // The tween is added to the origin, so its neutral scale is 0; a 1 here would turn an origin
    // scale of 1 into 2.
    tween = DBTransform{0, 0, 0, 0, 0, 0};
}

void DBObject::update()
{
    global.scaleX = (origin.scaleX + tween.scaleX) * offset.scaleX;
    global.scaleY = (origin.scaleY + tween.scaleY) * offset.scaleY;
    const float x = origin.x + offset.x + tween.x;
    const float y = origin.y + offset.y + tween.y;
    float skewX = origin.skewX + offset.skewX + tween.skewX;
    float skewY = origin.skewY + offset.skewY + tween.skewY;
    if (m_parent == nullptr) {
        global.x = x;
        global.y = y;
    } else {
        const Matrix& parent = m_parent->globalTransformMatrix;
        // The position goes through the parent's full matrix even when rotation or scale is not
        // inherited below. With parent a = 2, c = 0 and tx = 10, x = 3 lands at 16.
        global.x = x * parent.a + y * parent.c + parent.tx;
        global.y = x * parent.b + y * parent.d + parent.ty;
        if (!fixedRotation) {
            skewX += m_parent->global.skewX;
            skewY += m_parent->global.skewY;
        }
        if (m_parent->scaleMode >= scaleType) {
            global.scaleX *= m_parent->global.scaleX;
            global.scaleY *= m_parent->global.scaleY;
        }
    }
    global.skewX = skewX;
    global.skewY = skewY;
    Matrix& matrix = globalTransformMatrix;
    matrix.tx = global.x;
    matrix.ty = global.y;
    // Equal skews give a plain rotation, unequal ones a shear. With scaleX 2 and skewY at 90
    // degrees, a is about 0 and b is 2.
    matrix.a = global.scaleX * std::cos(global.skewY);
    matrix.b = global.scaleX * std::sin(global.skewY);
    matrix.c = -global.scaleY * std::sin(global.skewX);
    matrix.d = global.scaleY * std::cos(global.skewX);
}

} // namespace skeleton
