#pragma once
// A node of an armature's bone tree: holds child bones and slots (not
// owned), receives the animation's tween and reacts to key frames of its
// timelines (display switches, events, sounds, child-armature actions).

#include "kite/core/objects/SlabAllocator.h"
#include "kite/editor-support/skeleton/DBObject.h"
#include "kite/editor-support/skeleton/Point.h"

#include <vector>

namespace skeleton {

class AnimationState;
class Frame;
class Object;
class Slot;
class TimelineState;

class Bone : public DBObject
{
public:
    // Every frame walks these by the thousand.
    KT_SLAB_ALLOCATED(Bone)

    Bone();
    ~Bone() override;

    /// Moves child here from its parent and into this bone's armature.
    /// Throws std::invalid_argument for null, this bone or an ancestor.
    void addChild(DBObject* child);
    /// Throws std::invalid_argument for null or a child of another bone.
    void removeChild(DBObject* child);
    /// Whether this bone is a strict ancestor of child; throws for null.
    bool contains(const DBObject* child) const;

    void setVisible(bool visible) override;
    void setArmature(Armature* armature) override;
    void dispose() override;

    /// Those of the bone's slot; null without one.
    Armature* getChildArmature() const;
    Object* getDisplay() const;
    /// Sets the slot's current display; nothing without a slot.
    void setDisplay(Object* display);
    /// Passes the colour to the slot's bridge when it changed now or before.
    void updateColor(float aOffset, float rOffset, float gOffset, float bOffset, float aMultiplier,
                     float rMultiplier, float gMultiplier, float bMultiplier, bool colorChanged);
    /// The bone's timeline entered frame (null: the timeline has none).
    void arriveAtFrame(Frame* frame, TimelineState* timelineState, AnimationState* animationState, bool isCross);

    const std::vector<DBObject*>& getChildren() const { return m_children; }
    Slot* getSlot() const { return m_slot; }

    /// Children whose scaleType is not above it inherit the bone's scale.
    int32_t scaleMode = 1;
    /// Blended pivot delta from the animation, applied to the slots.
    Point tweenPivot;
    /// When set, only the animation of this name switches the display.
    std::string displayController;

private:
    friend class DBObject;

    /// Drops a dying child from the children (no other change).
    void forgetChild(DBObject* child);
    /// Whether the state's key frames may switch this bone's display.
    bool showsDisplayOf(AnimationState& animationState);

    std::vector<DBObject*> m_children;
    /// The first slot added (cleared when it is removed).
    Slot* m_slot = nullptr;
};

} // namespace skeleton
