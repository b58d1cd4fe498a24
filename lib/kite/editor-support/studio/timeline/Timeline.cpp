#include "kite/editor-support/studio/timeline/Timeline.h"

#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTObjectHold.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/editor-support/studio/timeline/ActionTimeline.h"
#include "kite/editor-support/studio/timeline/Frame.h"

namespace studio::timeline {

Timeline* Timeline::create()
{
    auto* timeline = new Timeline();
    return kite::ktAutoreleasedIf(timeline, timeline->init());
}

Timeline::~Timeline()
{
    setActionTimeline(nullptr);
    if (m_frames != nullptr) {
        for (unsigned int i = 0; i < m_frames->count(); ++i)
            if (Frame* frame = frameAt(i); frame->getTimeline() == this)
                frame->setTimeline(nullptr);
        m_frames->release();
    }
    if (m_node != nullptr)
        m_node->release();
}

void Timeline::setActionTimeline(ActionTimeline* action)
{
    if (m_actionTimeline == action)
        return;
    if (m_actionTimeline != nullptr)
        m_actionTimeline->forgetReferrer(this);
    m_actionTimeline = action;
    if (action != nullptr)
        action->noteReferrer(this);
}

bool Timeline::init()
{
    if (m_frames == nullptr) {
        m_frames = kite::KTArray::create();
        m_frames->retain();
        // Scripts may read the key frames; an object of another class put in
        // by a script would break every search.
        m_frames->setReadOnlyForScripts(true);
    }
    return true;
}

void Timeline::gotoFrame(int frameIndex)
{
    moveTo(frameIndex, &Timeline::searchKeyFrame);
}

void Timeline::stepToFrame(int frameIndex)
{
    // Most steps stay inside the current span, where only the fraction
    // moves (a current key frame means the array holds key frames).
    if (m_currentKeyFrame != nullptr && insideSpan(frameIndex)) {
        apply(frameIndex);
        return;
    }
    moveTo(frameIndex, &Timeline::advanceKeyFrame);
}

void Timeline::addFrame(Frame* frame)
{
    if (m_frames == nullptr || frame == nullptr)
        return;
    m_frames->addObject(frame);
    frame->setTimeline(this);
}

void Timeline::insertFrame(Frame* frame, int index)
{
    if (m_frames == nullptr || frame == nullptr)
        return;
    if (index < 0 || static_cast<unsigned int>(index) > m_frames->count()) {
        kite::KTLog("Timeline::insertFrame: index %d lies outside the %u key frames", index, m_frames->count());
        return;
    }
    m_frames->insertObject(frame, static_cast<unsigned int>(index));
    frame->setTimeline(this);
}

void Timeline::removeFrame(Frame* frame)
{
    if (m_frames == nullptr || frame == nullptr || !m_frames->containsObject(frame))
        return;
    if (frame == m_currentKeyFrame)
        m_currentKeyFrame = nullptr;
    kite::KTObjectHold hold(frame);
    m_frames->removeObject(frame);
    frame->setTimeline(nullptr);
}

void Timeline::setNode(kite::KTNode* node)
{
    kite::ktAssignRetained(m_node, node);
    if (m_frames == nullptr)
        return;
    for (unsigned int i = 0; i < m_frames->count(); ++i)
        frameAt(i)->setNode(node);
}

Timeline* Timeline::clone()
{
    Timeline* timeline = create();
    timeline->m_actionTag = m_actionTag;
    if (m_frames != nullptr)
        for (unsigned int i = 0; i < m_frames->count(); ++i)
            timeline->addFrame(frameAt(i)->clone());
    return timeline;
}

void Timeline::apply(int frameIndex)
{
    if (m_currentKeyFrame == nullptr)
        return;
    // In 64 bits: frame numbers from scripts can be anything.
    const long long offset = static_cast<long long>(frameIndex) - m_currentKeyFrameIndex;
    const float percent =
        m_betweenDuration == 0 ? 0.0f : static_cast<float>(offset) / static_cast<float>(m_betweenDuration);
    m_currentKeyFrame->apply(percent);
}

void Timeline::searchKeyFrame(int frameIndex)
{
    const auto n = static_cast<unsigned int>(frameIndex);
    const auto oldStart = static_cast<unsigned int>(m_currentKeyFrameIndex);
    Frame* from = endKeyFrame(n);
    Frame* to = from;
    bool enterAnew = false;
    if (from != nullptr) {
        // Before the first key frame after its span: entered with itself as next.
        enterAnew = n < from->getFrameIndex() && oldStart >= from->getFrameIndex();
    } else {
        const unsigned int m = spanAt(n);
        from = frameAt(m);
        to = frameAt(m + 1);
        // Before the first key frame it was entered as its own next frame.
        enterAnew = m == 0 && oldStart < from->getFrameIndex();
        setSpan(from, to);
    }
    if (enterAnew || from != m_currentKeyFrame)
        enter(from, to);
}

void Timeline::advanceKeyFrame(int frameIndex)
{
    if (insideSpan(frameIndex))
        return;
    const auto n = static_cast<unsigned int>(frameIndex);
    Frame* from = endKeyFrame(n);
    Frame* to = from;
    if (from == nullptr) {
        // Onwards from the last position, wrapping at the end. The first key
        // frame lies at or below n and the last one above, so some position
        // and its successor hold n between them: one round finds them, even
        // out of order.
        const unsigned int count = m_frames->count();
        for (unsigned int tried = 0; tried < count; ++tried) {
            m_fromIndex = m_toIndex < count ? m_toIndex : 0;
            from = frameAt(m_fromIndex);
            m_toIndex = m_fromIndex + 1 < count ? m_fromIndex + 1 : 0;
            to = frameAt(m_toIndex);
            if (n == from->getFrameIndex() || (from->getFrameIndex() <= n && n < to->getFrameIndex()))
                break;
        }
        setSpan(from, to);
    }
    enter(from, to);
}

Frame* Timeline::endKeyFrame(unsigned int frameIndex)
{
    Frame* first = frameAt(0);
    if (frameIndex < first->getFrameIndex()) {
        m_currentKeyFrameIndex = 0;
        m_betweenDuration = static_cast<int>(first->getFrameIndex());
        return first;
    }
    Frame* last = frameAt(m_frames->count() - 1);
    if (frameIndex >= last->getFrameIndex()) {
        setSpan(last, last);
        return last;
    }
    return nullptr;
}

void Timeline::setSpan(const Frame* from, const Frame* to)
{
    m_currentKeyFrameIndex = static_cast<int>(from->getFrameIndex());
    m_betweenDuration = static_cast<int>(to->getFrameIndex() - from->getFrameIndex());
}

void Timeline::moveTo(int frameIndex, void (Timeline::*search)(int))
{
    if (m_frames == nullptr || m_frames->count() == 0)
        return;
    // An event frame's callback may let the last reference to this timeline go.
    kite::KTObjectHold hold(this);
    (this->*search)(frameIndex);
    apply(frameIndex);
}

bool Timeline::insideSpan(int frameIndex) const
{
    // In 64 bits: the span's end may lie past the int range.
    const long long spanStart = m_currentKeyFrameIndex;
    return spanStart <= frameIndex && frameIndex < spanStart + m_betweenDuration;
}

Frame* Timeline::frameAt(unsigned int position) const
{
    // Callers pass positions below the count.
    return static_cast<Frame*>(m_frames->data->arr[position]);
}

unsigned int Timeline::spanAt(unsigned int frameIndex) const
{
    const auto holds = [this, frameIndex](unsigned int m) {
        return frameAt(m)->getFrameIndex() <= frameIndex && frameIndex < frameAt(m + 1)->getFrameIndex();
    };
    // Positions 0 to count − 2: each has a successor.
    unsigned int low = 0;
    unsigned int high = m_frames->count() - 2;
    while (low <= high) {
        const unsigned int mid = (low + high) / 2;
        if (holds(mid))
            return mid;
        if (frameIndex < frameAt(mid)->getFrameIndex()) {
            if (mid == 0)
                break;
            high = mid - 1;
        } else {
            low = mid + 1;
        }
    }
    // Key frames out of order can hide the span from the halving; one exists
    // (the first key frame lies at or below, the last one above).
    for (unsigned int m = 0; m + 2 <= m_frames->count(); ++m)
        if (holds(m))
            return m;
    return 0;
}

void Timeline::enter(Frame* from, Frame* to)
{
    m_currentKeyFrame = from;
    // An event frame's callback may remove the frame from this timeline.
    kite::KTObjectHold hold(from);
    from->onEnter(to);
}

} // namespace studio::timeline
