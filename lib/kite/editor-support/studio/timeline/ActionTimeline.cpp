/*
 * Runs a set of timelines from one clock. step advances m_time, derives m_currentFrame from it and
 * steps the timelines there, while the goto methods set frame and time together and make the
 * timelines jump. Each timeline is filed under its action tag in m_timelineMap and also listed in
 * m_timelineList; the map serves to bind nodes, the list to move the timelines. startWithTarget
 * walks the node tree and gives each timeline the node with its tag.
 */
#include "kite/editor-support/studio/timeline/ActionTimeline.h"

#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTObjectHold.h"
#include "kite/core/objects/KTSaturate.h"
#include "kite/editor-support/studio/timeline/Timeline.h"
#include "kite/editor-support/studio/timeline/TimelineActionData.h"

#include <algorithm>

namespace studio::timeline {

ActionTimeline* ActionTimeline::create()
{
    auto* action = new ActionTimeline();
    return kite::ktAutoreleasedIf(action, action->init());
}

ActionTimeline::~ActionTimeline()
{
    // No timeline keeps naming an action that is gone.
    std::vector<Timeline*> referrers;
    // The list is emptied before the loop, so a forgetReferrer call made during it finds nothing
    // to erase and can't upset the iteration.
    referrers.swap(m_referrers);
    for (Timeline* timeline : referrers)
        timeline->setActionTimeline(nullptr);
    for (Timeline* timeline : m_timelineList) {
        // A timeline that now names another action keeps that link.
        if (timeline->getActionTimeline() == this)
            timeline->setActionTimeline(nullptr);
        timeline->release();
    }
    if (m_scriptObjectDict != nullptr)
        m_scriptObjectDict->release();
}

void ActionTimeline::forgetReferrer(Timeline* timeline)
{
    const auto position = std::find(m_referrers.begin(), m_referrers.end(), timeline);
    if (position != m_referrers.end())
        m_referrers.erase(position);
}

bool ActionTimeline::init()
{
    return true;
}

void ActionTimeline::gotoFrameAndPlay(int startIndex)
{
    gotoFrameAndPlay(startIndex, true);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, bool loop)
{
    gotoFrameAndPlay(startIndex, m_duration, loop);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, bool loop)
{
    gotoFrameAndPlay(startIndex, endIndex, startIndex, loop);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, int currentFrameIndex, bool loop)
{
    m_startFrame = startIndex;
    m_endFrame = endIndex;
    m_currentFrame = currentFrameIndex;
    m_loop = loop;
    // The time has to match the frame, or the next step would go on from the old place. With an
    // interval of 0.02, frame 30 sets 0.6.
    m_time = currentFrameIndex * static_cast<double>(m_frameInterval);
    // Resumes before the jump, so that a pause made by an event callback during gotoFrame stays in
    // force.
    resume();
    gotoFrame(m_currentFrame);
}

void ActionTimeline::gotoFrameAndPause(int startIndex)
{
    // The end frame keeps its earlier value.
    m_startFrame = m_currentFrame = startIndex;
    m_time = startIndex * static_cast<double>(m_frameInterval);
    pause();
    gotoFrame(m_currentFrame);
}

void ActionTimeline::setCurrentFrame(int frameIndex)
{
    // A frame outside the current range is ignored. Inside it only the clock moves; the timelines
    // follow at the next step.
    if (frameIndex < m_startFrame || frameIndex > m_endFrame)
        return;
    m_currentFrame = frameIndex;
    m_time = frameIndex * static_cast<double>(m_frameInterval);
}

void ActionTimeline::addTimeline(Timeline* timeline)
{
    if (timeline == nullptr)
        return;
    std::vector<Timeline*>& tagged = m_timelineMap[timeline->getActionTag()];
    // Checked before the retain, so adding a timeline twice leaves one entry and one reference.
    if (std::find(tagged.begin(), tagged.end(), timeline) != tagged.end())
        return;
    // One reference covers both the map and the list, and removeTimeline or the destructor gives
    // it back.
    timeline->retain();
    tagged.push_back(timeline);
    m_timelineList.push_back(timeline);
    timeline->setActionTimeline(this);
}

void ActionTimeline::removeTimeline(Timeline* timeline)
{
    if (timeline == nullptr)
        return;
    // Looks under the tag the timeline has now, so its tag must not change between adding and
    // removing.
    const auto entry = m_timelineMap.find(timeline->getActionTag());
    if (entry == m_timelineMap.end())
        return;
    std::vector<Timeline*>& tagged = entry->second;
    const auto position = std::find(tagged.begin(), tagged.end(), timeline);
    if (position == tagged.end())
        return;
    tagged.erase(position);
    // Listed once per tag it was added under.
    const auto listed = std::find(m_timelineList.begin(), m_timelineList.end(), timeline);
    if (listed != m_timelineList.end())
        m_timelineList.erase(listed);
    timeline->setActionTimeline(nullptr);
    // Comes last, because it may free the timeline.
    timeline->release();
}

ActionTimeline* ActionTimeline::clone()
{
    // The copy takes over the duration, the speed and a clone of each timeline, but not the frame
    // range, the position or the event callback.
    ActionTimeline* action = create();
    action->m_duration = m_duration;
    action->m_timeSpeed = m_timeSpeed;
    for (const auto& [tag, tagged] : m_timelineMap)
        for (Timeline* timeline : tagged)
            action->addTimeline(timeline->clone());
    return action;
}

ActionTimeline* ActionTimeline::reverse()
{
    return nullptr;
}

void ActionTimeline::setScriptObjectDict(kite::KTDictionary* dict)
{
    kite::ktAssignRetained(m_scriptObjectDict, dict);
}

void ActionTimeline::gotoFrame(int frameIndex)
{
    // Event callbacks may add and remove timelines, or let this action go.
    kite::KTObjectHold hold(this);
    // Goes by index and reads the size afresh each time, because a callback that adds a timeline
    // could invalidate an iterator.
    for (size_t i = 0; i < m_timelineList.size(); ++i)
        m_timelineList[i]->gotoFrame(frameIndex);
}

void ActionTimeline::stepToFrame(int frameIndex)
{
    kite::KTObjectHold hold(this);
    for (size_t i = 0; i < m_timelineList.size(); ++i)
        m_timelineList[i]->stepToFrame(frameIndex);
}

void ActionTimeline::setFrameEventCallFunc(kite::KTObject* target, SEL_FrameEventCallFunc callFunc)
{
    m_frameEventTarget = target;
    m_frameEventCallFunc = callFunc;
}

void ActionTimeline::clearFrameEventCallFunc()
{
    m_frameEventTarget = nullptr;
    m_frameEventCallFunc = nullptr;
}

void ActionTimeline::emitFrameEvent(Frame* frame)
{
    // Needs both target and function; with either missing the event is dropped.
    if (m_frameEventTarget != nullptr && m_frameEventCallFunc != nullptr)
        (m_frameEventTarget->*m_frameEventCallFunc)(frame);
}

bool ActionTimeline::isDone()
{
    // The end of a run without loop only clears m_playing, so the action stays alive and
    // gotoFrameAndPlay can start it again.
    return false;
}

void ActionTimeline::startWithTarget(kite::KTNode* target)
{
    KTAction::startWithTarget(target);
    bindTimelines(target);
}

void ActionTimeline::step(float dt)
{
    // A duration of 0 keeps the clock still, even while playing.
    if (!m_playing || m_timelineMap.empty() || m_duration == 0)
        return;
    // A speed of 2 adds 0.04 for a dt of 0.02.
    m_time += static_cast<double>(dt * m_timeSpeed);
    m_currentFrame = kite::ktSaturate<int>(m_time / m_frameInterval);
    stepToFrame(m_currentFrame);
    // Tested after the timelines have moved, so they reach the frame past the end before the clock
    // goes back. The time beyond the end is dropped, not carried into the next round.
    if (m_time > static_cast<double>(m_endFrame * m_frameInterval)) {
        m_playing = m_loop;
        // The timelines move there on the next step.
        m_time = (m_loop ? m_startFrame : m_endFrame) * static_cast<double>(m_frameInterval);
    }
}

void ActionTimeline::bindTimelines(kite::KTNode* node)
{
    if (node == nullptr)
        return;
    if (auto* data = dynamic_cast<TimelineActionData*>(node->getUserObject())) {
        // Uses find because indexing would add an empty entry for an unknown tag, and step would
        // no longer see an empty map.
        const auto entry = m_timelineMap.find(data->getActionTag());
        if (entry != m_timelineMap.end())
            for (Timeline* timeline : entry->second)
                timeline->setNode(node);
    }
    // Children are visited even when the node itself carries no action data.
    if (kite::KTArray* children = node->getChildren())
        for (unsigned int i = 0; i < children->count(); ++i)
            bindTimelines(static_cast<kite::KTNode*>(children->objectAtIndex(i)));
}

} // namespace studio::timeline
