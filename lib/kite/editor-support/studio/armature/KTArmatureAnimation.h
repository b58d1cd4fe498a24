#pragma once
// Plays the movements of one armature: resolves the play parameters against
// the movement's defaults, starts the tween of every bone with key frames in
// it, runs the movement's own clock to see the blend-in, each pass and the
// end go by, plays lists of movements one after another, and hands movement
// and frame events to their listeners after each step.

#include "kite/core/objects/SlabAllocator.h"
#include "kite/core/objects/ktPrefetch.h"
#include "kite/editor-support/studio/armature/KTProcessBase.h"

#include <deque>
#include <string>
#include <vector>

namespace kite {
class KTArray;
class KTDictionary;
} // namespace kite

namespace kite::extension {

class KTAnimationData;
class KTArmature;
class KTBone;
class KTMovementData;
class KTTween;

enum MovementEventType {
    kMovementStart = 0,
    kMovementComplete = 1,
    kMovementLoopComplete = 2,
};

/// Movement listener: (armature, MovementEventType, movement id).
typedef void (KTObject::*SEL_MovementEventCallFunc)(KTArmature*, MovementEventType, const char*);
/// Frame listener: (bone, event name, key frame's frame index, played frame).
typedef void (KTObject::*SEL_FrameEventCallFunc)(KTBone*, const char*, int, int);

class KTArmatureAnimation : public KTProcessBase
{
public:
    // Every frame walks these by the thousand.
    KT_SLAB_ALLOCATED(KTArmatureAnimation)

    /// Asks for the fields update reads, up to the event queues.
    void prefetchForUpdate() const { prefetchRange(this, &m_movementEventQueue + 1); }
    /// Asks for the tweens' list, which every update walks.
    void prefetchTweenList() const { __builtin_prefetch(m_tweens.data()); }
    /// Asks for the first n tweens, once the list has arrived.
    void prefetchFirstTweens(size_t n) const;

    /// Autoreleased.
    static KTArmatureAnimation* create(KTArmature* armature);
    KTArmatureAnimation() = default;
    ~KTArmatureAnimation() override;

    /// Not retained: the owner. False for a null armature.
    virtual bool init(KTArmature* armature);
    /// The armature of init (not retained); null before it.
    KTArmature* getArmature() const { return m_pArmature; }
    /// False (with a log line) while the object has not been through init.
    bool isReadyFor(const char* operation) const;

    /// Speed on top of each movement's own scale, passed to every tween and
    /// nested armature.
    virtual void setSpeedScale(float speedScale);
    virtual float getSpeedScale() { return m_fSpeedScale; }

    using KTProcessBase::play;
    /// -1 (10000 for the easing) takes the movement's own value; a name the
    /// data does not hold changes nothing.
    virtual void play(const char* name, int durationTo = -1, int durationTween = -1, int loop = -1,
                      int tweenEasing = 10000);
    /// play of the movement at index of the data's movement names.
    virtual void playWithIndex(int index, int durationTo = -1, int durationTween = -1, int loop = -1,
                               int tweenEasing = 10000);
    /// Plays the movements once each, in turn (for ever with loop).
    virtual void playMovementNames(const std::vector<std::string>& names, int durationTo = -1, bool loop = true);
    virtual void playMovementIndexes(const std::vector<int>& indexes, int durationTo = -1, bool loop = true);
    /// The same from arrays of KTString or KTInteger.
    virtual void playMovementNameArray(KTArray* names, int durationTo = -1, bool loop = true);
    virtual void playMovementIndexArray(KTArray* indexes, int durationTo = -1, bool loop = true);
    /// Jumps within the movement without raising frame events.
    virtual void gotoAndPlay(int frameIndex);
    virtual void gotoAndPause(int frameIndex);

    void pause() override;
    void resume() override;
    void stop() override;
    /// The clock step, the tweens' steps, then the queued events.
    void update(float dt) override;

    /// "" once complete.
    std::string getCurrentMovementID();
    int getMovementCount();

    /// Neither target is retained.
    void setMovementEventCallFunc(KTObject* target, SEL_MovementEventCallFunc callFunc);
    void setFrameEventCallFunc(KTObject* target, SEL_FrameEventCallFunc callFunc);
    /// Queue an event for the listeners (when one is set).
    void frameEvent(KTBone* bone, const char* frameEventName, int originFrameIndex, int currentFrameIndex);
    void movementEvent(KTArmature* armature, MovementEventType type, const char* movementID);
    bool isIgnoreFrameEvent() const { return m_bIgnoreFrameEvent; }

    // Retained.
    virtual KTObject* getUserObject() { return m_pUserObject; }
    virtual void setUserObject(KTObject* object);
    virtual KTAnimationData* getAnimationData() { return m_pAnimationData; }
    virtual void setAnimationData(KTAnimationData* data);
    KTDictionary* getScriptListenerDict() const { return m_pScriptListenerDict; }
    void setScriptListenerDict(KTDictionary* dict);

protected:
    void updateHandler() override;

private:
    /// The movement name at the index, or null (logged) outside the list.
    const std::string* movementNameAt(int index) const;

    struct FrameEvent {
        KTBone* bone;
        std::string name;
        int originFrameIndex;
        int currentFrameIndex;
    };
    struct MovementEvent {
        KTArmature* armature;
        MovementEventType type;
        std::string movementID;
    };

    /// Releases the tweens and empties the list.
    void clearTweens();
    /// Starts the list's next entry (the first again when looping).
    void updateMovementList();
    void startMovementList(std::vector<std::string> names, int durationTo, bool loop);
    /// Delivers the events the last step queued, frame events first.
    void dispatchEvents();

    KTAnimationData* m_pAnimationData = nullptr;
    float m_fSpeedScale = 1;
    /// Not retained: held by the animation data.
    KTMovementData* m_pMovementData = nullptr;
    KTArmature* m_pArmature = nullptr;
    std::string m_strMovementID;
    /// Retained tweens of the bones with key frames in the movement, in a
    /// plain vector: every armature walks it every frame.
    std::vector<KTTween*> m_tweens;
    bool m_bIgnoreFrameEvent = false;
    std::deque<FrameEvent> m_frameEventQueue;
    std::deque<MovementEvent> m_movementEventQueue;
    std::vector<std::string> m_movementList;
    bool m_bOnMovementList = false;
    bool m_bMovementListLoop = false;
    unsigned int m_uMovementIndex = 0;
    int m_iMovementListDurationTo = -1;
    KTObject* m_pUserObject = nullptr;
    KTDictionary* m_pScriptListenerDict = nullptr;
    KTObject* m_pMovementEventTarget = nullptr;
    SEL_MovementEventCallFunc m_pMovementEventCallFunc = nullptr;
    KTObject* m_pFrameEventTarget = nullptr;
    SEL_FrameEventCallFunc m_pFrameEventCallFunc = nullptr;
};

} // namespace kite::extension
