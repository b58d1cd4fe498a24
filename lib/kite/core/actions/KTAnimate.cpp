/*
 * Shows an animation's frames on a sprite by comparing the progress within the current loop with a
 * table of split times. initWithAnimation builds that table and sets the duration to cover all
 * loops; startWithTarget rewinds the frame index and loop counter and may keep the frame on
 * display, which stop puts back. update moves the index forward and returns it to 0 when a new
 * loop begins.
 */
#include "kite/core/actions/KTAnimate.h"

#include "kite/core/actions/KTActionInstant.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/sprite_nodes/KTAnimation.h"
#include "kite/core/sprite_nodes/KTAnimationFrame.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/core/sprite_nodes/KTSpriteFrame.h"

#include <cmath>

namespace kite {

namespace {
/// The animation frame at index, or null when the slot holds anything else.
KTAnimationFrame* frameAt(KTArray* pFrames, unsigned int index)
{
    return dynamic_cast<KTAnimationFrame*>(pFrames->objectAtIndex(index));
}
} // namespace

KTAnimate* KTAnimate::create(KTAnimation* pAnimation)
{
    auto* pAnimate = new KTAnimate();
    return ktAutoreleasedIf(pAnimate, pAnimate->initWithAnimation(pAnimation));
}

KTAnimate::~KTAnimate()
{
    if (m_pAnimation != nullptr)
        m_pAnimation->release();
    if (m_pOrigFrame != nullptr)
        m_pOrigFrame->release();
}

bool KTAnimate::initWithAnimation(KTAnimation* pAnimation)
{
    if (pAnimation == nullptr) {
        KTLog("KTAnimate: needs an animation");
        return false;
    }
    const float singleDuration = pAnimation->getDuration();
    initWithDuration(singleDuration * static_cast<float>(pAnimation->getLoops()));
    m_nNextFrame = 0;
    setAnimation(pAnimation);
    m_uExecutedLoops = 0;

    m_splitTimes.clear();
    KTArray* pFrames = pAnimation->getFrames();
    const unsigned int count = pFrames == nullptr ? 0 : pFrames->count();
    m_splitTimes.reserve(count);
    // Seconds per delay unit. With a loop of 2 seconds and 4 units in total, a unit is 0.5 s, and
    // frames of 1, 2 and 1 units get the split times 0, 0.25 and 0.75.
    const float unit = singleDuration / pAnimation->getTotalDelayUnits();
    float accumulated = 0.0f;
    for (unsigned int i = 0; i < count; ++i) {
        KTAnimationFrame* pFrame = frameAt(pFrames, i);
        if (pFrame == nullptr)
            break;
        m_splitTimes.push_back((accumulated * unit) / singleDuration);
        accumulated += pFrame->getDelayUnits();
    }
    return true;
}

void KTAnimate::setAnimation(KTAnimation* pAnimation)
{
    // Only the reference changes here: the duration and split times remain those computed by
    // initWithAnimation.
    if (pAnimation != m_pAnimation)
        ktAssignRetained(m_pAnimation, pAnimation);
}

KTObject* KTAnimate::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTAnimate> copy(pZone);
    KTActionInterval::copyWithZone(copy.zone());
    copy->initWithAnimation(ktAutoreleasedCopy(m_pAnimation));
    return copy.get();
}

void KTAnimate::startWithTarget(KTNode* pTarget)
{
    KTActionInterval::startWithTarget(pTarget);
    // The frame kept from an earlier run is dropped first, so a restart neither leaks it nor
    // restores a stale one.
    if (m_pOrigFrame != nullptr) {
        m_pOrigFrame->release();
        m_pOrigFrame = nullptr;
    }
    KTSprite* pSprite = ktSpriteTargetOf(pTarget, "KTAnimate");
    if (pSprite != nullptr && m_pAnimation->getRestoreOriginalFrame()) {
        m_pOrigFrame = pSprite->displayFrame();
        if (m_pOrigFrame != nullptr)
            m_pOrigFrame->retain();
    }
    m_nNextFrame = 0;
    m_uExecutedLoops = 0;
}

void KTAnimate::stop()
{
    if (m_pAnimation->getRestoreOriginalFrame() && m_pOrigFrame != nullptr) {
        if (auto* pSprite = dynamic_cast<KTSprite*>(m_pTarget))
            pSprite->setDisplayFrame(m_pOrigFrame);
    }
    KTActionInterval::stop();
}

void KTAnimate::update(float t)
{
    auto* pSprite = dynamic_cast<KTSprite*>(m_pTarget);
    if (pSprite == nullptr)
        return;

    // At t = 1 the folding into a loop is skipped, because fmodf of a whole loop count is 0 and
    // would hold back the frames still due; with t left at 1 they are all reached. Before that, 3
    // loops at t = 0.5 give a loopTime of 1.5: the counter goes from 0 to 1, the frames restart
    // and t becomes 0.5 within the second loop.
    if (t < 1.0f) {
        const float loopTime = t * static_cast<float>(m_pAnimation->getLoops());
        // A new loop begins: show its frames from the first. (Compared as
        // floats: a huge loop count must not overflow an integer.)
        if (std::floor(loopTime) > static_cast<float>(m_uExecutedLoops)) {
            m_nNextFrame = 0;
            ++m_uExecutedLoops;
        }
        t = fmodf(loopTime, 1.0f);
    }

    KTArray* pFrames = m_pAnimation->getFrames();
    const unsigned int count = pFrames == nullptr ? 0 : pFrames->count();
    // Continues where the previous update ended. After a long frame time several frames may be due
    // at once; they are set in turn and the last one stays. The second bound matters because the
    // table can be shorter than the frame array.
    for (unsigned int i = static_cast<unsigned int>(m_nNextFrame); i < count && i < m_splitTimes.size(); ++i) {
        if (m_splitTimes[i] > t)
            break;
        if (KTAnimationFrame* pFrame = frameAt(pFrames, i)) {
            // An entry without a sprite frame leaves the previous picture showing for its share of
            // the loop.
            if (pFrame->getSpriteFrame() != nullptr)
                pSprite->setDisplayFrame(pFrame->getSpriteFrame());
        }
        m_nNextFrame = static_cast<int>(i) + 1;
    }
}

KTFiniteTimeAction* KTAnimate::reverse()
{
    KTArray* pFrames = m_pAnimation->getFrames();
    const unsigned int count = pFrames == nullptr ? 0 : pFrames->count();
    KTArray* pReversed = KTArray::createWithCapacity(count);
    // The test comes before the decrement, so the unsigned index runs 2, 1, 0 for three frames and
    // the body is not entered for none.
    for (unsigned int i = count; i-- > 0;) {
        KTAnimationFrame* pFrame = frameAt(pFrames, i);
        if (pFrame == nullptr)
            break;
        pReversed->addObject(ktAutoreleasedCopy(pFrame));
    }
    KTAnimation* pAnimation =
        KTAnimation::create(pReversed, m_pAnimation->getDelayPerUnit(), m_pAnimation->getLoops());
    pAnimation->setRestoreOriginalFrame(m_pAnimation->getRestoreOriginalFrame());
    return create(pAnimation);
}

} // namespace kite
