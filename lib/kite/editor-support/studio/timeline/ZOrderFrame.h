#pragma once
// A key frame of the node's z order among its siblings; not tweened.

#include "kite/editor-support/studio/timeline/Frame.h"

namespace studio::timeline {

class ZOrderFrame : public Frame
{
public:
    static ZOrderFrame* create();

    void onEnter(Frame* nextFrame) override;
    Frame* clone() override;

    void setZOrder(int zOrder) { m_zOrder = zOrder; }
    int getZOrder() const { return m_zOrder; }

private:
    int m_zOrder = 0;
};

} // namespace studio::timeline
