#pragma once
// A key frame that raises a frame event: entering it hands the frame to the
// frame-event callback of its action timeline; the event string names it.

#include "kite/editor-support/studio/timeline/Frame.h"

#include <string>

namespace studio::timeline {

class EventFrame : public Frame
{
public:
    static EventFrame* create();

    void onEnter(Frame* nextFrame) override;
    Frame* clone() override;

    void setEvent(const std::string& event) { m_event = event; }
    const std::string& getEvent() const { return m_event; }

private:
    std::string m_event;
};

} // namespace studio::timeline
