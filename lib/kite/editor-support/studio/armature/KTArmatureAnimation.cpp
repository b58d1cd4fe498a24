/*
 * Turns a request for a movement into running tweens and keeps the movement's clock in step with
 * them. play() settles the parameters, collects one retained tween per bone with key frames and
 * applies the first pose. After that, update() steps the clock, then the tweens, and delivers the
 * queued events last. updateHandler() moves the clock from blend-in to passes to completion, and
 * completion is also what starts the next entry of a movement list. init() has to come first,
 * because the playing methods use the armature without checking it.
 */
#include "kite/editor-support/studio/armature/KTArmatureAnimation.h"

#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTInteger.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/editor-support/studio/armature/ArmatureReadiness.h"
#include "kite/editor-support/studio/armature/KTAnimationData.h"
#include "kite/editor-support/studio/armature/KTArmature.h"
#include "kite/editor-support/studio/armature/KTBone.h"
#include "kite/editor-support/studio/armature/KTDisplayManager.h"
#include "kite/editor-support/studio/armature/KTMovementBoneData.h"
#include "kite/editor-support/studio/armature/KTMovementData.h"
#include "kite/editor-support/studio/armature/KTTween.h"
#include "kite/editor-support/studio/armature/KTTweenFunction.h"

#include <cmath>

namespace kite::extension {

KTArmatureAnimation* KTArmatureAnimation::create(KTArmature* armature)
{
    auto* animation = new KTArmatureAnimation();
    return ktAutoreleasedIf(animation, animation->init(armature));
}

// clearTweens() gives back the references play() took on the tweens; the other three members are
// released by assigning null. The armature is left alone because it was never retained.
KTArmatureAnimation::~KTArmatureAnimation()
{
    clearTweens();
    ktAssignRetained(m_pAnimationData, static_cast<KTAnimationData*>(nullptr));
    ktAssignRetained(m_pUserObject, static_cast<KTObject*>(nullptr));
    ktAssignRetained(m_pScriptListenerDict, static_cast<KTDictionary*>(nullptr));
}

bool KTArmatureAnimation::init(KTArmature* armature)
{
    if (armature == nullptr) {
        KTLog("KTArmatureAnimation: no animation without an armature");
        return false;
    }
    m_pArmature = armature;
    clearTweens();
    return true;
}

void KTArmatureAnimation::clearTweens()
{
    // Each leaves the list before it is released; the storage stays for the
    // next movement, so that playing one allocates nothing.
    while (!m_tweens.empty()) {
        KTTween* tween = m_tweens.back();
        m_tweens.pop_back();
        tween->release();
    }
}

void KTArmatureAnimation::setSpeedScale(float speedScale)
{
    if (speedScale == m_fSpeedScale)
        return;
    m_fSpeedScale = speedScale;
    // The process scale is the speed scale times the movement's scale: speed 2 with a movement
    // scale of 0.5 gives 1. Before the first movement there is no scale to multiply by, so the
    // speed scale is used alone.
    m_fProcessScale = m_pMovementData == nullptr ? speedScale : speedScale * m_pMovementData->scale;
    KTDICT_FOREACH(m_pArmature->getBoneDic(), element)
    {
        auto* bone = static_cast<KTBone*>(element->getObject());
        bone->getTween()->setProcessScale(m_fProcessScale);
        // A nested armature takes the combined scale as its own speed scale and multiplies its own
        // movement's scale on top. An outer process scale of 1 and an inner movement scale of 0.5
        // run the inner tweens at 0.5.
        if (bone->getChildArmature() != nullptr)
            bone->getChildArmature()->getAnimation()->setSpeedScale(m_fProcessScale);
    }
}

void KTArmatureAnimation::play(const char* name, int durationTo, int durationTween, int loop, int tweenEasing)
{
    KTMovementData* movement =
        m_pAnimationData != nullptr && name != nullptr ? m_pAnimationData->getMovement(name) : nullptr;
    if (movement == nullptr) {
        KTLog("armature: %s has no movement %s; nothing played", m_pArmature->getName().c_str(),
              name != nullptr ? name : "(null)");
        return;
    }
    m_pMovementData = movement;
    m_iRawDuration = movement->duration;
    m_strMovementID = name;
    m_fProcessScale = m_fSpeedScale * movement->scale;

    durationTo = durationTo == -1 ? movement->durationTo : durationTo;
    durationTween = durationTween == -1 ? movement->durationTween : durationTween;
    // The order of these two steps matters: -1 first becomes the movement's own tween length, and
    // a 0 from either source then becomes its full duration. With a duration of 30 and an own
    // tween length of 0, passing -1 gives 30. The result can be 0 only for a movement of 0 frames.
    durationTween = durationTween == 0 ? movement->duration : durationTween;
    tweenEasing = tweenEasing == kTweenEasingNone ? movement->tweenEasing : tweenEasing;
    // Any negative value takes the movement's own loop flag, while an explicit 0 still means play
    // once.
    loop = loop < 0 ? static_cast<int>(movement->loop) : loop;

    // A direct call to play() ends a running movement list. updateMovementList() also comes
    // through here and sets the flag again afterwards.
    m_bOnMovementList = false;
    KTProcessBase::play(durationTo, durationTween, loop, tweenEasing);
    // A movement without duration goes straight to the single-frame state, which updateHandler()
    // completes without a start event. Other movements begin with a blend-in state, and
    // updateHandler() later divides by the tween length set here.
    if (m_iRawDuration == 0) {
        m_eLoopType = kArmatureSingleFrame;
    } else {
        m_iDurationTween = durationTween;
        m_eLoopType = loop != 0 ? kArmatureToLoopFront : kArmatureNoLoop;
    }

    clearTweens();
    KTDICT_FOREACH(m_pArmature->getBoneDic(), element)
    {
        auto* bone = static_cast<KTBone*>(element->getObject());
        KTMovementBoneData* track = movement->getMovementBoneData(bone->getName().c_str());
        KTTween* tween = bone->getTween();
        if (track != nullptr && track->frames.count() > 0) {
            // This reference is the one clearTweens() releases; the list must not hold a tween
            // without it.
            tween->retain();
            m_tweens.push_back(tween);
            // Every track runs as long as its movement.
            track->duration = static_cast<float>(movement->duration);
            tween->play(track, durationTo, durationTween, loop, tweenEasing);
            tween->setProcessScale(m_fProcessScale);
            if (bone->getChildArmature() != nullptr)
                bone->getChildArmature()->getAnimation()->setSpeedScale(m_fProcessScale);
        } else if (!bone->getIgnoreMovementBoneData()) {
            // A bone without key frames in this movement gets display index -1 and a stopped
            // tween, and stays out of m_tweens, so update() does not step it. Bones set to ignore
            // movement data are left as they are.
            bone->getDisplayManager()->changeDisplayWithIndex(-1, false);
            tween->stop();
        }
    }
    // A step of zero time applies the new movement at once instead of leaving the old pose until
    // the next frame.
    m_pArmature->update(0);
}

void KTArmatureAnimation::playWithIndex(int index, int durationTo, int durationTween, int loop, int tweenEasing)
{
    if (const std::string* name = movementNameAt(index))
        play(name->c_str(), durationTo, durationTween, loop, tweenEasing);
}

// The pointer refers to a string inside the animation data, so it is good only while that list of
// names is unchanged. The index is tested for being negative before the cast, which would turn -1
// into a huge number.
const std::string* KTArmatureAnimation::movementNameAt(int index) const
{
    const std::vector<std::string>* names = m_pAnimationData != nullptr ? &m_pAnimationData->movementNames : nullptr;
    if (names == nullptr || index < 0 || static_cast<size_t>(index) >= names->size()) {
        KTLog("armature: %s has no movement at index %d; nothing played", m_pArmature->getName().c_str(), index);
        return nullptr;
    }
    return &(*names)[index];
}

void KTArmatureAnimation::startMovementList(std::vector<std::string> names, int durationTo, bool loop)
{
    m_movementList = std::move(names);
    m_bMovementListLoop = loop;
    m_iMovementListDurationTo = durationTo;
    // The flag must be set before the call below, since updateMovementList() returns at once
    // without it.
    m_bOnMovementList = true;
    m_uMovementIndex = 0;
    updateMovementList();
}

void KTArmatureAnimation::playMovementNames(const std::vector<std::string>& names, int durationTo, bool loop)
{
    startMovementList(names, durationTo, loop);
}

void KTArmatureAnimation::playMovementIndexes(const std::vector<int>& indexes, int durationTo, bool loop)
{
    std::vector<std::string> names;
    for (int index : indexes) {
        const std::string* name = movementNameAt(index);
        // One bad index drops the whole request before anything has changed: with three movements,
        // {0, 9} plays nothing and leaves the current movement running.
        if (name == nullptr)
            return;
        names.push_back(*name);
    }
    startMovementList(std::move(names), durationTo, loop);
}

// Elements that are not strings are skipped, and a null array counts as an empty list, which
// starts no movement.
void KTArmatureAnimation::playMovementNameArray(KTArray* names, int durationTo, bool loop)
{
    std::vector<std::string> list;
    for (unsigned int i = 0; names != nullptr && i < names->count(); ++i)
        if (auto* name = dynamic_cast<KTString*>(names->objectAtIndex(i)))
            list.emplace_back(name->getCString());
    playMovementNames(list, durationTo, loop);
}

void KTArmatureAnimation::playMovementIndexArray(KTArray* indexes, int durationTo, bool loop)
{
    std::vector<int> list;
    for (unsigned int i = 0; indexes != nullptr && i < indexes->count(); ++i)
        if (auto* index = dynamic_cast<KTInteger*>(indexes->objectAtIndex(i)))
            list.push_back(index->getValue());
    playMovementIndexes(list, durationTo, loop);
}

void KTArmatureAnimation::updateMovementList()
{
    if (!m_bOnMovementList)
        return;
    if (m_uMovementIndex < m_movementList.size()) {
        // play() ends the list; the copy keeps the name alive through it.
        const std::string name = m_movementList[m_uMovementIndex];
        // The index moves on before play(), so it already names the entry to start at the next
        // completion. Three looping entries run 0, 1, 2, 0; without looping the index stops at 3,
        // and a later call finds nothing to play.
        ++m_uMovementIndex;
        if (m_bMovementListLoop && m_uMovementIndex >= m_movementList.size())
            m_uMovementIndex = 0;
        // Loop is passed as 0 because only a movement that completes brings updateHandler() back
        // here; a looping entry would hold up the list for good.
        play(name.c_str(), m_iMovementListDurationTo, -1, 0, kTweenEasingNone);
    }
    m_bOnMovementList = true;
}

void KTArmatureAnimation::gotoAndPlay(int frameIndex)
{
    if (m_pMovementData == nullptr || frameIndex < 0 || frameIndex >= m_pMovementData->duration)
        return;
    // The old value is saved because a frame listener may call this while dispatchEvents() has the
    // flag raised; simply clearing it at the end would lower it too early.
    const bool ignoreFrameEvent = m_bIgnoreFrameEvent;
    m_bIgnoreFrameEvent = true;
    m_bIsPlaying = true;
    m_bIsComplete = m_bIsPause = false;
    gotoFrame(frameIndex);
    m_iRawDuration = m_pMovementData->duration;
    m_fCurrentPercent = percentOfFrame(m_iCurFrameIndex);
    // The frame is derived from the percentage, so the percentage must be set first: 0.25 of 40
    // frames gives frame 10.
    m_fCurrentFrame = m_iNextFrameIndex * m_fCurrentPercent;
    for (size_t i = 0; i < m_tweens.size(); ++i)
        m_tweens[i]->gotoAndPlay(frameIndex);
    m_pArmature->update(0);
    m_bIgnoreFrameEvent = ignoreFrameEvent;
}

// The pause comes second because the jump marks the animation as playing. It also takes effect
// when the frame is out of range and no jump was made.
void KTArmatureAnimation::gotoAndPause(int frameIndex)
{
    gotoAndPlay(frameIndex);
    pause();
}

void KTArmatureAnimation::pause()
{
    for (size_t i = 0; i < m_tweens.size(); ++i)
        m_tweens[i]->pause();
    KTProcessBase::pause();
}

void KTArmatureAnimation::resume()
{
    for (size_t i = 0; i < m_tweens.size(); ++i)
        m_tweens[i]->resume();
    KTProcessBase::resume();
}

// The tweens are stopped while the list still holds them. Afterwards the list is empty, so
// resume() has no tweens to continue and a new play() is needed.
void KTArmatureAnimation::stop()
{
    for (size_t i = 0; i < m_tweens.size(); ++i)
        m_tweens[i]->stop();
    clearTweens();
    KTProcessBase::stop();
}

void KTArmatureAnimation::prefetchFirstTweens(size_t n) const
{
    for (size_t i = 0; i < n && i < m_tweens.size(); ++i)
        m_tweens[i]->prefetchForUpdate();
}

void KTArmatureAnimation::update(float dt)
{
    // A listener may drop the armature (and with it this animation).
    retain();
    // The clock steps before the tweens. Listeners are called only after the loop, since one that
    // calls play() or stop() changes m_tweens.
    KTProcessBase::update(dt);
    // The tweens, bones and displays of many armatures lie far apart in
    // memory: each is asked for a few tweens ahead of its turn (a bone after
    // its tween has arrived, a display after its bone), so that neither this
    // loop nor the armature's bone walk after it waits for them.
    constexpr size_t kAhead = 2;
    // With kAhead at 2, tween 6 is asked for at step 0, its bone at step 2 and its display at step
    // 4, and it is updated at step 6. Each request needs the data fetched by the one before it, so
    // the distances must keep this order.
    for (size_t i = 0; i < m_tweens.size(); ++i) {
        if (i + 3 * kAhead < m_tweens.size())
            m_tweens[i + 3 * kAhead]->prefetchForUpdate();
        if (i + 2 * kAhead < m_tweens.size())
            m_tweens[i + 2 * kAhead]->prefetchBone();
        if (i + kAhead < m_tweens.size())
            m_tweens[i + kAhead]->prefetchBoneDisplay();
        m_tweens[i]->update(dt);
    }
    dispatchEvents();
    release();
}

void KTArmatureAnimation::dispatchEvents()
{
    while (!m_frameEventQueue.empty()) {
        // The event is copied and removed before the call, so a listener may queue further events,
        // which this same loop then delivers. If the listener has been unset in the meantime, the
        // event is dropped.
        const FrameEvent event = m_frameEventQueue.front();
        m_frameEventQueue.pop_front();
        if (m_pFrameEventTarget == nullptr || m_pFrameEventCallFunc == nullptr)
            continue;
        m_bIgnoreFrameEvent = true;
        (m_pFrameEventTarget->*m_pFrameEventCallFunc)(event.bone, event.name.c_str(), event.originFrameIndex,
                                                       event.currentFrameIndex);
        m_bIgnoreFrameEvent = false;
    }
    while (!m_movementEventQueue.empty()) {
        const MovementEvent event = m_movementEventQueue.front();
        m_movementEventQueue.pop_front();
        if (m_pMovementEventTarget != nullptr && m_pMovementEventCallFunc != nullptr)
            (m_pMovementEventTarget->*m_pMovementEventCallFunc)(event.armature, event.type,
                                                                 event.movementID.c_str());
    }
}

void KTArmatureAnimation::updateHandler()
{
    if (m_fCurrentPercent < 1)
        return;
    switch (m_eLoopType) {
    case kArmatureNoLoop:
        m_eLoopType = kArmatureLoopEnd;
        // Frames run past the end of the blend-in count towards the movement: at 1.2 of 10 frames,
        // 2 are carried over, which is 0.05 of a 40-frame movement.
        m_fCurrentFrame = (m_fCurrentPercent - 1) * m_iNextFrameIndex;
        m_fCurrentPercent = m_fCurrentFrame / m_iDurationTween;
        if (m_fCurrentPercent >= 1)
            break; // the next step completes the movement
        m_iNextFrameIndex = m_iDurationTween;
        movementEvent(m_pArmature, kMovementStart, m_strMovementID.c_str());
        break;
    case kArmatureToLoopFront:
        m_eLoopType = kArmatureLoopFront;
        m_fCurrentPercent = std::fmod(m_fCurrentPercent, 1.0f);
        // Keeps the overrun, so frame 12 of 10 becomes frame 2. A blend-in of 0 frames is handled
        // apart because fmod by zero gives NaN, and the next line keeps the pass at least 1 frame
        // long for the same division later.
        m_fCurrentFrame =
            m_iNextFrameIndex == 0 ? 0 : std::fmod(m_fCurrentFrame, static_cast<float>(m_iNextFrameIndex));
        m_iNextFrameIndex = m_iDurationTween > 0 ? m_iDurationTween : 1;
        movementEvent(m_pArmature, kMovementStart, m_strMovementID.c_str());
        break;
    case kArmatureLoopEnd:
    case kArmatureSingleFrame:
        m_fCurrentPercent = 1;
        m_bIsComplete = true;
        m_bIsPlaying = false;
        // The event must be queued before the list moves on, because play() overwrites
        // m_strMovementID. The flags above are set earlier too, so they cannot mark the newly
        // started entry as finished.
        movementEvent(m_pArmature, kMovementComplete, m_strMovementID.c_str());
        updateMovementList();
        break;
    default:
        // Later passes carry their overrun along as well: frame 43 of a 40-frame pass continues at
        // frame 3.
        m_fCurrentFrame = std::fmod(m_fCurrentFrame, static_cast<float>(m_iNextFrameIndex));
        movementEvent(m_pArmature, kMovementLoopComplete, m_strMovementID.c_str());
        break;
    }
}

std::string KTArmatureAnimation::getCurrentMovementID()
{
    return m_bIsComplete ? std::string() : m_strMovementID;
}

int KTArmatureAnimation::getMovementCount()
{
    return m_pAnimationData != nullptr ? m_pAnimationData->getMovementCount() : 0;
}

void KTArmatureAnimation::setMovementEventCallFunc(KTObject* target, SEL_MovementEventCallFunc callFunc)
{
    m_pMovementEventTarget = target;
    m_pMovementEventCallFunc = callFunc;
}

void KTArmatureAnimation::setFrameEventCallFunc(KTObject* target, SEL_FrameEventCallFunc callFunc)
{
    m_pFrameEventTarget = target;
    m_pFrameEventCallFunc = callFunc;
}

// Events are queued rather than delivered here, and the name is copied, so the caller's string
// need not outlive the call. The bone is kept as a plain pointer and must live until
// dispatchEvents() runs.
void KTArmatureAnimation::frameEvent(KTBone* bone, const char* frameEventName, int originFrameIndex,
                                     int currentFrameIndex)
{
    if (m_pFrameEventTarget != nullptr && m_pFrameEventCallFunc != nullptr)
        m_frameEventQueue.push_back({bone, frameEventName, originFrameIndex, currentFrameIndex});
}

void KTArmatureAnimation::movementEvent(KTArmature* armature, MovementEventType type, const char* movementID)
{
    if (m_pMovementEventTarget != nullptr && m_pMovementEventCallFunc != nullptr)
        m_movementEventQueue.push_back({armature, type, movementID});
}

void KTArmatureAnimation::setUserObject(KTObject* object)
{
    ktAssignRetained(m_pUserObject, object);
}

void KTArmatureAnimation::setAnimationData(KTAnimationData* data)
{
    if (data != m_pAnimationData)
        ktAssignRetained(m_pAnimationData, data);
}

void KTArmatureAnimation::setScriptListenerDict(KTDictionary* dict)
{
    ktAssignRetained(m_pScriptListenerDict, dict);
}

bool KTArmatureAnimation::isReadyFor(const char* operation) const
{
    return readyOrLogged(m_pArmature != nullptr, "KTArmatureAnimation", operation);
}

} // namespace kite::extension
