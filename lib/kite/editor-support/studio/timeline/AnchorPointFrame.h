#pragma once
// A key frame of the node's anchor point (0-1 of its content size); not
// tweened.

#include "kite/core/objects/KTGeometry.h"
#include "kite/editor-support/studio/timeline/Frame.h"

namespace studio::timeline {

class AnchorPointFrame : public Frame
{
public:
    static AnchorPointFrame* create();

    void onEnter(Frame* nextFrame) override;
    Frame* clone() override;

    void setAnchorPoint(const kite::KTPoint& anchorPoint) { m_anchorPoint = anchorPoint; }
    const kite::KTPoint& getAnchorPoint() const { return m_anchorPoint; }

private:
    kite::KTPoint m_anchorPoint = kite::KTPoint(0.5f, 0.5f);
};

} // namespace studio::timeline
