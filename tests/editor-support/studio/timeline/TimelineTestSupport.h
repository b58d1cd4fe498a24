#pragma once
// Shared pieces of the timeline tests: a probe key frame that logs when it
// is entered (and with which next frame) and what it applies, a receiver of
// frame events, builders of key frames and timelines, and a fixture with a
// fresh director whose action manager the test steps by hand.

#include "kite/editor-support/studio/timeline/ActionTimeline.h"
#include "kite/editor-support/studio/timeline/EventFrame.h"
#include "kite/editor-support/studio/timeline/Frame.h"
#include "kite/editor-support/studio/timeline/PositionFrame.h"
#include "kite/editor-support/studio/timeline/Timeline.h"
#include "kite/editor-support/studio/timeline/TimelineActionData.h"

#include "core/actions/ActionTestSupport.h"

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace kite::test {

using studio::timeline::ActionTimeline;
using studio::timeline::EventFrame;
using studio::timeline::Frame;
using studio::timeline::PositionFrame;
using studio::timeline::Timeline;
using studio::timeline::TimelineActionData;

/// A key frame that writes "enter <index>><next index>" and
/// "apply <index> <percent>" into a log.
class ProbeFrame : public Frame
{
public:
    ProbeFrame(unsigned int index, std::vector<std::string>* log) : m_pLog(log) { setFrameIndex(index); }

    static ProbeFrame* create(unsigned int index, std::vector<std::string>* log)
    {
        auto* frame = new ProbeFrame(index, log);
        frame->autorelease();
        return frame;
    }

    void onEnter(Frame* nextFrame) override
    {
        m_pLog->push_back("enter " + std::to_string(getFrameIndex()) + ">" +
                          std::to_string(nextFrame->getFrameIndex()));
    }
    void apply(float percent) override
    {
        char text[48];
        std::snprintf(text, sizeof text, "apply %u %g", getFrameIndex(), percent);
        m_pLog->push_back(text);
    }
    Frame* clone() override { return create(getFrameIndex(), m_pLog); }

private:
    std::vector<std::string>* m_pLog;
};

/// Receives frame events; keeps the events' strings and frames in order.
class FrameEventLog : public KTObject
{
public:
    void onFrameEvent(Frame* frame)
    {
        frames.push_back(frame);
        auto* event = dynamic_cast<EventFrame*>(frame);
        events.push_back(event != nullptr ? event->getEvent() : "?");
        if (run)
            run(frame);
    }
    void listenTo(ActionTimeline* action)
    {
        action->setFrameEventCallFunc(this, static_cast<studio::timeline::SEL_FrameEventCallFunc>(
                                                &FrameEventLog::onFrameEvent));
    }

    std::vector<std::string> events;
    std::vector<Frame*> frames;
    std::function<void(Frame*)> run;
};

/// An autoreleased timeline of probe frames at the indexes.
inline Timeline* probeTimeline(std::initializer_list<unsigned int> indexes, std::vector<std::string>* log)
{
    Timeline* timeline = Timeline::create();
    for (unsigned int index : indexes)
        timeline->addFrame(ProbeFrame::create(index, log));
    return timeline;
}

/// An autoreleased position key frame.
inline PositionFrame* positionFrame(unsigned int index, float x, float y, bool tween = true)
{
    PositionFrame* frame = PositionFrame::create();
    frame->setFrameIndex(index);
    frame->setPosition(KTPoint(x, y));
    frame->setTween(tween);
    return frame;
}

/// An autoreleased event key frame.
inline EventFrame* eventFrame(unsigned int index, const std::string& event)
{
    EventFrame* frame = EventFrame::create();
    frame->setFrameIndex(index);
    frame->setEvent(event);
    return frame;
}

/// An autoreleased timeline with the tag and the frames.
inline Timeline* timelineOf(int tag, std::initializer_list<Frame*> frames)
{
    Timeline* timeline = Timeline::create();
    timeline->setActionTag(tag);
    for (Frame* frame : frames)
        timeline->addFrame(frame);
    return timeline;
}

class TimelineTest : public ActionTest
{
protected:
    void TearDown() override
    {
        if (events != nullptr)
            events->release();
        ActionTest::TearDown();
    }

    /// A node owned by the test carrying the action tag.
    KTNode* taggedNode(int actionTag)
    {
        KTNode* p = node();
        p->setUserObject(TimelineActionData::create(actionTag));
        return p;
    }

    /// The frame-event receiver of the test, made on first use.
    FrameEventLog* eventLog()
    {
        if (events == nullptr)
            events = new FrameEventLog();
        return events;
    }

    static constexpr float kStep = 1.0f / 60;

private:
    FrameEventLog* events = nullptr;
};

} // namespace kite::test
