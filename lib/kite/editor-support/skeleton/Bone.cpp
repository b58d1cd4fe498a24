/*
 * Keeps the bone tree and turns key frames into visible changes. Linking a child sets its parent
 * pointer and armature along with the list entry, so addChild and removeChild are the way to
 * change the tree. The first slot linked becomes the one that display, colour and key-frame calls
 * act on; without it they mostly do nothing. Children are not owned: destroying a bone only
 * unlinks them, while disposing it disposes the whole subtree.
 */
#include "kite/editor-support/skeleton/Bone.h"

#include "kite/editor-support/skeleton/Animation.h"
#include "kite/editor-support/skeleton/AnimationState.h"
#include "kite/editor-support/skeleton/Armature.h"
#include "kite/editor-support/skeleton/ConstValues.h"
#include "kite/editor-support/skeleton/FrameEvent.h"
#include "kite/editor-support/skeleton/IDisplayBridge.h"
#include "kite/editor-support/skeleton/Slot.h"
#include "kite/editor-support/skeleton/SoundEvent.h"
#include "kite/editor-support/skeleton/SoundEventManager.h"
#include "kite/editor-support/skeleton/TransformFrame.h"

#include <algorithm>
#include <stdexcept>

namespace skeleton {

// An empty displayController admits every state. With displayController "walk", a state named
// "run" is refused even when its displayControl is set and its mixing value for this bone is 2 or
// -1.
bool Bone::showsDisplayOf(AnimationState& animationState)
{
    const int32_t mixing = animationState.getMixingTransform(name);
    return animationState.displayControl && (mixing == 2 || mixing == -1)
           && (displayController.empty() || displayController == animationState.name);
}

Bone::Bone()
{
    // DBObject::update passes scale down only when the parent's scaleMode is at least this value,
    // so under a parent with the default scaleMode of 1 a bone does not inherit scale.
    scaleType = 2;
}

Bone::~Bone()
{
    // Children may outlive the bone. Their parent pointers must be cleared, or their own
    // destructors would call forgetChild on freed memory.
    for (DBObject* child : m_children)
        child->m_parent = nullptr;
}

// Called from DBObject::detach, possibly while the child is being destroyed, so it only compares
// pointers and calls nothing on the child. The armature link is left to detach.
void Bone::forgetChild(DBObject* child)
{
    const auto found = std::find(m_children.begin(), m_children.end(), child);
    if (found != m_children.end())
        m_children.erase(found);
    if (m_slot == child)
        m_slot = nullptr;
}

bool Bone::contains(const DBObject* child) const
{
    if (child == nullptr)
        throw std::invalid_argument("child is null");
    if (child == this)
        return false;
    // The parent chain is finite: addChild refuses cycles.
    for (const Bone* ancestor = child->m_parent; ancestor != nullptr; ancestor = ancestor->m_parent)
        if (ancestor == this)
            return true;
    return false;
}

void Bone::addChild(DBObject* child)
{
    if (child == nullptr)
        throw std::invalid_argument("child is null");
    auto* bone = dynamic_cast<Bone*>(child);
    // Checked before anything is changed, so a refused child keeps its old parent and armature.
    if (child == this || (bone != nullptr && bone->contains(this)))
        throw std::invalid_argument("An Bone cannot be added as a child to itself or one of its children "
                                    "(or children's children, etc.)");
    // Leaves the old parent first, which also takes the child out of the old armature. Adding a
    // child to its present parent again moves it to the end of the list.
    if (child->m_parent != nullptr)
        child->m_parent->removeChild(child);
    m_children.push_back(child);
    child->m_parent = this;
    child->setArmature(m_armature);
    if (m_slot == nullptr)
        m_slot = dynamic_cast<Slot*>(child);
}

void Bone::removeChild(DBObject* child)
{
    if (child == nullptr)
        throw std::invalid_argument("child is null");
    const auto found = std::find(m_children.begin(), m_children.end(), child);
    if (found == m_children.end())
        throw std::invalid_argument("child not found");
    m_children.erase(found);
    child->m_parent = nullptr;
    child->setArmature(nullptr);
    // No other slot is promoted, even if some remain among the children; the next slot added takes
    // the place.
    if (m_slot == child)
        m_slot = nullptr;
}

// Reaches only the slots directly under this bone; child bones keep their own visibility.
void Bone::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    for (auto child = m_children.rbegin(); child != m_children.rend(); ++child)
        if (auto* slot = dynamic_cast<Slot*>(*child))
            slot->updateVisible(visible);
}

void Bone::setArmature(Armature* armature)
{
    DBObject::setArmature(armature);
    // Passes on m_armature, not the argument, because the base call leaves it null when the
    // armature does not accept this bone. Child bones repeat this for their own subtrees.
    for (auto child = m_children.rbegin(); child != m_children.rend(); ++child)
        (*child)->setArmature(m_armature);
}

void Bone::dispose()
{
    DBObject::dispose();
    // dispose detaches each child; walk a copy.
    const std::vector<DBObject*> children = std::move(m_children);
    m_children.clear();
    // Each child's dispose calls forgetChild here, which finds the member list already empty and
    // so cannot disturb this loop.
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        (*child)->dispose();
    m_slot = nullptr;
    tweenPivot = Point();
}

Armature* Bone::getChildArmature() const
{
    return m_slot != nullptr ? m_slot->getChildArmature() : nullptr;
}

Object* Bone::getDisplay() const
{
    return m_slot != nullptr ? m_slot->getDisplay() : nullptr;
}

void Bone::setDisplay(Object* display)
{
    if (m_slot != nullptr)
        m_slot->setDisplayValue(display);
}

void Bone::updateColor(float aOffset, float rOffset, float gOffset, float bOffset, float aMultiplier,
                       float rMultiplier, float gMultiplier, float bMultiplier, bool colorChanged)
{
    // Also runs for one call after a change ends, so the bridge receives the final values. Flags
    // true, false, false give two updates, then none.
    if ((colorChanged || isColorChanged) && m_slot != nullptr && m_slot->getDisplayBridge() != nullptr)
        m_slot->getDisplayBridge()->updateColor(aOffset, rOffset, gOffset, bOffset, aMultiplier, rMultiplier,
                                                gMultiplier, bMultiplier);
    isColorChanged = colorChanged;
}

void Bone::arriveAtFrame(Frame* frame, TimelineState*, AnimationState* animationState, bool)
{
    if (frame == nullptr) {
        // An empty stretch of the timeline sends index -1 whatever showsDisplayOf would say, and
        // raises no event, sound or action.
        if (m_slot != nullptr)
            m_slot->changeDisplay(-1);
        return;
    }
    // Bone timelines hold TransformFrames; a plain frame (from a script) only
    // announces its event, sound and action.
    auto* transformFrame = dynamic_cast<TransformFrame*>(frame);
    if (transformFrame != nullptr && animationState != nullptr && m_slot != nullptr
        && showsDisplayOf(*animationState)) {
        const float zOrder = transformFrame->zOrder;
        // NaN compares unequal to everything, so without the isNotNumber test a frame lacking a z
        // order would store NaN and flag a reorder each time.
        if (transformFrame->displayIndex >= 0 && !isNotNumber(zOrder) && zOrder != m_slot->tweenZOrder) {
            m_slot->tweenZOrder = zOrder;
            if (m_armature != nullptr)
                m_armature->slotsZOrderChanged = true;
        }
        m_slot->changeDisplay(transformFrame->displayIndex);
        m_slot->updateVisible(transformFrame->visible);
    }
    // Events, sounds and actions do not depend on showsDisplayOf. This event is queued on the
    // armature, while the sound below is dispatched at once.
    if (!frame->event.empty() && m_armature != nullptr
        && m_armature->hasEventListener(FrameEvent::BONE_FRAME_EVENT)) {
        auto* event = new FrameEvent(FrameEvent::BONE_FRAME_EVENT);
        event->frameLabel = frame->event;
        event->bone = this;
        event->animationState = animationState;
        m_armature->queueEvent(event);
    }
    if (!frame->sound.empty() && SoundEventManager::getInstance()->hasEventListener(SoundEvent::SOUND)) {
        auto* event = new SoundEvent(SoundEvent::SOUND);
        event->armature = m_armature;
        event->animationState = animationState;
        event->sound = frame->sound;
        SoundEventManager::getInstance()->dispatchEvent(event);
    }
    // Starts the action in the child armature of every slot here, not just the first. The copy
    // keeps the loop valid if starting an animation changes the children.
    if (!frame->action.empty())
        for (DBObject* child : std::vector<DBObject*>(m_children))
            if (auto* slot = dynamic_cast<Slot*>(child))
                if (Armature* childArmature = slot->getChildArmature())
                    childArmature->getAnimation()->gotoAndPlay(frame->action);
}

} // namespace skeleton
