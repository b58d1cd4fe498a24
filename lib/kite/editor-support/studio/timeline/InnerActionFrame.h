#pragma once
// A key frame that records how a nested animation plays (its type and start
// frame) for the editor; entering it changes nothing on the node.

#include "kite/editor-support/studio/timeline/Frame.h"

namespace studio::timeline {

class InnerActionFrame : public Frame
{
public:
    static InnerActionFrame* create();

    void onEnter(Frame* nextFrame) override;
    Frame* clone() override;

    void setInnerActionType(int innerActionType) { m_innerActionType = innerActionType; }
    int getInnerActionType() const { return m_innerActionType; }
    void setStartFrame(int startFrame) { m_startFrame = startFrame; }
    int getStartFrame() const { return m_startFrame; }

private:
    int m_innerActionType = 0;
    int m_startFrame = 0;
};

} // namespace studio::timeline
