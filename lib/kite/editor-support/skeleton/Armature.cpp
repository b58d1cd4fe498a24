/*
 * Steps one skeleton each frame and keeps its bone and slot lists. advanceTime counts the steps in
 * progress around step, which moves the animation, then bones, slots and child armatures, and
 * sends queued events last. Listeners may dispose or release the armature on the way, so step
 * checks stepEnded after the animation, the children and its dispatches. Objects enter the lists
 * through addDBObject and leave through removeDBObject, which also pass ownership; dispose deletes
 * whatever is still listed.
 */
#include "kite/editor-support/skeleton/Armature.h"

#include "kite/core/platform/ios/KTCommon.h"
#include "kite/editor-support/skeleton/Animation.h"
#include "kite/editor-support/skeleton/AnimationState.h"
#include "kite/editor-support/skeleton/ArmatureEvent.h"
#include "kite/editor-support/skeleton/Bone.h"
#include "kite/editor-support/skeleton/ConstValues.h"
#include "kite/editor-support/skeleton/Frame.h"
#include "kite/editor-support/skeleton/FrameEvent.h"
#include "kite/editor-support/skeleton/IDisplayBridge.h"
#include "kite/editor-support/skeleton/ObjectLifetime.h"
#include "kite/editor-support/skeleton/Slot.h"
#include "kite/editor-support/skeleton/SoundEvent.h"
#include "kite/editor-support/skeleton/SoundEventManager.h"

#include <algorithm>
#include <stdexcept>

namespace skeleton {
namespace {

/// Child armatures stepped inside their parents' steps, counted down the nesting.
int s_childStepDepth = 0;

// Searches from the end, so the last of several equal names wins. The bone list is sorted deepest
// first, which makes that the shallowest bone of the name.
template <typename T> T* findLast(const std::vector<T*>& list, const std::string& name)
{
    for (auto item = list.rbegin(); item != list.rend(); ++item)
        if ((*item)->name == name)
            return *item;
    return nullptr;
}

/// Takes a listed object out of its armature (through its bone, if it has one); throws
/// std::invalid_argument with isNull or notFound otherwise.
template <typename T>
void takeOut(const std::vector<T*>& list, T* object, const char* isNull, const char* notFound)
{
    if (object == nullptr)
        throw std::invalid_argument(isNull);
    // The list is searched by pointer before the object is used, so one that belongs elsewhere is
    // refused without being touched.
    if (std::find(list.begin(), list.end(), object) == list.end())
        throw std::invalid_argument(notFound);
    if (Bone* parent = object->getParent())
        parent->removeChild(object);
    else
        object->setArmature(nullptr);
}

/// Whether object was in the list (and is no longer).
template <typename T> bool erase(std::vector<T*>& list, const DBObject* object)
{
    const auto found = std::find(list.begin(), list.end(), object);
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}

} // namespace

Armature::Armature(Object* display) : m_display(display), m_animation(new Animation(this))
{
    // Ownership is settled first because dispose deletes m_display; a display with another owner
    // would be deleted twice.
    if (m_display != nullptr && !m_display->takeOwnership()) {
        kite::KTLog("skeleton: an armature's display belongs to another owner: the armature has none");
        m_display = nullptr;
    }
    ObjectLifetime::adopted(m_display);
}

Armature::~Armature()
{
    dispose();
}

// Deleting during a step would pull the members from under the frames still running on the stack,
// so then only the flag is set and endStep deletes later.
void Armature::releaseAfterStep()
{
    if (m_stepDepth == 0)
        delete this;
    else
        m_releaseAfterStep = true;
}

void Armature::endStep()
{
    // A listener that steps the armature again raises the depth to 2. The inner step brings it
    // back to 1 and deletes nothing; the outer one reaches 0 and deletes a released armature.
    if (--m_stepDepth == 0 && m_releaseAfterStep)
        delete this;
}

void Armature::advanceTime(float passedTime)
{
    if (m_animation == nullptr || m_releaseAfterStep)
        return;
    // The destructor ends the step however step is left, by return or exception. The armature may
    // be gone afterwards, so nothing may follow the call to step that uses a member.
    struct StepScope {
        Armature& armature;
        ~StepScope() { armature.endStep(); }
    };
    ++m_stepDepth;
    const StepScope scope{*this};
    step(passedTime);
}

void Armature::advanceChildren(float passedTime)
{
    // The depth also indexes s_walks below, so it has to stay under kMaxArmatureNesting.
    if (s_childStepDepth >= kMaxArmatureNesting)
        return;
    // The walk goes over a copy: a child's listeners may change the list.
    // Each nesting depth keeps its copy's storage, so that a step allocates
    // nothing once the lists have been seen.
    static std::vector<Slot*> s_walks[kMaxArmatureNesting];
    // A child's own call runs one depth further and fills the next vector, so it cannot overwrite
    // the one this loop is walking.
    std::vector<Slot*>& slots = s_walks[s_childStepDepth];
    slots.assign(m_slotList.begin(), m_slotList.end());
    ++s_childStepDepth;
    for (auto slot = slots.rbegin(); slot != slots.rend() && !stepEnded(); ++slot)
        if ((*slot)->isDisplayOnStage())
            if (Armature* child = (*slot)->getChildArmature())
                child->advanceTime(passedTime);
    --s_childStepDepth;
}

void Armature::step(float passedTime)
{
    // An idle armature still drives its children. They get time scaled by this animation: at a
    // scale of 0.5, a step of 0.02 reaches them as 0.01, and their own children get that scaled
    // once more.
    if (!m_animation->getIsPlaying() && !m_needUpdate) {
        advanceChildren(m_animation->getTimeScale() * passedTime);
        return;
    }
    // Cleared before the work, so an invalidUpdate made by a listener during this step still
    // counts for the next one.
    m_needUpdate = false;
    m_animation->advanceTime(passedTime);
    if (stepEnded())
        return;
    // Read after the animation has advanced, so a time scale changed during that call already
    // applies to the children.
    const float childTime = m_animation->getTimeScale() * passedTime;
    // Walking from the end updates parents before their children, as the list holds the deepest
    // bones first; slots follow once the bones are in place.
    for (auto bone = m_boneList.rbegin(); bone != m_boneList.rend(); ++bone)
        (*bone)->update();
    for (auto slot = m_slotList.rbegin(); slot != m_slotList.rend(); ++slot)
        (*slot)->update();
    advanceChildren(childTime);
    if (stepEnded())
        return;
    if (slotsZOrderChanged) {
        updateSlotsZOrder();
        if (hasEventListener(ArmatureEvent::Z_ORDER_UPDATED)) {
            dispatchEvent(new ArmatureEvent(ArmatureEvent::Z_ORDER_UPDATED));
            if (stepEnded())
                return;
        }
    }
    dispatchQueuedEvents();
}

void Armature::dispatchQueuedEvents()
{
    // Each event leaves the queue before its listeners run: they may queue
    // more (dispatched in this loop) or dispose the armature.
    while (!m_eventList.empty()) {
        Event* event = m_eventList.front();
        m_eventList.erase(m_eventList.begin());
        dispatchEvent(event);
        // Events still queued are not lost track of: dispose deletes them, and a released armature
        // disposes itself in its destructor.
        if (stepEnded())
            return;
    }
}

Bone* Armature::getBone(const std::string& name) const
{
    return findLast(m_boneList, name);
}

Slot* Armature::getSlot(const std::string& name) const
{
    return findLast(m_slotList, name);
}

Slot* Armature::getSlotByDisplay(const Object* display) const
{
    // Without this check, null would match a slot that has no display.
    if (display == nullptr)
        return nullptr;
    for (auto slot = m_slotList.rbegin(); slot != m_slotList.rend(); ++slot)
        if ((*slot)->getDisplay() == display)
            return *slot;
    return nullptr;
}

Bone* Armature::getBoneByDisplay(const Object* display) const
{
    const Slot* slot = getSlotByDisplay(display);
    return slot != nullptr ? slot->getParent() : nullptr;
}

void Armature::addChild(DBObject* object, const std::string& parentName)
{
    if (object == nullptr)
        throw std::invalid_argument("object is null");
    if (parentName.empty()) {
        // The object leaves its old bone first so that it is top level when it joins; sortBoneList
        // measures depth through getParent.
        if (Bone* parent = object->getParent())
            parent->removeChild(object);
        object->setArmature(this);
        return;
    }
    Bone* parent = getBone(parentName);
    if (parent == nullptr)
        throw std::invalid_argument("parentName bone not found");
    parent->addChild(object);
}

void Armature::addBone(Bone* bone, const std::string& parentName)
{
    addChild(bone, parentName);
}

void Armature::removeSlot(Slot* slot)
{
    takeOut(m_slotList, slot, "slot is null", "slot not found");
}

void Armature::removeBone(Bone* bone)
{
    takeOut(m_boneList, bone, "bone is null", "bone not found");
}

void Armature::removeSlotByName(const std::string& name)
{
    if (Slot* slot = name.empty() ? nullptr : getSlot(name))
        removeSlot(slot);
}

void Armature::removeBoneByName(const std::string& name)
{
    if (Bone* bone = name.empty() ? nullptr : getBone(name))
        removeBone(bone);
}

bool Armature::addDBObject(DBObject* object)
{
    // Only objects joining through setArmature: an object in two armatures'
    // lists would be deleted twice.
    if (object == nullptr || object->getArmature() != this)
        return false;
    if (auto* slot = dynamic_cast<Slot*>(object)) {
        // Joining again adds no second entry, which dispose would delete twice, and still returns
        // true. A new slot sits at the end until updateSlotsZOrder sorts the list.
        if (std::find(m_slotList.begin(), m_slotList.end(), slot) == m_slotList.end())
            m_slotList.push_back(slot);
    } else if (auto* bone = dynamic_cast<Bone*>(object)) {
        if (std::find(m_boneList.begin(), m_boneList.end(), bone) == m_boneList.end()) {
            m_boneList.push_back(bone);
            sortBoneList();
        }
    } else {
        return false;
    }
    // The lists own what they hold.
    ObjectLifetime::adopted(object);
    return true;
}

void Armature::removeDBObject(DBObject* object)
{
    if (object == nullptr)
        return;
    const bool listedBone = erase(m_boneList, object);
    // Adds 1 only when a bone was really removed. Caches kept by bone index, such as the one in
    // AnimationState::timelineStateAt, compare this version, and losing a slot leaves them valid.
    m_boneListVersion += listedBone;
    const bool listed = erase(m_slotList, object) | listedBone;
    // Out of the lists, the armature no longer answers for it.
    object->forgetArmature(this);
    // Only a listed object was adopted by addDBObject, so only a listed one is released.
    if (listed)
        ObjectLifetime::released(object);
}

// Depth counts the bone itself, so a top-level bone has 1 and its child 2. The list is read from
// the end, which reverses bones of equal depth: [A, B, root] with A and B under root becomes [B,
// A, root].
void Armature::sortBoneList()
{
    if (m_boneList.empty())
        return;
    std::vector<std::pair<int, Bone*>> depths;
    depths.reserve(m_boneList.size());
    for (auto bone = m_boneList.rbegin(); bone != m_boneList.rend(); ++bone) {
        int depth = 0;
        for (const DBObject* link = *bone; link != nullptr; link = link->getParent())
            ++depth;
        depths.emplace_back(depth, *bone);
    }
    ++m_boneListVersion;
    std::stable_sort(depths.begin(), depths.end(), sortBone);
    for (size_t i = 0; i < depths.size(); ++i)
        m_boneList[i] = depths[i].second;
}

bool Armature::shows(const Armature* other, int depth) const
{
    // The depth limit also ends the search when armatures show each other in a circle.
    if (depth >= kMaxArmatureNesting)
        return false;
    // Whole display lists are searched, so a child armature counts even when it is not the slot's
    // current display.
    for (const Slot* slot : m_slotList)
        for (const Object* display : slot->getDisplayList())
            if (const auto* child = dynamic_cast<const Armature*>(display))
                if (child == other || child->shows(other, depth + 1))
                    return true;
    return false;
}

bool Armature::sortSlot(const Slot* a, const Slot* b)
{
    return a->getZOrder() < b->getZOrder();
}

void Armature::updateSlotsZOrder()
{
    // Ascending and stable: slots with the same z order keep their relative places. The walk below
    // then starts with the highest.
    std::stable_sort(m_slotList.begin(), m_slotList.end(), sortSlot);
    for (auto slot = m_slotList.rbegin(); slot != m_slotList.rend(); ++slot)
        if ((*slot)->isDisplayOnStage() && (*slot)->getDisplayBridge() != nullptr)
            (*slot)->getDisplayBridge()->addDisplay(m_display, -1);
    slotsZOrderChanged = false;
}

// The three parts differ in timing. The frame event waits in the queue for the end of the step,
// the sound is dispatched at once, and the action switches the animation straight away.
void Armature::arriveAtFrame(Frame* frame, TimelineState*, AnimationState* animationState, bool)
{
    if (frame == nullptr)
        return;
    if (!frame->event.empty() && hasEventListener(FrameEvent::ANIMATION_FRAME_EVENT)) {
        auto* event = new FrameEvent(FrameEvent::ANIMATION_FRAME_EVENT);
        event->frameLabel = frame->event;
        event->animationState = animationState;
        queueEvent(event);
    }
    if (!frame->sound.empty() && SoundEventManager::getInstance()->hasEventListener(SoundEvent::SOUND)) {
        auto* event = new SoundEvent(SoundEvent::SOUND);
        event->armature = this;
        event->animationState = animationState;
        event->sound = frame->sound;
        SoundEventManager::getInstance()->dispatchEvent(event);
    }
    // Sound listeners have run by now and may have disposed the armature, hence the check of
    // m_animation. The action is skipped when the state has stopped or completed.
    if (!frame->action.empty() && animationState != nullptr && animationState->getIsPlaying() && m_animation != nullptr)
        m_animation->gotoAndPlay(frame->action);
}

void Armature::dispose()
{
    // No early return once disposed: a script may add bones and slots to a disposed armature,
    // and the lists own them, so every dispose (the destructor's too) deletes what they hold.
    if (m_animation != nullptr)
        m_animation->dispose();
    // The lists are emptied before anything is disposed, so a call back into removeDBObject finds
    // nothing to erase and cannot disturb the loops below.
    std::vector<Slot*> slots;
    slots.swap(m_slotList);
    std::vector<Bone*> bones;
    bones.swap(m_boneList);
    ++m_boneListVersion;
    // Every slot and bone is disposed before the first is deleted, so one being disposed can still
    // reach the others.
    for (Slot* slot : slots)
        slot->dispose();
    for (Bone* bone : bones)
        bone->dispose();
    for (Slot* slot : slots)
        delete slot;
    for (Bone* bone : bones)
        delete bone;
    std::vector<Event*> events;
    events.swap(m_eventList);
    for (Event* event : events)
        delete event;
    delete m_animation;
    // The null pointer is what tells stepEnded, and so a step still in progress, that the armature
    // is disposed.
    m_animation = nullptr;
    delete m_display;
    m_display = nullptr;
}

} // namespace skeleton
