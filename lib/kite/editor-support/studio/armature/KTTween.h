#pragma once
// The clock of one bone: walks the bone's track in the playing movement,
// interpolates the bone's pose between the key frames around the current
// time with their easing curves, raises the key frames' frame events and
// applies each reached key frame's display, z order, blending and nested
// movement.

#include "kite/core/objects/SlabAllocator.h"
#include "kite/core/objects/ktPrefetch.h"
#include "kite/editor-support/studio/armature/KTFrameData.h"
#include "kite/editor-support/studio/armature/KTProcessBase.h"

namespace kite::extension {

class KTArmatureAnimation;
class KTBone;
class KTMovementBoneData;

class KTTween final : public KTProcessBase
{
public:
    // Every frame walks these by the thousand.
    KT_SLAB_ALLOCATED(KTTween)

    /// Autoreleased.
    static KTTween* create(KTBone* bone);
    KTTween() = default;
    ~KTTween() override = default;

    virtual bool init(KTBone* bone);
    /// False (with a log line) while the object has not been through init.
    bool isReadyFor(const char* operation) const;
    using KTProcessBase::play;
    /// Starts the track: a lead-in of durationTo frames from the bone's
    /// current pose, then passes of durationTween frames (times the track's
    /// scale).
    virtual void play(KTMovementBoneData* movementBoneData, int durationTo, int durationTween, int loop,
                      int tweenEasing);
    virtual void gotoAndPlay(int frameIndex);
    virtual void gotoAndPause(int frameIndex);

    /// Asks the memory for the tween's own fields, ahead of its step.
    void prefetchForUpdate() const { prefetchRange(this, this + 1); }
    /// Asks the memory for the fields its bone's update reads, once the
    /// tween's own fields have arrived.
    void prefetchBone() const;
    /// Asks the memory for the bone's display, once the bone has arrived.
    void prefetchBoneDisplay() const;

    /// Not retained; frame events go to it.
    void setAnimation(KTArmatureAnimation* animation) { m_pAnimation = animation; }
    KTArmatureAnimation* getAnimation() const { return m_pAnimation; }
    /// Not retained: the movement data is held by the data manager.
    virtual KTMovementBoneData* getMovementBoneData() { return m_pMovementBoneData; }
    virtual void setMovementBoneData(KTMovementBoneData* data) { m_pMovementBoneData = data; }

protected:
    void updateHandler() override;
    /// Finds the key frames around the played time (raising the frame events
    /// of those passed) and returns the eased progress between them.
    virtual float updateFrameData(float percent);
    /// Makes start to end the current segment and arrives at start.
    virtual void setBetween(KTFrameData* start, KTFrameData* end, bool limit = true);
    /// Writes the pose at percent of the segment into node (the bone's
    /// tween data by default); node may be the segment's difference itself.
    virtual KTFrameData* tweenNodeTo(float percent, KTFrameData* node = nullptr);
    virtual void tweenColorTo(float percent, KTFrameData* node);
    /// Applies a reached key frame's display, z order, blending and nested movement.
    virtual void arriveKeyFrame(KTFrameData* keyFrame);

private:
    /// Forgets the current segment, so that the next step looks it up again.
    void resetSegment();
    /// The track's key frame at index.
    KTFrameData* frameAt(int index) const;

    // The step's fields together, the two segment records behind them.
    /// Not retained.
    KTMovementBoneData* m_pMovementBoneData = nullptr;
    /// The bone's current pose, owned by the bone.
    KTFrameData* m_pTweenData = nullptr;
    /// Not retained: the owner.
    KTBone* m_pBone = nullptr;
    KTArmatureAnimation* m_pAnimation = nullptr;
    int m_iFrameTweenEasing = 0;
    int m_iBetweenDuration = 0;
    int m_iTotalDuration = 0;
    int m_iFromIndex = 0;
    int m_iToIndex = 0;
    bool m_bPassLastFrame = false;
    /// End minus start of the current segment, and its start: inside the
    /// tween, which every armature steps every frame, not behind pointers.
    /// The difference is a pose alone, which keeps the tween's fields of a
    /// step on five cache lines side by side.
    KTBaseData m_tBetween;
    KTFrameData m_tFrom;
};

} // namespace kite::extension
