#pragma once
// A sprite-frame animation: an ordered list of animation frames, each shown
// for a number of delay units, the length of one unit in seconds, a loop
// count and whether the sprite gets its original frame back at the end.

#include "kite/core/objects/KTGeometry.h"
#include "kite/core/objects/KTObject.h"

namespace kite {

class KTArray;
class KTSpriteFrame;
class KTTexture2D;

class KTAnimation : public KTObject
{
public:
    /// One loop, no delay, no frames.
    static KTAnimation* create();
    /// One frame of one unit per sprite frame of the array (null: none).
    static KTAnimation* createWithSpriteFrames(KTArray* arrayOfSpriteFrameNames, float delay = 0.0f);
    /// Copies of the animation frames of the array (null: none).
    static KTAnimation* create(KTArray* arrayOfAnimationFrameNames, float delayPerUnit, unsigned int loops = 1);

    KTAnimation() = default;
    ~KTAnimation() override;

    bool init();
    /// Loops 1; the array's sprite frames, up to its end or the first null.
    /// Elements that are not sprite frames are skipped with a log line.
    bool initWithSpriteFrames(KTArray* pFrames, float delay = 0.0f);
    /// Copies every animation frame of the array; elements that are not
    /// animation frames are skipped with a log line.
    bool initWithAnimationFrames(KTArray* arrayOfAnimationFrames, float delayPerUnit, unsigned int loops);

    /// Appends a frame of one unit; null is refused with a log line.
    void addSpriteFrame(KTSpriteFrame* pFrame);
    /// The whole image of the file; nothing when it cannot be loaded.
    void addSpriteFrameWithFileName(const char* pszFileName);
    /// A rectangle (points) of the texture; nothing for a null texture.
    void addSpriteFrameWithTexture(KTTexture2D* pobTexture, const KTRect& rect);

    /// A new animation with copies of the frames.
    KTObject* copyWithZone(KTZone* pZone) override;

    /// The sum of the frames' delay units.
    virtual float getTotalDelayUnits() { return m_fTotalDelayUnits; }
    /// Seconds per unit.
    virtual float getDelayPerUnit() { return m_fDelayPerUnit; }
    virtual void setDelayPerUnit(float fDelayPerUnit) { m_fDelayPerUnit = fDelayPerUnit; }
    /// One loop, seconds: total delay units × delay per unit.
    virtual float getDuration();
    /// KTAnimationFrame objects.
    virtual KTArray* getFrames() { return m_pFrames; }
    /// Retained (the total delay units are not recounted).
    virtual void setFrames(KTArray* pFrames);
    virtual bool getRestoreOriginalFrame() { return m_bRestoreOriginalFrame; }
    virtual void setRestoreOriginalFrame(bool bRestore) { m_bRestoreOriginalFrame = bRestore; }
    virtual unsigned int getLoops() { return m_uLoops; }
    virtual void setLoops(unsigned int uLoops) { m_uLoops = uLoops; }

private:
    float m_fTotalDelayUnits = 0.0f;
    float m_fDelayPerUnit = 0.0f;
    /// Retained.
    KTArray* m_pFrames = nullptr;
    bool m_bRestoreOriginalFrame = false;
    unsigned int m_uLoops = 0;
};

} // namespace kite
