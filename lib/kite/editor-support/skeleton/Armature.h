#pragma once
// One live skeleton: owns its bones and slots, its animation controller and
// its display object; keeps the bones deepest first (so a walk from the end
// updates parents before children) and the slots in drawing order; runs one
// step per frame and dispatches that step's events on itself.
//
// Listeners may dispose the armature during its step, or have its owner
// release it (releaseAfterStep): the step then ends without touching it
// again. Main thread only.

#include "kite/core/objects/SlabAllocator.h"
#include "kite/editor-support/skeleton/EventDispatcher.h"
#include "kite/editor-support/skeleton/IAnimatable.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace skeleton {

class Animation;
class AnimationState;
class Bone;
class DBObject;
class Event;
class Frame;
class Slot;
class TimelineState;

class Armature : public IAnimatable, public EventDispatcher
{
public:
    // Every frame walks these by the thousand.
    KT_SLAB_ALLOCATED(Armature)

    /// Takes the display object (the container of the slots' displays); one
    /// owned elsewhere is not taken (logged) and the armature has none.
    explicit Armature(Object* display);
    /// dispose(); tells the script side the armature is gone.
    ~Armature() override;

    Object* getDisplay() const { return m_display; }
    /// Null once disposed.
    Animation* getAnimation() const { return m_animation; }
    /// One step: the animation, bones, slots, child armatures, the slot
    /// order and the queued events. Idle (child armatures only) while the
    /// animation is stopped or inactive, unless invalidUpdate asked for one.
    void advanceTime(float passedTime) override;
    /// The next step is a full one even when the animation is idle.
    void invalidUpdate() { m_needUpdate = true; }

    /// The last bone or slot of that name, or null.
    Bone* getBone(const std::string& name) const;
    Slot* getSlot(const std::string& name) const;
    /// The last slot showing display; null for null.
    Slot* getSlotByDisplay(const Object* display) const;
    Bone* getBoneByDisplay(const Object* display) const;

    /// Adds a bone or slot at the top level (empty parentName) or under the
    /// named bone. Throws std::invalid_argument "object is null",
    /// "parentName bone not found".
    void addChild(DBObject* object, const std::string& parentName);
    void addBone(Bone* bone, const std::string& parentName);
    /// Take the object (and a bone's subtree) out of the armature, not
    /// deleting them. Throw "slot is null" / "slot not found", "bone is null"
    /// / "bone not found".
    void removeSlot(Slot* slot);
    void removeBone(Bone* bone);
    /// Nothing for an empty or unknown name.
    void removeSlotByName(const std::string& name);
    void removeBoneByName(const std::string& name);
    /// List upkeep for DBObject::setArmature: a bone or slot that names
    /// this armature joins its list (true); anything else is refused.
    bool addDBObject(DBObject* object);
    /// Takes the object out of the lists; it no longer names this armature.
    void removeDBObject(DBObject* object);
    /// Deepest bones first.
    void sortBoneList();
    /// Sorts the slots by z order and re-adds their displays in that order.
    void updateSlotsZOrder();
    /// A clip key frame was reached: its event, sound and action.
    void arriveAtFrame(Frame* frame, TimelineState* timelineState, AnimationState* animationState, bool isCross);
    /// Deletes bones, slots, queued events, the animation and the display.
    void dispose();

    /// Queues an event for the end of the step (taken).
    void queueEvent(Event* event) { m_eventList.push_back(event); }
    /// For an owner done with the armature: deletes it now, or at the end
    /// of the step it is in.
    void releaseAfterStep();

    /// Whether other is shown in a slot of this armature or of an armature
    /// shown in it (searched as deep as armatures nest).
    bool shows(const Armature* other, int depth = 0) const;

    const std::vector<Bone*>& getBoneList() const { return m_boneList; }
    /// Changes whenever a bone joins, leaves or moves in the bone list.
    uint32_t getBoneListVersion() const { return m_boneListVersion; }
    const std::vector<Slot*>& getSlotList() const { return m_slotList; }

    static bool sortBone(const std::pair<int, Bone*>& a, const std::pair<int, Bone*>& b) { return a.first > b.first; }
    static bool sortSlot(const Slot* a, const Slot* b);

    std::string name;
    /// The slot order is rebuilt at the next step.
    bool slotsZOrderChanged = false;

private:
    /// Whether the step must stop: disposed or released by a listener.
    bool stepEnded() const { return m_animation == nullptr || m_releaseAfterStep; }
    /// Advances the child armatures shown on stage, last slot first.
    void advanceChildren(float passedTime);
    void step(float passedTime);
    /// Ends a step; the last one deletes a released armature.
    void endStep();
    void dispatchQueuedEvents();

    std::vector<Slot*> m_slotList;
    std::vector<Bone*> m_boneList;
    uint32_t m_boneListVersion = 0;
    std::vector<Event*> m_eventList;
    bool m_needUpdate = false;
    Object* m_display;
    Animation* m_animation;
    /// Steps in progress (a listener may step the armature again).
    int m_stepDepth = 0;
    bool m_releaseAfterStep = false;
};

} // namespace skeleton
