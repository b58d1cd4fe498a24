#pragma once
// Common base of bones and slots: the transform chain. Each armature step
// computes `global` and the matrix from origin, offset and the animation's
// tween, in the space of the parent bone. Not owned by its parent bone; the
// armature's lists own bones and slots.

#include "kite/editor-support/skeleton/DBTransform.h"
#include "kite/editor-support/skeleton/Matrix.h"

#include <cstdint>
#include <string>

namespace skeleton {

class Armature;
class Bone;

class DBObject
{
public:
    DBObject() = default;
    DBObject(const DBObject&) = delete;
    DBObject& operator=(const DBObject&) = delete;
    /// Tells the script side the object is gone.
    virtual ~DBObject();

    virtual void setVisible(bool visible) { m_visible = visible; }
    virtual bool getVisible() { return m_visible; }
    virtual Armature* getArmature() { return m_armature; }
    /// Leaves the old armature's lists and joins the new one's (null: none).
    virtual void setArmature(Armature* armature);
    /// Detaches from parent and armature and resets the transforms.
    virtual void dispose();
    /// Computes `global` and the matrix; the parent is updated first.
    virtual void update();

    Bone* getParent() const { return m_parent; }
    /// Clears the armature when it is armature (no list upkeep).
    void forgetArmature(const Armature* armature)
    {
        if (m_armature == armature)
            m_armature = nullptr;
    }

    std::string name;
    /// The parent's skew is not added to this object's skew.
    bool fixedRotation = false;
    /// Armature space, after update.
    DBTransform global;
    /// From the data.
    DBTransform origin;
    /// Set by scripts: positions and skews added, scales multiplied.
    DBTransform offset;
    /// Written by the animation: a delta, scales added (0: unchanged).
    DBTransform tween{0, 0, 0, 0, 0, 0};
    Matrix globalTransformMatrix;
    /// Children inherit a bone's scale when their scaleType is not above its
    /// scaleMode: 2 for bones, 1 for slots.
    int32_t scaleType = 0;
    /// The colour flag last given to Bone::updateColor.
    bool isColorChanged = false;

protected:
    friend class Bone;

    /// Leaves the parent's children and the armature's lists without any
    /// other change: an object deleted while attached (a script's, collected)
    /// leaves no dangling pointer there.
    void detach();

    bool m_visible = true;
    Bone* m_parent = nullptr;
    Armature* m_armature = nullptr;
};

} // namespace skeleton
